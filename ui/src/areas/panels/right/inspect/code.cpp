// The Inspect tab's Code: language and unit choices, the code box and the two copy controls, which
// copy exactly what the box shows, once a frame; and the layer's code, generated once per change.
#include <imgui.h>

#include <array>
#include <utility>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/inspect/code_connect.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// Returns the generated code of a layer, from the window's cache when it fits. Without a tab or a
// document the result is empty and the cache is left alone.
std::string inspect_layer_code(WindowFrame wf, NodeId id, CodeLanguage language) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {};
    // The tab's id and revision stand for the document's state, so a new revision or another tab
    // makes the cached text stale.
    const DevViewKey key{tab->id, tab->revision, 0};
    std::optional<LayerCodeCache>& cache = wf.win.dev->layer_code_cache;
    // There is a single entry, and tab, revision, layer and language all have to match. Going to
    // another layer and back therefore generates the code twice.
    if (cache && cache->key == key && cache->layer == id && cache->language == language) return cache->code;
    cache = LayerCodeCache{key, id, language, dev_code_for_layer(*tab->document, id, language)};
    return cache->code;
}

namespace {

// Takes the choices in effect this frame and only writes new ones to the UI memory. The caller has
// read the unit before this call, so a unit picked here shows in the code box from the next frame.
void choice_row(UiContext& ctx, std::size_t language, bool rem) {
    inspect_rows::ControlRow row;
    const UiResult lang = ui_dropdown(ctx, inspect_language_label(language), 120, Icon::Code, ui_tr_text("Language"));
    if (ui_popup_below(ctx, lang, 48)) {
        for (std::size_t i = 0; i < 6; ++i) {
            // Rows that weren't clicked are skipped with continue rather than ending the loop, so
            // the rest of the menu is still drawn after a pick.
            if (!ui_menu_item(ctx, inspect_language_label(i), {})) continue;
            ui_mem_set_index(ctx, ui_id(kInspectLangId), i);
            ui_popup_close(ctx);
        }
        ui_popup_end(ctx);
    }
    // A language without units has no second drop-down. The stored unit isn't touched.
    if (!inspect_language_has_units(language)) return;
    ImGui::SameLine(0, 8);
    const UiResult unit = ui_dropdown(ctx, rem ? "rem" : "px", 56, {}, ui_tr_text("Unit"));
    if (!ui_popup_below(ctx, unit, 48)) return;
    // False stands for px and true for rem, in the stored value as in the order of the rows.
    for (bool r : {false, true}) {
        if (!ui_menu_item(ctx, r ? "rem" : "px", {})) continue;
        ui_mem_set_bool(ctx, ui_id(kInspectRemId), r);
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

// Measures the wrapped text first, reserves the space for it and then paints the background and
// the text over that space.
void code_box(const Tokens& t, std::string_view code) {
    const float w = ImGui::GetContentRegionAvail().x;
    // Takes off 16 points outside and 10 inside the box on each side: with 300 available the box
    // is 268 wide and the text wraps at 248. The lower bound of 1 keeps the wrap width positive in
    // a very narrow panel.
    const float wrap = std::max(1.0f, w - 32 - 20);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    // Measuring and painting have to use the same font, size and wrap width; otherwise the text
    // would break into other lines than the box was sized for.
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, wrap, code.data(), code.data() + code.size());
    const UiRect r = widget::alloc(w, text.y + 20);
    const UiRect box{r.x0 + 16, r.y0, r.x1 - 16, r.y1};
    widget::fill(box, t.hover_bg, 6);
    widget::painter()->AddText(font, size, ImVec2(box.x0 + 10, box.y0 + 10), widget::col(t.text), code.data(),
                               code.data() + code.size(), wrap);
}

}  // namespace

// A playground text, when given, is shown in place of the layer's own code, and the layer's code
// is then not generated. It goes through the same unit conversion.
void inspect_code_section(WindowFrame wf, UiContext& ctx, NodeId id, std::size_t language,
                          const std::optional<std::string>& playground_code) {
    UiState& ui = wf.app;
    const Tokens t = widget::tokens(ctx);
    ui_divider(ctx);
    const std::array<std::pair<Icon, std::string_view>, 1> buttons{{{Icon::Export, ui_tr_text("Copy")}}};
    // Both copy controls set this one flag, so two clicks in a frame still make one copy.
    bool copy = ui_section_header(ctx, ui_tr_text("Code"), buttons, false).has_value();
    // SwiftUI and Compose keep the stored unit for when a web language comes back.
    const bool rem =
        inspect_language_has_units(language) && ui_mem_get_bool(ctx, ui_id(kInspectRemId)).value_or(false);
    choice_row(ctx, language, rem);
    // The overload taking the UI context is meant here: it shows a template draft while it is
    // being typed. The one without the context knows only the document.
    const std::string code = inspect_code_shown(
        playground_code ? *playground_code : inspect_layer_code(wf, ctx, id, inspect_language_of(language)), rem);
    // Above the box, so that a long block never pushes it out of sight.
    {
        inspect_rows::ControlRow row;
        const std::string label = ui_tr_fmt("Copy {value}", {{"value", inspect_language_label(language)}});
        if (ui_text_button(ctx, label, false, true).clicked) copy = true;
    }
    ImGui::Dummy(ImVec2(1, 4));
    code_box(t, code);
    ImGui::Dummy(ImVec2(1, 8));
    if (!copy) return;
    // Copies the same string the box has just drawn, after the unit conversion.
    if (ui.host) ui.host->set_clipboard_text(code);
    set_status(ui, ui_tr_fmt("Copied {value}", {{"value", inspect_language_label(language)}}));
}

}  // namespace zelto::shell
