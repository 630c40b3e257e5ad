// The Fill and Stroke sections: the list the selection shares or "Mixed", rows top paint first,
// reordering by drag, and the fill of a text range while one is selected in a text edit.
#include <imgui.h>

#include <algorithm>
#include <array>

#include "panels/right/design/list_rows.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/design/paint/fill_stroke.hpp"
#include "zelto/ui/panels/right/design/stroke_style.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// The row band: full width, 32 high, its content inset 16 at the sides and 4 at top and bottom.
UiRect take_band() {
    // Dummy reserves the 32 high band and moves the cursor below it. Callers then place their
    // content back inside the returned rectangle and must restore the cursor afterwards.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(w, 32));
    return {at.x, at.y, at.x + w, at.y + 32};
}

// Stands in for the whole Fill section while a text range is selected. A shared solid paint gets a
// colour well and a hex field, another shared paint a well and its name, and differing or empty
// fills a "Mixed" box that opens the colour popup.
void range_mode(WindowFrame wf, UiContext& ctx, const Document& doc, const TextEditRange& range) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    (void)ui_section_header(ctx, ui_tr_text("Fill"), {}, false);
    const UiRect band = take_band();
    const UiRect inner{band.x0 + 16, band.y0 + 4, band.x1 - 16, band.y1 - 4};
    // The 28 kept free at the right holds a gap of 4 and the 24 wide detach button.
    const UiRect box{inner.x0, inner.y0, inner.x1 - 28, inner.y1};
    const float cy = (box.y0 + box.y1) / 2;
    ImDrawList* d = ImGui::GetWindowDrawList();
    d->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), ui_color_to_toolkit(t.field_bg), 5);
    // Stored as the colour popup's target, so the popup is tied to this range of characters
    // instead of to a paint of the layer.
    const color_target::TextRange target{range.node, range.start, range.end};
    const std::optional<std::vector<Paint>> common = fill_range_common(doc, range.node, range.start, range.end);
    const float text_y = cy - ImGui::GetFontSize() / 2;
    if (common && !common->empty()) {
        const Paint& first = common->front();
        ImGui::SetCursorScreenPos(ImVec2(box.x0 + 4, cy - 8));
        if (ui_color_well(ctx, first, 16).clicked) wf.win.pickers.color_popup = target;
        if (const auto* solid = std::get_if<SolidPaint>(&first.kind)) {
            const UiRect field{box.x0 + 28, box.y0 + 4, box.x1 - 4, box.y1 - 4};
            if (auto typed = ui_text_field(ctx, ui_id("range_hex"), doc_color_hex6(solid->color), field, {},
                                           ui_tr_text("Fill colour")))
                if (auto c = doc_parse_color_hex(*typed)) {
                    // Text that does not parse as a colour sends nothing. A valid one replaces the
                    // range's whole fill list with this single colour, including any further
                    // paints it had.
                    Json fills = Json::array();
                    fills.push_back(doc_color_hex(*c));
                    (void)shell_run_command(wf, "text.style",
                                            Json{{"id", range.node}, {"start", range.start}, {"end", range.end},
                                                 {"textFills", fills}});
                }
        } else {
            // Images and patterns are named by their kind, gradients by theirs.
            const std::string label = paint_label(first);
            d->AddText(ImVec2(box.x0 + 28, text_y), ui_color_to_toolkit(t.text), label.c_str());
        }
    } else {
        const std::string_view mixed = ui_tr_text("Mixed");
        d->AddText(ImVec2(box.x0 + 28, text_y), ui_color_to_toolkit(t.text_secondary), mixed.data(),
                   mixed.data() + mixed.size());
        if (ui_icon_button_at(ctx, ui_id("range_mixed"), box, Icon::Fill, ui_tr_text("Mixed")))
            wf.win.pickers.color_popup = target;
    }
    ImGui::SetCursorScreenPos(ImVec2(box.x1 + 4, box.y0));
    // Sends null where a colour edit sends an array. In fill_range_common a span without fills of
    // its own takes the layer's.
    if (ui_icon_button(ctx, Icon::Detach, 24, false, ui_tr_text("Use the layer's fill")).clicked)
        (void)shell_run_command(wf, "text.style",
                                Json{{"id", range.node}, {"start", range.start}, {"end", range.end}, {"textFills", nullptr}});
    ImGui::SetCursorScreenPos(ImVec2(band.x0, band.y1));
    ImGui::Dummy(ImVec2(band.width(), 0));
}

}  // namespace

// An empty list is a real answer, meaning that the layers agree on having no paints; no value
// means they differ or none was found. Order counts too: red over blue and blue over red do not
// match.
std::optional<std::vector<Paint>> fill_stroke_shown_list(const Document& doc, std::span<const NodeId> ids, bool fills) {
    std::optional<std::vector<Paint>> shown;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const std::vector<Paint>& list = fills ? n->fills() : n->strokes();
        if (!shown)
            shown = list;
        else if (*shown != list)
            return std::nullopt;
    }
    return shown;
}

