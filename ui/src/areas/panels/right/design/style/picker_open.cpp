// Which style the layers use for a slot, the applied-style row of the sections, and the openers of
// the style picker.
#include <imgui.h>

#include "zelto/engine/text_edit.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// ImGui reports an invalid position when there is no mouse to read, and 140 then serves as the
// height.
float pointer_anchor() {
    const ImVec2 p = ImGui::GetIO().MousePos;
    return ImGui::IsMousePosValid(&p) ? p.y - 12 : 140.0f;
}

}  // namespace

// Empty input, a first run without style and differing styles all give nothing, so a caller that
// must tell mixed from none needs style_applied_for_slot.
std::optional<std::string> style_common_text_id(std::span<const TextStyle> styles) {
    if (styles.empty() || !styles[0].style_id) return std::nullopt;
    for (const TextStyle& s : styles)
        if (s.style_id != styles[0].style_id) return std::nullopt;
    return styles[0].style_id;
}

StyleCommonRef style_applied_for_slot(WindowFrame wf, const Document& doc, std::span<const NodeId> ids,
                                      std::uint8_t slot) {
    UiState& ui = wf.app;
    if (slot != kSlotText) return style_common_ref(doc, ids, slot);
    const std::vector<NodeId> text_ids = typography_text_ids(doc, ids);
    // Text styles come from the text layers and the tab's current text edit range, so the answer
    // can concern a part of a text instead of whole layers.
    const std::vector<TextStyle> styles = selection_text_styles(doc, text_ids, text_edit_range(ui_engine(ui), wf.tab_id()));
    if (styles.empty()) return StyleRefNone{};
    // Comparing comes before the test for no style, so a mix of styled and unstyled text counts as
    // several: a, a, none gives several, while none, none gives none.
    for (const TextStyle& s : styles)
        if (s.style_id != styles.front().style_id) return StyleRefSeveral{};
    if (!styles.front().style_id) return StyleRefNone{};
    return *styles.front().style_id;
}

void ui_style_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, std::uint8_t slot) {
    const StyleCommonRef ref = style_applied_for_slot(wf, doc, ids, slot);
    if (std::holds_alternative<StyleRefNone>(ref)) return;
    const bool several = std::holds_alternative<StyleRefSeveral>(ref);
    // Differing styles get a row in the text slot alone; the other slots draw nothing then.
    if (several && slot != kSlotText) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const std::string label = style_row_label(doc, ref);
    // The row body reports through this flag, and the picker is opened after the row has been
    // drawn.
    bool open = false;
    style_row_body(wf, ctx, 32, StyleRowInputs{t.text, t.text_secondary, t.icon, t.hover_bg, slot, several, label, &open},
                   ids);
    if (open) (void)ui_style_picker_open(wf, ctx, ids, slot);
}

std::uint8_t ui_style_picker_open(WindowFrame wf, UiContext&, std::span<const NodeId> ids, std::uint8_t slot) {
    // The ids are copied because the state outlives this call and the caller's span may not. The
    // values fill the members by position, so their order must follow the struct.
    wf.win.pickers.style_picker = StylePickerState{{ids.begin(), ids.end()}, {}, std::nullopt, pointer_anchor(), slot};
    return slot;
}

// Targets are the tab's selection, and the anchor keeps its default because no pointer position is
// set here. A missing or unknown style still opens the picker, with nothing being edited.
void style_picker_open_from_control(WindowFrame wf, std::uint8_t slot, const std::optional<std::string>& style) {
    const DocTab* tab = wf.tab();
    StylePickerState state;
    if (tab) state.targets = tab->selection;
    state.slot = slot;
    if (style && tab && tab->document)
        if (const Style* s = style_by_id_or_name(*tab->document->styles, *style)) state.edited = edited_style_from(*s);
    wf.win.pickers.style_picker = std::move(state);
}

}  // namespace zelto::shell
