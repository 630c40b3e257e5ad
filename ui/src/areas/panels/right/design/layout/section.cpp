// The Layout section: header, the alignment pad, padding, the gap between wrapped lines, grid
// counts and "Clip content"; the direction, dimensions, advanced and grid child rows are drawn by
// their own routines in scopes that fade inside instances.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "panels/right/design/layout/scope.hpp"
#include "panels/right/design/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "widgets/shortcut_label.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace layout_detail {

// Body's items are wrapped in one group so that, once the group is closed, the hover test covers
// the whole region as a single item. Disabling begins inside the group and must end before it, in
// reverse order of the Begin calls. Body runs either way; when enabled, the function returns
// before the hover test.
void instance_scope(UiContext& ctx, bool enabled, const std::function<void()>& body) {
    ImGui::BeginGroup();
    ImGui::BeginDisabled(!enabled);
    body();
    ImGui::EndDisabled();
    ImGui::EndGroup();
    if (enabled) return;
    UiResult scope;
    // ImGui reports a disabled item as not hovered unless this flag is given, and the explanation
    // is wanted exactly while the region is disabled.
    scope.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    (void)ctx;
    ui_hover_text(scope, ui_tr_text("In an instance, this comes from the main component"));
}

UiResult dropdown_with_menu(UiContext& ctx, std::string_view text, std::string_view label, float width,
                            DropdownLead lead, const std::function<void()>& menu) {
    const UiResult dd = ui_dropdown(ctx, text, width, lead);
    // Uses the id and rectangle of the dropdown just drawn, so it has to follow ui_dropdown. The
    // open state is read before ui_popup_below is called for this frame.
    ui_a11y_combo_box(ctx, dd.id, dd.rect, label, text, ui_popup_is_open(ctx, ui_popup_id(dd)));
    // The menu and ui_popup_end run only when this returns true, so an end call is always paired
    // with a popup that was begun.
    if (ui_popup_below(ctx, dd, 48)) {
        menu();
        ui_popup_end(ctx);
    }
    return dd;
}

}  // namespace layout_detail

namespace {

using layout_detail::dropdown_with_menu;
using layout_detail::auto_layout_of;
using layout_detail::instance_scope;
using layout_detail::space_mode;


// The position a cell takes on the main and cross axes.
int main_position(const AutoLayout& al, int c, int r) { return al.mode == LayoutMode::vertical ? r : c; }
// The pair swaps column and row for vertical layouts; horizontal and grid both take the column as
// the main axis. Cell c = 2, r = 0 is main 2, cross 0 in a horizontal layout, but main 0, cross 2
// in a vertical one.
int cross_position(const AutoLayout& al, int c, int r) { return al.mode == LayoutMode::vertical ? c : r; }

// These names are written as they are into "mainAlign" and "crossAlign", so they must stay in step
// with the names the document uses. Anything other than 0 or 1 becomes "max"; callers pass 0 to 2.
std::string_view position_name(int p) { return p == 0 ? "min" : p == 1 ? "center" : "max"; }

// Draws the 3 by 3 pad at the left with the gap row beside it. Which cells are lit and what a
// click writes come from layout_pad_cell_selected and layout_pad_click_props, so both follow the
// same mapping of cells to axes.
void alignment_pad(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const Tokens t = widget::tokens(ctx);
    ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + 6));
    const UiRect pad = widget::alloc(72, 64);
    widget::fill(pad, t.hover_bg, 5);
    // The hit areas below are cut to the visible clip rectangle, so the part of a cell that is
    // scrolled out of view does not react.
    const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
    const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
    const bool vertical = al.mode == LayoutMode::vertical;
    std::optional<Json> clicked;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // A hit area is 22 by 20 around its centre. The centres are 24 and 22 apart, which
            // leaves a gap of 2 between neighbours, so a point never falls in two cells.
            const UiVec2 m = layout_pad_cell_centre({pad.x0, pad.y0}, c, r);
            const UiRect hit{std::max(m.x - 11, clip_min.x), std::max(m.y - 10, clip_min.y),
                             std::min(m.x + 11, clip_max.x), std::min(m.y + 10, clip_max.y)};
            // c * 3 + r numbers the cells 0 to 8 without repeats, for example 7 for c = 2, r = 1,
            // so each cell keeps its own interaction state.
            const UiResult cell = widget::interact(
                ctx, ui_id("al_grid", static_cast<std::uint64_t>(c * 3 + r)), hit, widget::Sense{.click = true});
            if (layout_pad_cell_selected(al, c, r)) {
                // The mark is a bar across the main axis: 12 by 4 when children run downwards, 4
                // by 12 otherwise. In a space mode three such bars light up along the main axis.
                const float bw = vertical ? 12.0f : 4.0f, bh = vertical ? 4.0f : 12.0f;
                widget::fill({m.x - bw / 2, m.y - bh / 2, m.x + bw / 2, m.y + bh / 2}, kAccent, 1);
            } else {
                widget::painter()->AddCircleFilled(widget::iv(m), cell.hovered ? 2.5f : 1.5f,
                                                   widget::col(cell.hovered ? kAccent : t.text_tertiary));
            }
            if (cell.clicked) clicked = layout_pad_click_props(al, c, r);
        }
    // Sent after the loop, so the pad produces at most one edit a frame, covering both alignments
    // for the whole selection.
    if (clicked) ui_set_node_props(wf, ids, std::move(*clicked));
    ImGui::SameLine(0, 8);
    // The group keeps every line of the gap row at the x position set by SameLine; without it a
    // second line would start back at the left edge, under the pad.
    ImGui::BeginGroup();
    layout_gap_row(al.mode == LayoutMode::grid, wf, ctx, ids, al);
    ImGui::EndGroup();
    // The height is fixed at 76, which is 6 above the pad, 64 of pad and 6 below, however tall the
    // gap row was. The empty item after the cursor move makes ImGui count the new position in the
    // content size.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 76));
    ImGui::Dummy(ImVec2(width, 0));
}

