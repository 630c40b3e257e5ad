// The Inspect tab: the hints and document-wide lists with nothing selected; the primary layer's name,
// its status, links, property sections in the chosen colour format, assets, playground and code with a
// selection; the read-only plugins' commands last.
#include <imgui.h>

#include <array>
#include <vector>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/inspect/annotations.hpp"
#include "panels/right/inspect/code_connect.hpp"
#include "panels/right/inspect/dev_sections.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

void empty_state(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    (void)ui_section_header(ctx, ui_tr_text("Inspect"), {}, false);
    inspect_rows::hint(ctx, ui_tr_text("Select a layer to see its properties and code"), t.text_secondary);
    inspect_rows::hint(ctx, ui_tr_text("Hover other layers to measure the distance"), t.text_secondary);
    ready_for_dev_list(wf, ctx);
    annotation_categories(wf, ctx);
}

// The format chosen from the next frame on: this frame's sections were asked for with the old one.
void color_format_row(UiContext& ctx, const Tokens& t, std::size_t chosen) {
    inspect_rows::ControlRow row;
    const float label_y = ImGui::GetCursorScreenPos().y;
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, label_y + 5));
    (void)ui_label_small(ctx, ui_tr_text("Color format"), t.text_secondary);
    ImGui::SameLine(0, 8);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, label_y));
    const UiResult dd = ui_dropdown(ctx, inspect_color_format_label(chosen), 72, {}, ui_tr_text("Color format"));
    if (!ui_popup_below(ctx, dd, 48)) return;
    for (std::size_t i = 0; i < 5; ++i) {
        if (!ui_menu_item(ctx, inspect_color_format_label(i), {})) continue;
        ui_mem_set_index(ctx, ui_id(kInspectColorFormatId), i);
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

}  // namespace

void inspect_tab(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    const Tokens t = widget::tokens(ctx);
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    // Held for the frame: a command sent below may replace the tab's document.
    const DocPtr doc = tab->document;
    const std::vector<NodeId> selection = tab->selection;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    if (selection.empty()) {
        empty_state(wf, ctx, t);
        dev_plugins_section(wf, ctx);
        ImGui::PopStyleVar();
        return;
    }
    const NodeId primary = selection.front();
    const Node* layer = doc_node(*doc, primary);
    (void)ui_section_header(ctx, layer ? std::string_view(layer->name) : std::string_view(), {}, false);
    dev_status_section(wf, ctx, *doc, selection);
    annotations_section(wf, ctx, *doc, primary);
    dev_resources_section(wf, ctx, *doc, primary);
    const std::size_t format = inspect_color_format_index(ui_mem_get_index(ctx, ui_id(kInspectColorFormatId)));
    color_format_row(ctx, t, format);
    // Kept per change of the document: a layer of a large file with long style and variable lists
    // would otherwise look them up again every frame.
    std::optional<InspectSectionsCache>& cache = wf.win.dev->sections_cache;
    const DevViewKey key{tab->id, tab->revision, format};
    if (!cache || cache->key != key || cache->layer != primary)
        cache = InspectSectionsCache{key, primary, dev_inspect_sections(*doc, primary, inspect_color_format_of(format))};
    for (const InspectSection& s : cache->sections) inspect_section_block(ui, ctx, s);
    inspect_assets_section(wf, ctx, *doc, selection);
    const std::size_t language = inspect_language_index(ui_mem_get_index(ctx, ui_id(kInspectLangId)));
    const std::optional<std::string> tried = dev_playground(wf, ctx, *doc, primary, inspect_language_of(language));
    inspect_code_section(wf, ctx, primary, language, tried);
    code_connect_section(wf, ctx, *doc, primary, inspect_language_of(language));
    dev_plugins_section(wf, ctx);
    ImGui::PopStyleVar();
}

}  // namespace zelto::shell
