// The drop-down of a slot frame inside an instance: what the slot holds, and a menu to fill it with a
// component, select it and reset it.
#include <imgui.h>

#include "panels/right/design/component/panel.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

namespace {

void insert(WindowFrame wf, UiContext& ctx, NodeId slot, NodeId component) {
    (void)shell_run_command(wf, "instance.slotInsert", Json{{"id", slot}, {"component", component}});
    ui_popup_close(ctx);
}

void slot_content_menu(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId slot, bool filled,
                       std::span<const NodeId> preferred, const std::vector<LocalComponent>& list, UiColor caption) {
    if (!preferred.empty()) {
        menu_caption(ctx, caption, ui_tr_text("Preferred"));
        for (NodeId id : preferred) {
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            comp_push_id(id);
            if (ui_menu_item(ctx, n->name, {})) insert(wf, ctx, slot, id);
            ImGui::PopID();
        }
    }
    menu_caption(ctx, caption, ui_tr_text("All components"));
    ImGui::BeginChild("slot_all", ImVec2(0, std::min(240.0f, kMenuRowHeight * static_cast<float>(list.size()) + 2)));
    for (const LocalComponent& c : list) {
        if (doc_is_ancestor_or_self(doc, c.id, slot)) continue;  // a slot can't hold what holds it
        comp_push_id(c.id);
        if (ui_menu_item(ctx, c.name, {})) insert(wf, ctx, slot, c.id);
        ImGui::PopID();
    }
    ImGui::EndChild();
    if (ui_menu_item(ctx, ui_tr_text("Select slot"), {})) {
        (void)shell_run_command(wf, "select.set", Json{{"ids", comp_id_list(slot)}});
        ui_popup_close(ctx);
    }
    if (filled && ui_menu_item(ctx, ui_tr_text("Reset slot"), {})) {
        (void)shell_run_command(wf, "instance.resetSlot", Json{{"id", slot}});
        ui_popup_close(ctx);
    }
}

}  // namespace

void slot_rows(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId slot, std::span<const NodeId> preferred,
               const LocalComponents& list, float width) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const Node* frame = doc_node(doc, slot);
    const bool filled = frame && frame->overrides().contains("slot");
    std::string text;
    if (filled) text = ui_tr_plural("{n} layers", frame->children.size());
    else text = std::string(ui_tr_text(frame && !frame->children.empty() ? ui_tr_key("Default content") : ui_tr_key("Empty")));
    comp_push_id(slot);
    const UiResult dd = ui_dropdown(ctx, text, width, Icon::Slot);
    ui_hover_text(dd, ui_tr_text("Add content to this slot"));
    if (ui_popup_below(ctx, dd, std::max(width, 200.0f))) {
        static const std::vector<LocalComponent> kNone;
        slot_content_menu(wf, ctx, doc, slot, filled, preferred, list ? *list : kNone, t.text_secondary);
        ui_popup_end(ctx);
    }
    ImGui::PopID();
}

}  // namespace zelto::shell