// Unticking writes "min" rather than an earlier alignment, since the previous value is not kept.
// The pad shows baseline in the same cells as min, so this checkbox is where the two can be told
// apart.
void baseline_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + 2));
    const bool on = al.cross_align == CrossAlign::baseline;
    if (ui_checkbox(ctx, on, ui_tr_text("Align text baselines")))
        ui_set_node_props(wf, ids, Json{{"crossAlign", on ? "min" : "baseline"}});
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 28));
    ImGui::Dummy(ImVec2(width, 0));
}

// Reads the current value from one layer, not from the shared layout, for ui_node_field_run. There
// is none when the layer has no auto layout or its left and right paddings differ.
std::optional<double> padding_base_h(const Document&, const Node& n) {
    if (const AutoLayout* al = auto_layout_of(n)) return layout_padding_h(*al);
    return std::nullopt;
}
std::optional<double> padding_base_v(const Document&, const Node& n) {
    if (const AutoLayout* al = auto_layout_of(n)) return layout_padding_v(*al);
    return std::nullopt;
}
// The count is widened to double because the field code works in doubles for all its values.
std::optional<double> columns_base(const Document&, const Node& n) {
    if (const AutoLayout* al = auto_layout_of(n)) return double(al->grid_columns);
    return std::nullopt;
}
std::optional<double> rows_base(const Document&, const Node& n) {
    if (const AutoLayout* al = auto_layout_of(n)) return double(al->grid_rows);
    return std::nullopt;
}
// The write functions set the lower bound of what reaches the document: a padding of -3 is written
// as 0.
Json layout_write_nonneg(double v) { return ui_json_number(ui_at_least(v, 0)); }
// A grid keeps at least one column and one row, so a count of 0 is written as 1.
Json layout_write_count(double v) { return ui_json_number(ui_at_least(v, 1)); }

// A side pair with two different values gives no number, and the field gets the "Mixed" text for
// that case. With `padding` {4, 8, 6, 8} the horizontal field shows 8 and the vertical one
// "Mixed".
void padding_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al, float w) {
    const std::string_view mixed = ui_tr_text("Mixed");
    rows::ContentRow row;
    const NumFieldOut h =
        var_number_field(wf, ctx, ui_id("al_padh"), ids, "paddingHorizontal", layout_padding_h(al), w, mixed,
                         FieldLabelIcon{Icon::PaddingH, std::string(ui_tr_text("Horizontal padding"))}, {});
    // Runs before the vertical field is drawn. `al` refers to the copy made by layout_selection,
    // so this edit does not alter what the rest of the frame shows.
    ui_node_field_run(wf, ids, {"paddingHorizontal", layout_write_nonneg, padding_base_h}, numeric_field_edit(h.edit));
    row.next();
    const NumFieldOut v =
        var_number_field(wf, ctx, ui_id("al_padv"), ids, "paddingVertical", layout_padding_v(al), w, mixed,
                         FieldLabelIcon{Icon::PaddingV, std::string(ui_tr_text("Vertical padding"))}, {});
    ui_node_field_run(wf, ids, {"paddingVertical", layout_write_nonneg, padding_base_v}, numeric_field_edit(v.edit));
}

