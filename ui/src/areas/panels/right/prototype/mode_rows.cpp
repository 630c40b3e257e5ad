// A set-mode action's collection and mode drop-downs; each pick writes the whole action.
#include <imgui.h>

#include <algorithm>

#include "panels/right/prototype/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "panels/right/prototype/picks.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::proto_panel {

void mode_rows(WindowFrame wf, UiContext& ctx, const Document& doc, const ProtoActionRef& ref,
               const ActionSetVariableMode& m) {
    // Null when the action's text matches no collection; the button then shows the prompt and the
    // mode menu below has no rows.
    const Collection* named = proto_named_collection(*doc.variables, m.collection);
    const float width = std::max(40.0f, widget::available_width());
    caption(ctx, ui_tr_text("Collection"));
    const UiResult cd = ui_dropdown(ctx, named ? std::string_view(named->name) : ui_tr_text("Choose collection"), width,
                                    {}, ui_tr_text("Collection"));
    if (ui_popup_below(ctx, cd, 48)) {
        const auto& all = doc.variables->collections;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // The index serves as the ImGui id, so two collections with the same name remain
            // separate items. The pop has to run on every pass, picked or not.
            ImGui::PushID(static_cast<int>(i));
            // Even the current one: a pick resets the mode to the collection's first.
            if (ui_menu_item(ctx, all[i].name, {}))
                if (auto picked = proto_collection_picked(all[i])) {
                    // Without a picked value nothing is written and the menu stays open.
                    proto_set_action(wf, ref, Action{*picked});
                    ui_popup_close(ctx);
                }
            ImGui::PopID();
        }
        ui_popup_end(ctx);
    }
    ImGui::Dummy(ImVec2(1, 8));
    caption(ctx, ui_tr_text("Mode"));
    // `doc` and `m` are still read after a pick above has run its edit, so the caller must keep
    // both alive for the whole call.
    const Mode* mode = proto_named_mode(named, m.mode);
    const UiResult md =
        ui_dropdown(ctx, mode ? std::string_view(mode->name) : ui_tr_text("Choose mode"), width, {}, ui_tr_text("Mode"));
    if (ui_popup_below(ctx, md, 48)) {
        if (named)
            for (std::size_t i = 0; i < named->modes.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                // With "Theme" stored as the collection and a mode of id "m2" picked, the action
                // becomes "Theme" with "m2": the mode is written by id, whatever form it had
                // before.
                if (ui_menu_item(ctx, named->modes[i].name, {})) {
                    // The collection's text goes back as it was: a name stays a name.
                    proto_set_action(wf, ref, Action{ActionSetVariableMode{m.collection, named->modes[i].id}});
                    ui_popup_close(ctx);
                }
                ImGui::PopID();
            }
        ui_popup_end(ctx);
    }
    ImGui::Dummy(ImVec2(1, 8));
}

}  // namespace zelto::shell::proto_panel
