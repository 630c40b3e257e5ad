// The Stroke section after its list: alignment, weight, the per-side menu and rows, and the toggle of
// the advanced block. Shown only while the layers share a list that is not empty.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "panels/right/design/list_rows.hpp"
#include "panels/right/design/rows.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/stroke_style.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Each frame the selected layers are reduced to one set of common values, the controls are drawn
// from it, and edits go back to the same ids. stroke_tail calls stroke_tail_values first, since
// its result decides what reads "Mixed", whether the sides button shows and whether the four side
// rows follow. The menus write node properties themselves, while the number fields hand their edit
// to a setter. The advanced toggle is kept in UI memory under kStrokeAdvanced, so it does not
// depend on the selection.
constexpr std::string_view kAlignLabels[] = {"Inside", "Center", "Outside"};
// Paired by index with kAlignLabels: the label is translated for display, this word is what goes
// into the strokeAlign property. Reordering one array alone would send the wrong alignment.
constexpr std::string_view kAlignSent[] = {"inside", "center", "outside"};
// The index is the row number given to stroke_sides_value: 0 clears the sides, 1 to 4 pick one
// side, 5 sets all four.
constexpr std::string_view kSidesLabels[] = {"All", "Top", "Right", "Bottom", "Left", "Custom"};
// Top, right, bottom, left: the same order as the array written to strokeSides and as the indexes
// of v.sides.
constexpr std::string_view kSideKeys[] = {"strokeTopWeight", "strokeRightWeight", "strokeBottomWeight",
                                          "strokeLeftWeight"};
constexpr std::string_view kSideLetters[] = {"T", "R", "B", "L"};

// One selected layer of another kind is enough to take the sides button away from the whole
// selection.
bool takes_sides(const Node& n) {
    return n.is<FrameKind>() || n.is<RectangleKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>();
}

}  // namespace

// The first layer found is the baseline and the later ones are compared with it. Weights 1, 2, 1
// leave weight at 1 with weight_common false, so callers must check the flag before they show the
// weight.
StrokeTailValues stroke_tail_values(const Document& doc, std::span<const NodeId> ids) {
    StrokeTailValues v;
    bool first = true, align_mixed = false, sides_mixed = false;
    v.sides_button = !ids.empty();
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) {
            // An id without a node hides the sides button, but the remaining layers still count
            // for weight, alignment and sides.
            v.sides_button = false;
            continue;
        }
        if (!takes_sides(*n)) v.sides_button = false;
        const StrokeProps& s = n->stroke();
        if (first) {
            first = false;
            v.weight = s.weight;
            v.weight_common = true;
            v.align = s.align;
            v.sides = s.sides;
            continue;
        }
        if (!(s.weight == v.weight)) v.weight_common = false;
        if (!v.align || *v.align != s.align) align_mixed = true;
        // A layer without sides of its own differs from one that has them, so the side rows need
        // every layer found to hold the same four values.
        if (!s.sides || !v.sides || *s.sides != *v.sides) sides_mixed = true;
    }
    if (first) v.sides_button = false;
    // Cleared after the loop, because the comparisons above still need the first layer's values.
    if (align_mixed) v.align.reset();
    if (sides_mixed) v.sides.reset();
    return v;
}

// Row 2 with weight 3 gives [0, 3, 0, 0] and row 5 gives [3, 3, 3, 3]. Row 0, or a row past 5,
// gives null in place of an array.
Json stroke_sides_value(std::size_t row, std::optional<double> weight) {
    if (row == 0 || row > 5) return nullptr;
    // Layers with different weights pass no weight here, and the chosen sides then get 1.
    const double w = weight.value_or(1);
    const Json wj = ui_json_number(w);
    Json out = Json::array({0, 0, 0, 0});
    for (std::size_t i = 0; i < 4; ++i)
        if (row == 5 || row == i + 1) out[i] = wj;
    return out;
}

void stroke_align_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids) {
    for (std::size_t i = 0; i < std::size(kAlignLabels); ++i) {
        if (!ui_menu_item(ctx, ui_tr_text(kAlignLabels[i]), {})) continue;
        ui_set_node_props(wf, ids, Json{{"strokeAlign", std::string(kAlignSent[i])}});
        ui_popup_close(ctx);
    }
}

// The weight is the selection's common one, or empty when the layers differ.
void stroke_sides_menu(WindowFrame wf, UiContext& ctx, std::optional<double> weight, std::span<const NodeId> ids) {
    for (std::size_t i = 0; i < std::size(kSidesLabels); ++i) {
        if (!ui_menu_item(ctx, ui_tr_text(kSidesLabels[i]), {})) continue;
        ui_set_node_props(wf, ids, Json{{"strokeSides", stroke_sides_value(i, weight)}});
        ui_popup_close(ctx);
    }
}

