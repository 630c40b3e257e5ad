// The vector edit panel: the selected width point of a variable-width stroke, or the selected points
// of the edited vector layer, with their rows of fields and choices.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "panels/right/design/dropdown_pair.hpp"
#include "panels/right/design/rows.hpp"
#include "panels/right/design/paint/stroke_choices.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/vertex_select.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/design/paint/cap_glyph.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto::shell {

namespace {

using stroke_choices::kCapLabels;
using stroke_choices::kJoinLabels;
using stroke_choices::kJoinSent;

// Called once per vertex by vector_panel_values: the first call seeds the result, and a later call
// with a different value sets mixed and clears the value. Once mixed, the result stays mixed until
// it is seeded again. An empty optional counts as a value of its own, so caps of round, then
// unset, fold to mixed, while two unset caps fold to an empty value that is not mixed.
template <class T>
void fold(VecChoice<T>& out, bool first, const std::optional<T>& v) {
    if (first) {
        out.value = v;
        out.mixed = false;
    } else if (!out.mixed && out.value != v) {
        out.mixed = true;
        out.value.reset();
    }
}

// A field's outcome for the point editors: a relative entry over "Mixed" sends an addition's operand
// as the value and drops the other operations.
FieldEdit point_edit_of(const NumFieldOut& out) {
    const NumericFieldEdit e = numeric_field_edit(out.edit);
    if (const auto* r = std::get_if<RelativeEdit>(&e))
        return r->op == RelativeOp::Add ? FieldEdit{FieldEditKind::Commit, false, r->operand} : FieldEdit{};
    return field_edit_of(e);
}

NumFieldOut field(UiContext& ctx, UiId id, const FieldLabel& lead, std::optional<double> value, std::string_view suffix,
                  float w) {
    // The value arrives as a copy, so rounding to two decimals changes what is displayed and not
    // the panel values. An empty value skips the rounding and goes to the field as it is, along
    // with the "Mixed" text.
    if (value) *value = ui_round2(*value);
    return ui_numeric_field(ctx, id, lead, value, suffix, w, 1, FieldNotBindable{}, ui_tr_text("Mixed"));
}

FieldLabel icon_lead(Icon i, std::string_view name) { return FieldLabelIcon{i, std::string(ui_tr_text(name))}; }

struct Choice {
    // A view, not a copy: the text behind it must outlive the list. The lists here take their
    // labels from constant tables and literals.
    std::string_view label;
    Json value;
};

// The name comes in already translated, while shown and the choice labels are keys that get
// translated here. A caller that translated shown first would have it looked up twice.
void choice_dropdown(WindowFrame wf, UiContext& ctx, std::string_view name, std::string_view shown, float width,
                     std::string_view command, std::string_view key, std::span<const Choice> choices) {
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(shown), width, {}, name);
    // ui_popup_end pairs with a popup that did open, so a closed one leaves before reaching it.
    if (!ui_popup_below(ctx, dd, 48)) return;
    for (const Choice& c : choices) {
        if (!ui_menu_item(ctx, ui_tr_text(c.label), {})) continue;
        (void)shell_run_command(wf, command, Json{{std::string(key), c.value}});
        // A click does not leave the loop: the remaining items are still laid out in this frame,
        // and control always reaches ui_popup_end.
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

// Read with the index that runs over kCapLabels, and that same index is cast to CapStyle for the
// preview. The three must keep one order, and this table needs at least as many entries as
// kCapLabels, or a row would send the wrong cap or read past the end.
constexpr std::string_view kCapSent[] = {"none",           "round",       "square",        "lineArrow",
                                         "triangleArrow", "reversedTriangle", "circleFilled", "diamondFilled"};
// Indexed by the numeric value of a vertex's mirroring, so the order must follow that enum;
// kMirrorSent has to stay in step with it.
constexpr std::string_view kMirrorLabels[] = {"No mirroring", "Mirror angle", "Mirror angle and length"};
constexpr std::string_view kMirrorSent[] = {"none", "angle", "angleAndLength"};

// The cap menu: "Same as layer", then each cap with its preview at the row's right end.
void cap_dropdown(WindowFrame wf, UiContext& ctx, std::string_view shown, float width) {
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(shown), width, {}, ui_tr_text("End point"));
    if (!ui_popup_below(ctx, dd, 48)) return;
    // Null stands for no cap of the vertex's own, the counterpart of the empty value that
    // choice_text shows as "Same as layer".
    if (ui_menu_item(ctx, ui_tr_text("Same as layer"), {})) {
        (void)shell_run_command(wf, "vector.edit.strokeCap", Json{{"cap", nullptr}});
        ui_popup_close(ctx);
    }
    const Tokens t = widget::tokens(ctx);
    for (std::size_t i = 0; i < std::size(kCapLabels); ++i) {
        const std::string_view label = ui_tr_text(kCapLabels[i]);
        // Room for the 8 pixel left inset, the label, and 88 pixels past it for the preview. A
        // label 60.4 wide gives 156.4, rounded up to 157. The zero-height Dummy below makes the
        // popup's content at least that wide, so a long label does not run into the glyph.
        const float need = std::ceil(widget::text_width(label, kMenuLabelSize) + 8 + 88);
        ImGui::Dummy(ImVec2(need, 0));
        UiMenuRowItem item;
        item.key = kCapSent[i];
        item.label = label;
        const UiMenuRow row = ui_menu_row(ctx, item);
        // The highlight goes down before the text and the glyph, since a later fill would cover
        // them. Both then take the same colour: white on the highlight, the normal text colour
        // otherwise.
        if (row.lit) widget::fill(row.rect, widget::kMenuBlue, 5);
        const UiColor c = row.lit ? kWhite : t.text;
        widget::text_mid(row.rect, row.rect.x0 + 8, label, kMenuLabelSize, c);
        stroke_cap_glyph(widget::painter(), row.rect, c, static_cast<CapStyle>(i), false);
        if (!row.clicked) continue;
        (void)shell_run_command(wf, "vector.edit.strokeCap", Json{{"cap", std::string(kCapSent[i])}});
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

// Returns an untranslated key, which the dropdowns translate. Mixed has to be tested first: fold
// clears the value when it finds a difference, so testing for an empty value first would show a
// mixed selection as "Same as layer". A set value is used directly as an index, so labels must
// cover the whole enum in its order.
template <class T>
std::string_view choice_text(const VecChoice<T>& c, std::span<const std::string_view> labels) {
    if (c.mixed) return "Mixed";
    if (!c.value) return "Same as layer";
    return labels[static_cast<std::size_t>(*c.value)];
}

void width_point_rows(WindowFrame wf, UiContext& ctx, const VectorPanelValues& v) {
    // Dereferenced without a test, so the caller must have seen that the index is set;
    // vector_points_panel shows a hint instead when it is empty.
    const std::uint64_t index = *v.width_point_index;
    const float w = v.field_width;
    ui_prop_row(ctx, ui_tr_text("Position"), ui_tr_text("Width"));
    {
        rows::ContentRow row;
        // The position along the stroke is kept as a fraction and shown as a percentage: 0.25
        // reads 25%.
        ui_point_edit_width_t(wf, "vector.edit.widthPoint",
                              point_edit_of(field(ctx, ui_id("wpt_t"), std::monostate{}, v.width_t * 100, "%", w)), index);
        row.next();
        // The scale is relative to the stroke weight, and the field shows the product: scale 1.5
        // on a weight of 4 reads 6.
        ui_point_edit_width(wf, "vector.edit.widthPoint",
                            point_edit_of(field(ctx, ui_id("wpt_w"), icon_lead(Icon::StrokeIcon, "Width"),
                                                v.width_scale * v.stroke_weight, {}, w)),
                            index);
    }
    ui_prop_row(ctx, ui_tr_text("Left side"), ui_tr_text("Right side"));
    rows::ContentRow row;
    // Both side factors already contain the scale and together make twice the scale, hence the
    // half. With scale 1.5, bias 0.2 and weight 4, the left side is 0.8 * 1.5 * 4 * 0.5 = 2.4 and
    // the right side 1.2 * 1.5 * 4 * 0.5 = 3.6, which add up to the 6 shown as the width.
    ui_point_edit_width_side(wf, "vector.edit.widthPoint",
                             point_edit_of(field(ctx, ui_id("wpt_side", "left"), icon_lead(Icon::StrokeIcon, "Left side width"),
                                                 v.left_side * v.stroke_weight * 0.5, {}, w)),
                             index, "left");
    row.next();
    ui_point_edit_width_side(wf, "vector.edit.widthPoint",
                             point_edit_of(field(ctx, ui_id("wpt_side", "right"),
                                                 icon_lead(Icon::StrokeIcon, "Right side width"),
                                                 v.right_side * v.stroke_weight * 0.5, {}, w)),
                             index, "right");
}

void point_rows(WindowFrame wf, UiContext& ctx, const VectorPanelValues& v) {
    const float w = v.field_width;
    ui_prop_row(ctx, ui_tr_text("Position"), std::nullopt);
    {
        rows::ContentRow row;
        // The position is the upper left corner of the selected points' extent, so with several
        // points X and Y may come from different ones. Without a position both fields are handed
        // an empty value.
        const std::optional<double> x = v.position ? std::optional(v.position->x) : std::nullopt;
        const std::optional<double> y = v.position ? std::optional(v.position->y) : std::nullopt;
        ui_point_edit_x(wf, "vector.edit.position", point_edit_of(field(ctx, ui_id("vpt_x"), FieldLabelText{"X"}, x, {}, w)));
        row.next();
        ui_point_edit_y(wf, "vector.edit.position", point_edit_of(field(ctx, ui_id("vpt_y"), FieldLabelText{"Y"}, y, {}, w)));
    }
    // Bounds may exist for a single point too, but a resize is offered from two points on.
    if (v.size && v.points.size() >= 2) {
        ui_prop_row(ctx, ui_tr_text("Dimensions"), std::nullopt);
        rows::ContentRow row;
        ui_point_edit_box_width(wf, "vector.edit.resize",
                                point_edit_of(field(ctx, ui_id("vpt_w"), FieldLabelText{"W"}, v.size->x, {}, w)));
        row.next();
        ui_point_edit_box_height(wf, "vector.edit.resize",
                                 point_edit_of(field(ctx, ui_id("vpt_h"), FieldLabelText{"H"}, v.size->y, {}, w)));
    }
    ui_prop_row(ctx, ui_tr_text("Corner radius"), std::nullopt);
    {
        rows::ContentRow row;
        ui_point_edit_radius(wf, "vector.edit.cornerRadius",
                             point_edit_of(field(ctx, ui_id("vpt_radius"), icon_lead(Icon::CornerRadius, "Corner radius"),
                                                 v.radius, {}, w)));
    }
    ui_prop_row(ctx, ui_tr_text("Mirroring"), std::nullopt);
    {
        rows::ContentRow row;
        std::vector<Choice> mirrors;
        for (std::size_t i = 0; i < 3; ++i) mirrors.push_back({kMirrorLabels[i], Json(std::string(kMirrorSent[i]))});
        // Unlike cap and join, mirroring has no layer-wide setting to fall back on, so an empty
        // value reads "Mixed" and not "Same as layer".
        const std::string_view shown =
            v.mirroring.mixed || !v.mirroring.value ? "Mixed" : kMirrorLabels[static_cast<std::size_t>(*v.mirroring.value)];
        ImGui::PushID("mirroring");
        // Spans both field columns and the 8 pixel gap between them: fields 100 wide give 208.
        choice_dropdown(wf, ctx, ui_tr_text("Mirroring"), shown, 2 * w + 8, "vector.edit.mirroring", "mode", mirrors);
        ImGui::PopID();
    }
    // The null entry comes first and clears the vertex's own join; the named joins follow, with
    // label and sent text taken from the same index.
    std::vector<Choice> joins{{"Same as layer", Json(nullptr)}};
    for (std::size_t i = 0; i < std::size(kJoinLabels); ++i)
        joins.push_back({kJoinLabels[i], Json(std::string(kJoinSent[i]))});
    // Lists the texts the cap dropdown can show, already translated, including the two that
    // choice_text returns outside the label table. join_texts does the same, but gets "Same as
    // layer" from the first entry of joins.
    std::vector<std::string_view> cap_texts{ui_tr_text("Same as layer"), ui_tr_text("Mixed")};
    for (std::string_view l : kCapLabels) cap_texts.push_back(ui_tr_text(l));
    std::vector<std::string_view> join_texts{ui_tr_text("Mixed")};
    for (const Choice& c : joins) join_texts.push_back(ui_tr_text(c.label));
    // Both draw callbacks capture locals by reference, joins among them, so the pair must be used
    // up before this function returns.
    const DropdownOfPair cap{ui_tr_text("End point"), cap_texts, [&](float width) {
                                 ImGui::PushID("cap");
                                 cap_dropdown(wf, ctx, choice_text(v.cap, kCapLabels), width);
                                 ImGui::PopID();
                             }};
    const DropdownOfPair join{ui_tr_text("Join|stroke"), join_texts, [&](float width) {
                                  ImGui::PushID("join");
                                  choice_dropdown(wf, ctx, ui_tr_text("Join|stroke"), choice_text(v.join, kJoinLabels),
                                                  width, "vector.edit.strokeJoin", "join", joins);
                                  ImGui::PopID();
                              }};
    dropdown_pair_rows(ctx, w, cap, join, true);
}

void hint(UiContext& ctx, std::string_view text) {
    // An empty item 16 wide, then SameLine with zero spacing, so the text starts exactly 16 pixels
    // in instead of 16 plus the style's item spacing.
    ImGui::Dummy(ImVec2(16, 0));
    ImGui::SameLine(0, 0);
    // Wrapped: a hint cut short would hide what it is about.
    (void)ui_wrapped_label(ui_tr_text(text), widget::tokens(ctx).text_secondary)(ctx);
}

}  // namespace

// Reads the document and session without changing them. The early returns hand back a partly
// filled result on purpose: the panel tells its cases apart by width_mode, width_point_index,
// vector_layer and points.
VectorPanelValues vector_panel_values(const Document& doc, const VectorEditSession& session, float available) {
    VectorPanelValues v;
    // Half of what is left after 72 pixels of margins, gap and trailing space: 272 available gives
    // 100. The floor keeps fields usable in a narrow panel, where 100 available would give 14 and
    // yields 40.
    v.field_width = std::max((available - 32 - 8 - 32) * 0.5f, 40.0f);
    v.width_mode = session.tool == static_cast<std::uint8_t>(VectorTool::width);
    const Node* n = doc_node(doc, session.node);
    if (v.width_mode) {
        if (!n || !n->stroke().width_profile || !session.width_point) return v;
        const auto& points = n->stroke().width_profile->points;
        // The session may still hold an index from before points were removed; one past the end is
        // treated as no selection.
        if (*session.width_point >= points.size()) return v;
        const WidthPoint& p = points[*session.width_point];
        v.width_point_index = *session.width_point;
        v.width_t = p.t;
        v.width_scale = p.scale;
        v.stroke_weight = n->stroke().weight;
        // A positive bias moves width from the left to the right. The two factors add up to twice
        // the scale whatever the bias is, which the rows rely on when they halve them.
        v.left_side = (1 - p.bias) * p.scale;
        v.right_side = (1 + p.bias) * p.scale;
        return v;
    }
    const auto* vec = n ? n->as<VectorKind>() : nullptr;
    if (!vec) return v;
    v.vector_layer = true;
    const VectorNetwork& net = vec->network;
    v.points = vec_points_of_selection(net, session.selected_vertices, session.selected_segments);
    // Infinity means no point seen yet. If the selection is empty or has no valid index, both
    // minima stay infinite and the finite test after the loop leaves the position empty.
    double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
    bool first = true;
    for (std::uint64_t i : v.points) {
        // A skipped index does not use up first, so the first vertex that exists is the one that
        // seeds the folded values.
        if (i >= net.vertices.size()) continue;
        const Vertex& vx = net.vertices[i];
        // The minimum is taken after the node's transform, not on the network's own coordinates,
        // so a rotated layer still gives the upper left of the points as placed. Points (0, 0) and
        // (10, 5) in a layer moved by (100, 20) give (100, 20).
        const Point p = n->transform.apply(Point{vx.x, vx.y});
        // The argument order matters for NaN: std::min returns its first argument when the
        // comparison is false, so a NaN coordinate leaves the running minimum alone.
        min_x = std::min(min_x, p.x);
        min_y = std::min(min_y, p.y);
        // After a mismatch the radius is empty and the test on v.radius stops later vertices from
        // filling it again.
        if (first) v.radius = vx.radius;
        else if (v.radius && !(*v.radius == vx.radius)) v.radius.reset();
        // Mirroring is worked out from the network for each vertex and wrapped in an optional, so
        // fold is given a set value here, while cap and join may be unset.
        fold(v.mirroring, first, std::optional(doc_vertex_mirroring(net, static_cast<std::size_t>(i))));
        fold(v.cap, first, vx.cap);
        fold(v.join, first, vx.join);
        first = false;
    }
    if (std::isfinite(min_x) && std::isfinite(min_y)) v.position = Point{min_x, min_y};
    if (auto b = vec_points_bounds(doc, session); b && std::isfinite(b->width) && std::isfinite(b->height))
        v.size = Point{b->width, b->height};
    return v;
}

void vector_points_panel(WindowFrame wf, UiContext& ctx, const Document& doc, const VectorEditSession& session) {
    const VectorPanelValues v = vector_panel_values(doc, session, ImGui::GetContentRegionAvail().x);
    // Tested before vector_layer, because the width tool returns from vector_panel_values without
    // setting that flag; the other order would hide this section.
    if (v.width_mode) {
        (void)ui_section_header(ctx, ui_tr_text("Width point"), {}, false);
        if (v.width_point_index) width_point_rows(wf, ctx, v);
        else hint(ctx, "Drag the stroke to add a width point");
        rows::space(8);
        return;
    }
    if (!v.vector_layer) return;
    (void)ui_section_header(ctx, v.points.size() < 2 ? ui_tr_text("Point") : ui_tr_text("Points"), {}, false);
    if (v.points.empty()) hint(ctx, "Select points to edit their position, radius and mirroring");
    else point_rows(wf, ctx, v);
    rows::space(8);
}

}  // namespace zelto::shell