// Wrapped lines stack across the main axis: a vertical layout wraps into columns and a horizontal
// one into rows, which decides the label and icon. The caller draws this only for wrapped layouts
// that are not grids.
void cross_gap_rows(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al, float w) {
    const bool vertical = al.mode == LayoutMode::vertical;
    const std::string_view label = ui_tr_text(vertical ? ui_tr_key("Column gap") : ui_tr_key("Row gap"));
    // While the lines are spread apart the field is given no value and reads "Auto", even though
    // `al` still carries a cross_gap number.
    const bool spread = al.content_align == ContentAlign::spaceBetween;
    ui_prop_row(ctx, label, std::nullopt);
    rows::ContentRow row;
    const FieldLabel lead =
        vertical ? FieldLabel{FieldLabelIcon{Icon::Gap, std::string(ui_tr_text("Gap between columns"))}}
                 : FieldLabel{FieldLabelIcon{Icon::DistributeV, std::string(ui_tr_text("Gap between rows"))}};
    const NumFieldOut f = var_number_field(wf, ctx, ui_id("al_crossgap"), ids, "crossGap",
                                           spread ? std::nullopt : std::optional(al.cross_gap), w,
                                           ui_tr_text("Auto"), lead, {});
    // Over "Auto" there is no value for a relative entry to act on.
    ui_layout_set_cross_gap(wf, field_edit_of(numeric_field_edit(f.edit)), "node.set", ids);
    row.next();
    (void)dropdown_with_menu(ctx, ui_tr_text(spread ? ui_tr_key("Space between") : ui_tr_key("Fixed gap")), label, w,
                             std::monostate{}, [&] { layout_wrap_gap_menu(wf, ctx, ids); });
}

// Both counts come from the shared layout, so they always have a value here. An edit goes to every
// selected layer through layout_write_count, which keeps it at 1 or more.
void count_rows(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al, float w) {
    const std::string_view mixed = ui_tr_text("Mixed");
    ui_prop_row(ctx, ui_tr_text("Columns"), ui_tr_text("Rows"));
    rows::ContentRow row;
    // Counts are marked as not bindable and use the plain numeric field, while the padding and gap
    // fields go through var_number_field.
    const NumFieldOut c = ui_numeric_field(ctx, ui_id("al_cols"), std::monostate{}, double(al.grid_columns), {}, w, 1,
                                           FieldNotBindable{}, mixed);
    ui_node_field_run(wf, ids, {"gridColumns", layout_write_count, columns_base}, numeric_field_edit(c.edit));
    row.next();
    const NumFieldOut r = ui_numeric_field(ctx, ui_id("al_rows"), std::monostate{}, double(al.grid_rows), {}, w, 1,
                                           FieldNotBindable{}, mixed);
    ui_node_field_run(wf, ids, {"gridRows", layout_write_count, rows_base}, numeric_field_edit(r.edit));
}

// The box is ticked only when every layer found clips its content. A click writes the opposite to
// all of them, so with one of two frames clipping the box is empty and a click turns clipping on
// for both.
void clip_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, bool all_clip) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorScreenPos(ImVec2(at.x + 16, at.y + 4));
    if (ui_checkbox(ctx, all_clip, ui_tr_text("Clip content"))) ui_set_node_props(wf, ids, Json{{"clip", !all_clip}});
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + 32));
    ImGui::Dummy(ImVec2(width, 0));
}

}  // namespace