void stroke_tail(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const StrokeTailValues v = stroke_tail_values(doc, ids);
    const float avail = ImGui::GetContentRegionAvail().x;
    // The 40 is the row's two side insets of 16 and one gap of 8.
    const float half = (avail - 40) / 2;
    const FieldLabel weight_label = FieldLabelIcon{Icon::Menu, std::string(ui_tr_text("Stroke weight"))};
    // The weight field is at least wide enough for its icon, what it shows (the whole "Mixed" too) and
    // its bind button (22 at its right end); the alignment drop-down gives up what that takes.
    const std::string shown = v.weight_common ? ui_num_field_format(v.weight) : std::string(ui_tr_text("Mixed"));
    // With 240 available, no sides button and a short text, half is 100 and this is 68. The
    // alignment below then gets 240 - 40 - 32 - 68 = 100, and insets, gaps and the 24 wide toggle
    // fill the row exactly.
    const float weight_w = std::max(half - (v.sides_button ? 60 : 32),
                                    ui_num_label_width(weight_label) + ui_text_width(shown, 11) + 24);
    const float align_w = std::max(avail - 40 - (v.sides_button ? 60 : 32) - weight_w, 48.0f);
    {
        rows::ContentRow row;
        // The enum value is used as an index, so kAlignLabels has to stay in the enum's order.
        const std::string_view align =
            v.align ? kAlignLabels[static_cast<std::size_t>(*v.align)] : std::string_view("Mixed");
        const UiResult dd = ui_dropdown(ctx, ui_tr_text(align), align_w, {});
        ui_a11y_combo_box(ctx, dd.id, dd.rect, ui_tr_text("Stroke alignment"), ui_tr_text(align),
                          ui_popup_is_open(ctx, ui_popup_id(dd)));
        if (ui_popup_below(ctx, dd, 48)) {
            stroke_align_menu(wf, ctx, ids);
            ui_popup_end(ctx);
        }
        row.next();
        const NumFieldOut out = var_number_field(
            wf, ctx, ui_id("stroke_w"), ids, "strokeWeight", v.weight_common ? std::optional(v.weight) : std::nullopt, weight_w,
            ui_tr_text("Mixed"), weight_label, {});
        // The weight has a setter of its own, unlike the side weights below, which go through
        // ui_node_set_number_nonneg.
        ui_node_edit_stroke_weight(wf, ids, "strokeWeight", numeric_field_edit(out.edit));
        if (v.sides_button) {
            row.next();
            const UiResult sides = list_rows::anchor_of(
                ui_icon_button(ctx, Icon::IndependentCorners, 24, false, ui_tr_text("Individual strokes")));
            if (ui_popup_below(ctx, sides, 48)) {
                stroke_sides_menu(wf, ctx, v.weight_common ? std::optional(v.weight) : std::nullopt, ids);
                ui_popup_end(ctx);
            }
        }
        row.next();
        const UiId adv = ui_id(slot::kStrokeAdvanced);
        // The block counts as closed until the toggle has been stored once.
        const bool on = ui_mem_get_bool(ctx, adv).value_or(false);
        if (ui_icon_button(ctx, Icon::Dots, 24, on, ui_tr_text("Advanced stroke")).clicked) ui_mem_set_bool(ctx, adv, !on);
    }
    if (v.sides) {
        // The same sum as rows::field_width: 240 available gives (240 - 72) / 2 = 84 for each
        // field.
        const float w = std::max((avail - 72) / 2, 40.0f);
        for (std::size_t pair = 0; pair < 2; ++pair) {
            rows::ContentRow row;
            for (std::size_t k = 0; k < 2; ++k) {
                // The first row holds sides 0 and 1, top and right; the second holds 2 and 3,
                // bottom and left.
                const std::size_t side = pair * 2 + k;
                if (k == 1) row.next();
                const NumFieldOut out =
                    var_number_field(wf, ctx, ui_id("stroke_side", side), ids, kSideKeys[side], (*v.sides)[side], w,
                                     ui_tr_text("Mixed"), FieldLabelText{std::string(kSideLetters[side])}, {});
                ui_node_set_number_nonneg(wf, ids, kSideKeys[side], field_edit_of(numeric_field_edit(out.edit)));
            }
        }
    }
    // Read again from memory and not taken from `on`, which holds the state from before a click in
    // this frame.
    if (ui_mem_get_bool(ctx, ui_id(slot::kStrokeAdvanced)).value_or(false)) stroke_style_settings(wf, ctx, doc, ids);
}

}  // namespace zelto::shell