std::optional<std::vector<Paint>> fill_range_common(const Document& doc, NodeId id, std::uint64_t start,
                                                    std::uint64_t end) {
    const Node* n = doc_node(doc, id);
    const TextData* text = n ? n->as<TextData>() : nullptr;
    if (!text) return std::nullopt;
    std::optional<std::vector<Paint>> common;
    for (const TextStyleSpan& span : doc_text_style_spans(*text)) {
        // Ranges are half open, so touching is not overlapping. For 3 to 7 the span 0 to 3 is
        // skipped, while 3 to 5 and 5 to 9 both count.
        if (!(span.start < end && start < span.end)) continue;
        // A span without its own fills is compared by the layer's, so it matches a span that was
        // given the same paints explicitly.
        const std::vector<Paint>& fills = span.style && span.style->fills ? *span.style->fills : n->fills();
        if (!common)
            common = fills;
        else if (*common != fills)
            return std::nullopt;
    }
    return common;
}

// Tells where a paint ends up after another moves, with `to` as the moved paint's final index. The
// index is first closed up over the gap at `from`, then pushed along if it is at or after `to`.
// Moving 0 to 2 turns 0, 1, 2, 3 into 2, 0, 1, 3.
std::size_t fill_stroke_index_after_move(std::size_t index, std::size_t from, std::size_t to) {
    if (index == from) return to;
    const std::size_t v = from < index ? index - 1 : index;
    return v >= to ? v + 1 : v;
}

void fill_stroke_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, bool fills) {
    UiState& ui = wf.app;
    if (fills)
        if (const auto range = text_edit_range(ui_engine(ui), wf.tab_id()); range && range->start < range->end &&
                                                           std::find(ids.begin(), ids.end(), range->node) != ids.end()) {
            range_mode(wf, ctx, doc, *range);
            return;
        }
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const std::optional<std::vector<Paint>> shown = fill_stroke_shown_list(doc, ids, fills);
    const std::array<std::pair<Icon, std::string_view>, 2> buttons{{
        {Icon::Styles, fills ? ui_tr_text("Fill styles") : ui_tr_text("Stroke styles")},
        {Icon::Plus, fills ? ui_tr_text("Add fill") : ui_tr_text("Add stroke")},
    }};
    const auto pressed =
        ui_section_header(ctx, fills ? ui_tr_text("Fill") : ui_tr_text("Stroke"), buttons, !shown || shown->empty());
    // The numbers follow the order of `buttons`, so reordering that array means changing these
    // tests too.
    if (pressed == 0u) (void)ui_style_picker_open(wf, ctx, ids, fills ? kSlotFill : kSlotStroke);
    if (pressed == 1u) (void)shell_run_command(wf, fills ? "fill.add" : "stroke.add",
                                               Json{{"ids", node_ids_json(ids)}});
    ui_style_row(wf, ctx, doc, ids, fills ? kSlotFill : kSlotStroke);
    // Without a shared list there are no rows to index, so the section ends here, before the drag
    // list and the stroke settings.
    if (!shown) {
        list_rows::mixed_hint(ctx, t.text_secondary);
        return;
    }
    // Fills and strokes get separate ids, so the two sections do not share a drag.
    DragList list = ui_drag_list_begin_id(ctx, ui_id(slot::kListDrag, fills ? "fills" : "strokes"), true);
    // The last paint in the list is the top one and gets the first row: three paints are drawn as
    // 2, 1, 0. `i` stays the index in the document's list, which is what the rows, the drag and
    // the move command use. An empty list runs no turns.
    for (std::size_t i = shown->size(); i-- > 0;) {
        const UiRect band = take_band();
        // Kept because drawing the row moves the cursor; it is put back below so the next band
        // starts right under this one.
        const ImVec2 after = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(band.x0 + 16, band.y0 + 4));
        ImGui::PushItemWidth(band.width() - 32);
        ImGui::BeginGroup();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
        paint_rows(wf, ctx, (*shown)[i], fills, i, ids);
        ImGui::PopStyleVar();
        ImGui::EndGroup();
        ImGui::PopItemWidth();
        ui_drag_row_grip(list, ctx, i, band, [&] { return paint_label((*shown)[i]); });
        ImGui::SetCursorScreenPos(after);
    }
    if (const auto move = ui_drag_list_finish(std::move(list), ctx)) {
        (void)shell_run_command(wf, fills ? "fill.move" : "stroke.move",
                                Json{{"ids", node_ids_json(ids)}, {"from", move->from}, {"to", move->to}});
        // An open colour popup refers to its paint by index, so the index is carried over to stay
        // on the same paint. With the popup on 1, a move from 0 to 2 makes it 0. A popup on the
        // other list or on a text range is left alone.
        if (wf.win.pickers.color_popup)
            if (auto* target = std::get_if<color_target::NodePaint>(&*wf.win.pickers.color_popup); target && target->fill == fills)
                target->index = fill_stroke_index_after_move(target->index, move->from, move->to);
    }
    // `shown` is the copy taken before any command ran, so adding the first stroke does not bring
    // up the stroke settings until the section is next drawn.
    if (!fills && !shown->empty()) stroke_tail(wf, ctx, doc, ids);
}

}  // namespace zelto::shell