// Collects everything the section needs in one pass over the selection. frame_like and
// grid_children start true and are cleared by the first layer that does not fit; instance_locked
// and inside_instance start false and are set by the first layer that does.
LayoutSelection layout_selection(const Document& doc, std::span<const NodeId> ids) {
    LayoutSelection s;
    s.frame_like = true;
    s.grid_children = true;
    bool any = false, all_layout = true, equal = true, all_clip = true;
    const AutoLayout* first = nullptr;
    std::optional<bool> absolute;
    // Selected siblings share their ancestors: each is walked once a frame.
    ChainMemo chains(doc);
    for (NodeId id : ids) {
        const Node* n = doc_nodes_get(doc.nodes, id);
        // An id without a node rules out the frame and grid child rows but takes no part in the
        // layout comparison, so the remaining layers can still have a shared layout.
        if (!n) {
            s.frame_like = false;
            s.grid_children = false;
            continue;
        }
        any = true;
        if (!doc_kind_is_frame_like(n->kind)) s.frame_like = false;
        if (!n->clip) all_clip = false;
        // Layouts are compared whole against the first one found. After one difference `equal`
        // stays false and the comparison is skipped for the rest.
        const AutoLayout* al = auto_layout_of(*n);
        if (!al) all_layout = false;
        else if (!first) first = al;
        else if (equal && !(*al == *first)) equal = false;
        // Once one layer has settled a flag, the ancestor lookups for it are skipped for the
        // layers that follow.
        if (!s.instance_locked && chains.first_instance(id, n)) s.instance_locked = true;
        if (!s.inside_instance && chains.inside_instance(id)) s.inside_instance = true;
        if (s.grid_children) {
            const Node* p = n->parent ? doc_nodes_get(doc.nodes, *n->parent) : nullptr;
            const AutoLayout* pl = p ? auto_layout_of(*p) : nullptr;
            const bool abs = n->child_layout().absolute;
            // Grid child rows need every layer to have a grid as its parent and to take part in
            // its flow. A layer with no parent, or one placed absolutely, clears the flag for the
            // whole selection.
            if (!pl || pl->mode != LayoutMode::grid || abs || (absolute && *absolute != abs)) s.grid_children = false;
            absolute = abs;
        }
    }
    if (!any) s.grid_children = false;
    // Set only when all the layers found have auto layout and agree in every property. Two frames
    // that differ in one padding leave it empty, and the section then shows the plain "Layout"
    // title without the layout rows.
    if (any && all_layout && equal && first) s.shared = *first;  // the one copy of the track lists
    // Without `any`, a selection with no layers found would count as clipping, because nothing
    // cleared all_clip.
    s.clip_all = any && all_clip;
    return s;
}

// The order of the tests matters: a locked instance gets no button whatever else holds. Frames
// whose auto layouts differ have no shared layout, so they fall through to Add.
LayoutHeaderButton layout_header_button(const LayoutSelection& s) {
    if (s.instance_locked) return LayoutHeaderButton::None;
    if (s.shared) return LayoutHeaderButton::Remove;
    if (s.frame_like) return LayoutHeaderButton::Add;
    return LayoutHeaderButton::None;
}

std::string_view json_of_main_align(MainAlign a) { return doc_enum_name(a); }

// The offsets are tied to the 72 by 64 pad of alignment_pad. The last cell, c = 2, r = 2, lies at
// 60, 54, which leaves the same 12 and 10 at the far edges as the first cell has at the near ones.
UiVec2 layout_pad_cell_centre(UiVec2 pad, int c, int r) {
    return {pad.x + 12 + 24 * static_cast<float>(c), pad.y + 10 + 22 * static_cast<float>(r)};
}

// A cell is lit when it matches on both axes. A vertical layout with main center and cross min
// lights c = 0, r = 1.
bool layout_pad_cell_selected(const AutoLayout& al, int c, int r) {
    const int main = main_position(al, c, r), cross = cross_position(al, c, r);
    bool main_on = false;
    switch (al.main_align) {
        case MainAlign::min: main_on = main == 0; break;
        case MainAlign::center: main_on = main == 1; break;
        case MainAlign::max: main_on = main == 2; break;
        default: main_on = true; break;  // a space mode selects every main position
    }
    bool cross_on = false;
    // Wrapped lines spread over the cross axis have no single cross position, so all three match.
    // If the main axis is in a space mode as well, all nine cells are lit.
    if (al.mode != LayoutMode::grid && al.wrap && al.content_align == ContentAlign::spaceBetween) cross_on = true;
    else switch (al.cross_align) {
            case CrossAlign::min:
            // Baseline has no place of its own on the pad and shares the first cross position with
            // min.
            case CrossAlign::baseline: cross_on = cross == 0; break;
            case CrossAlign::center: cross_on = cross == 1; break;
            case CrossAlign::max: cross_on = cross == 2; break;
        }
    return main_on && cross_on;
}

// Both alignments are always written. In a horizontal layout with main spaceBetween, a click on c
// = 2, r = 1 sets the cross alignment to "center" and writes the main one back unchanged.
Json layout_pad_click_props(const AutoLayout& al, int c, int r) {
    Json props{{"crossAlign", position_name(cross_position(al, c, r))}};
    // A space mode survives a click except in a grid, where the clicked column always replaces it.
    if (al.mode == LayoutMode::grid || !space_mode(al.main_align))
        props["mainAlign"] = position_name(main_position(al, c, r));
    else
        props["mainAlign"] = json_of_main_align(al.main_align);
    return props;
}

// Entries 3 and 1 of `padding` form the horizontal pair, 0 and 2 the vertical one. The comparison
// is exact, and unequal sides give no value.
std::optional<double> layout_padding_h(const AutoLayout& al) {
    if (al.padding[3] == al.padding[1]) return al.padding[3];
    return std::nullopt;
}
std::optional<double> layout_padding_v(const AutoLayout& al) {
    if (al.padding[0] == al.padding[2]) return al.padding[0];
    return std::nullopt;
}

void layout_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids_in) {
    // The ids are copied first, so the list stays the same for the whole section even if an edit
    // sent while drawing changes what the caller's span refers to.
    const std::vector<NodeId> ids(ids_in.begin(), ids_in.end());
    // Taken once, before any row is drawn. A command sent from the header or a row shows in the
    // section only when it is next drawn.
    const LayoutSelection s = layout_selection(doc, ids);
    const LayoutHeaderButton button = layout_header_button(s);
    std::vector<std::pair<Icon, std::string_view>> buttons;
    if (button != LayoutHeaderButton::None) {
        const bool add = button == LayoutHeaderButton::Add;
        const bool words = ui_shortcut_style() == ShortcutStyle::word;
        const std::string_view label = ui_tr_text(add ? ui_tr_key("Add auto layout") : ui_tr_key("Remove auto layout"));
        buttons.emplace_back(add ? Icon::Plus : Icon::Minus,
                             ui_label_with_shortcut(label, engine_action_shortcut(add ? "layout.add" : "layout.remove",
                                                                                  words)));
    }
    const std::string_view title = ui_tr_text(s.shared ? ui_tr_key("Auto layout") : ui_tr_key("Layout"));
    // There is at most one button, so any press is that one. Testing s.shared picks the matching
    // command, because Remove is offered only with a shared layout and Add only without one.
    if (ui_section_header(ctx, title, buttons, false))
        (void)shell_run_command(wf, s.shared ? "layout.remove" : "layout.add", Json{{"ids", node_ids_json(ids)}});

    if (s.shared) layout_direction_row(!s.instance_locked, wf, ctx, ids, *s.shared);
    // Drawn for every selection, with or without auto layout. It fades on inside_instance, while
    // the direction and advanced rows fade on instance_locked; the two flags come from different
    // lookups and are not interchangeable.
    layout_dimensions_slot(!s.inside_instance, wf, ctx, doc, ids, s.shared.has_value());
    if (s.shared) {
        const AutoLayout& al = *s.shared;
        const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
        alignment_pad(wf, ctx, ids, al);
        if (al.mode == LayoutMode::horizontal) baseline_row(wf, ctx, ids, al);
        padding_row(wf, ctx, ids, al, w);
        if (al.mode != LayoutMode::grid && al.wrap) cross_gap_rows(wf, ctx, ids, al, w);
        if (al.mode == LayoutMode::grid) count_rows(wf, ctx, ids, al, w);
        layout_advanced_scope(!s.instance_locked, wf, ctx, ids, al, doc);
    }
    // Depends on the parents of the selected layers, not on their own layout, so it can appear
    // with or without the rows above.
    if (s.grid_children) grid_layout_rows(!s.inside_instance, wf, ctx, doc, ids);
    if (s.frame_like) clip_row(wf, ctx, ids, s.clip_all);
    rows::space(8);
}

}  // namespace zelto::shell
