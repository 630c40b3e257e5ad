// The advanced stroke block (dash pattern, width profile and its flip, brush and its parameters, join
// with the miter angle, caps of open paths), its five option menus and the two previews they draw.
#include "zelto/ui/panels/right/design/stroke_style.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panels/right/design/list_rows.hpp"
#include "panels/right/design/paint/stroke_choices.hpp"
#include "widgets/common.hpp"
#include "zelto/curves/brush.hpp"
#include "zelto/curves/flatten.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "panels/right/design/paint/cap_glyph.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using stroke_choices::kCapLabels;
using stroke_choices::kJoinLabels;
using stroke_choices::kJoinSent;

using list_rows::Band;

// Read with the same index as kCapLabels and with the value of CapStyle itself, so the three must
// keep one order. A new cap also needs the 8 in stroke_cap_value and stroke_cap_label raised.
constexpr std::string_view kCapValues[] = {"None",          "Round",           "Square",       "LineArrow",
                                           "TriangleArrow", "ReversedTriangle", "CircleFilled", "DiamondFilled"};
// The order of the rows in the width profile menu.
constexpr WidthPreset kProfiles[] = {WidthPreset::uniform, WidthPreset::wedge,   WidthPreset::taper,
                                     WidthPreset::eye,     WidthPreset::rounded, WidthPreset::pinch};

// A menu row drawn with a picture at its right, in the look of the plain rows; the colour to paint in.
struct PreviewRow {
    // Carries the row's rectangle and its click, which the calling menu uses to place its picture
    // and to act on the choice.
    UiMenuRow row;
    UiColor colour;
};
// The caller draws its picture after this returns, on top of the highlight, in the returned colour
// so that it matches the label. `extra` is the width to reserve for that picture.
PreviewRow preview_row(UiContext& ctx, std::string_view key, std::string_view label, float extra) {
    const Tokens t = widget::tokens(ctx);
    // Has no height and only asks the popup for width. With an extra of 96 and a row of just that
    // width, the label ends 24 before the picture, which starts 72 from the right edge.
    ImGui::Dummy(ImVec2(std::ceil(widget::text_width(label, kMenuLabelSize) + 8 + extra), 0));
    UiMenuRowItem item;
    item.key = key;
    item.label = label;
    const UiMenuRow row = ui_menu_row(ctx, item);
    if (row.lit) widget::fill(row.rect, widget::kMenuBlue, 5);
    const UiColor c = row.lit ? kWhite : t.text;
    widget::text_mid(row.rect, row.rect.x0 + 8, label, kMenuLabelSize, c);
    return {row, c};
}

// A picture 64 wide and 10 high, centred in the row and ending 8 before its right edge.
UiRect picture_rect(UiRect row) {
    const float cy = (row.y0 + row.y1) / 2;
    return {row.x1 - 72, cy - 5, row.x1 - 8, cy + 5};
}

// The preview inside a dropdown: 56 × 10 ending 22 before its right edge.
UiRect dropdown_preview_rect(UiRect dd) {
    const float cy = (dd.y0 + dd.y1) / 2;
    return {dd.x1 - 78, cy - 5, dd.x1 - 22, cy + 5};
}

// Draws the dropdown, reports it as a combo box to accessibility and runs `menu` only while the
// popup is open. ui_popup_end belongs to a ui_popup_below that returned true, so it stays inside
// that branch. The result is returned because a caller may draw a preview into its rectangle.
template <class Menu>
UiResult dropdown(UiContext& ctx, std::string_view label, std::string_view text, float width, Menu&& menu) {
    const UiResult dd = ui_dropdown(ctx, text, width, {});
    ui_a11y_combo_box(ctx, dd.id, dd.rect, label, text, ui_popup_is_open(ctx, ui_popup_id(dd)));
    if (ui_popup_below(ctx, dd, 48)) {
        menu();
        ui_popup_end(ctx);
    }
    return dd;
}

// Draws one number field and returns what the user did to it as a FieldEdit. Callers pass that
// straight to the ui_node_set function of the property, so drawing and applying are one
// expression. The id has to differ from those of the other fields in the block.
FieldEdit plain_field(UiContext& ctx, std::string_view id, FieldLabel lead, std::optional<double> value,
                      std::string_view suffix, float width, double step) {
    const NumFieldOut out = ui_numeric_field(ctx, ui_id(id), lead, value, suffix, width, step, FieldNotBindable{},
                                             ui_tr_text("Mixed"));
    return field_edit_of(numeric_field_edit(out.edit));
}

// Goes by the layer kind alone: lines and vectors count. The empty selection is refused first
// because all_of is true for an empty range, and an id that finds no node makes the answer false.
bool all_open_paths(const Document& doc, std::span<const NodeId> ids) {
    if (ids.empty()) return false;
    return std::all_of(ids.begin(), ids.end(), [&](NodeId id) {
        const Node* n = doc_node(doc, id);
        return n && (n->is<LineKind>() || n->is<VectorKind>());
    });
}

// Spans of a nonzero fill of flattened contours, one scan line every half point.
void fill_nonzero(ImDrawList* d, const BezPath& flat, UiVec2 origin, UiRect clip, ImU32 colour) {
    // `dir` is +1 for an edge running down the screen and -1 for one running up. The edges are
    // collected with 0 and get their direction in one pass afterwards.
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    Point start{}, last{};
    bool open = false;
    // Joins the end of a contour to its start if they differ, so a contour without a ClosePath is
    // filled as well. Clearing `open` makes a repeated call do nothing, as when a MoveTo follows a
    // ClosePath.
    auto close = [&] {
        if (open && !(last == start)) edges.push_back({last.x, last.y, start.x, start.y, 0});
        open = false;
    };
    for (const PathEl& el : flat) {
        if (el.kind == PathElKind::MoveTo) {
            close();
            start = last = el.p[0];
            open = true;
        } else if (el.kind == PathElKind::ClosePath) {
            close();
        } else if (auto p = el.end_point()) {
            // Takes the straight chord to the element's end point, so a curve would lose its shape
            // here. The path has to be flattened before it is passed in.
            edges.push_back({last.x, last.y, p->x, p->y, 0});
            last = *p;
        }
    }
    // The last contour has no MoveTo after it that would close it.
    close();
    // Horizontal edges get -1 too, which has no effect because no scan line ever hits them.
    for (Edge& e : edges) e.dir = e.y1 > e.y0 ? 1 : -1;
    std::vector<std::pair<double, int>> hits;
    for (float y = clip.y0; y < clip.y1; y += 0.5f) {
        // Samples the middle of the half-point strip, and subtracts the origin to get from screen
        // to path coordinates.
        const double sy = static_cast<double>(y + 0.25f - origin.y);
        hits.clear();
        for (const Edge& e : edges) {
            const double lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
            // The lower bound counts and the upper does not, so a vertex shared by two edges
            // running the same way gives one hit, not two. A horizontal edge has an empty range,
            // which also keeps the division below from seeing zero.
            if (!(sy >= lo && sy < hi)) continue;
            // Interpolates x along the edge: from (0, 0) to (4, 8), a scan line at 2 crosses at x
            // = 1.
            hits.emplace_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
        }
        // The winding sum below runs from left to right and needs the hits in order of x.
        std::sort(hits.begin(), hits.end());
        // Hits at 0, 2, 5 and 8 with directions +1, +1, -1, -1 give windings 1, 2 and 1 for the
        // three gaps, so 0 to 8 is filled, overlap included. With +1, -1, +1, -1 the middle gap
        // has winding 0 and stays empty.
        int wind = 0;
        for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
            wind += hits[i].second;
            if (wind == 0) continue;
            const float a = std::max(clip.x0, origin.x + static_cast<float>(hits[i].first));
            const float b = std::min(clip.x1, origin.x + static_cast<float>(hits[i + 1].first));
            if (b > a) d->AddRectFilled(ImVec2(a, y), ImVec2(b, y + 0.5f), colour);
        }
    }
}

}  // namespace

// The rest of the block reads an empty result as "Mixed". The lambda returns a reference, so
// looking at a layer's stroke doesn't copy it.
std::optional<StrokeProps> stroke_common(const Document& doc, std::span<const NodeId> ids) {
    return list_rows::shared_value(doc, ids, [](const Node& n) -> const auto& { return n.stroke(); });
}

// The angle is 2·asin(1 / limit) in degrees, rounded by ui_round2: a limit of 4 gives about 28.96.
// The clamp keeps 1 / l within what asin accepts; limits of 1 or less, and ones that are not
// finite, give 180.
double stroke_miter_angle(double miter_limit) {
    const double l = std::isfinite(miter_limit) ? std::clamp(miter_limit, 1.0, 100.0) : 1.0;
    return ui_round2(2 * std::asin(1 / l) * 180 / std::numbers::pi);
}

// Mirrors the profile along the path and swaps its two sides. A point without bias is written as
// [t, scale], one with bias as [t, side, side]: t 0.25, scale 1 and bias 0.5 become [0.75, 0.5,
// 1.5].
Json stroke_flipped_points(std::span<const WidthPoint> points) {
    Json out = Json::array();
    // Walking backwards keeps the mirrored positions ascending: points at 0, 0.25 and 1 come out
    // as 0, 0.75 and 1.
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        const double t = 1 - it->t;
        if (it->bias == 0)
            out.push_back(Json::array({ui_json_number(t), ui_json_number(it->scale)}));
        else
            out.push_back(Json::array({ui_json_number(t), ui_json_number((1 - it->bias) * it->scale),
                                       ui_json_number((1 + it->bias) * it->scale)}));
    }
    return out;
}

// Returns untranslated text, which the settings block passes through ui_tr_text. A profile without
// points counts as uniform, the same as no profile at all.
std::string_view stroke_profile_text(const std::optional<StrokeProps>& common) {
    if (!common) return "Mixed";
    if (!common->width_profile || common->width_profile->points.empty()) return "Uniform";
    if (auto p = doc_width_match_preset(common->width_profile->points)) return doc_width_preset_label(*p);
    return "Custom";
}

// A brush whose preset id is not found reads "None" as well, although the stroke has a brush set.
std::string_view stroke_brush_text(const std::optional<StrokeProps>& common) {
    if (!common) return "Mixed";
    if (!common->brush) return "None";
    if (auto p = path_brush_preset_by_id(common->brush->preset)) return p->label;
    return "None";
}

// True only if there is a shared stroke and it has a brush. The settings block relies on that when
// it dereferences both for the parameter rows.
bool stroke_brush_scattered(const std::optional<StrokeProps>& common) {
    if (!common || !common->brush) return false;
    const auto p = path_brush_preset_by_id(common->brush->preset);
    return p && p->scattered;
}

// Dash and gap are both four times the weight, so a weight of 2 gives [8, 8]. Solid is the empty
// array, matching the test for a dash in the settings block.
Json stroke_dash_value(bool dash, double w) {
    if (!dash) return Json::array();
    const Json v = ui_json_number(4 * w);
    return Json::array({v, v});
}

// The remainder keeps a value outside the enum within the table: 9 would read entry 1.
std::string_view stroke_cap_value(CapStyle cap) { return kCapValues[static_cast<std::size_t>(cap) % 8]; }
std::string_view stroke_cap_label(CapStyle cap) { return kCapLabels[static_cast<std::size_t>(cap) % 8]; }
std::string_view stroke_join_label(LineJoin join) { return kJoinLabels[static_cast<std::size_t>(join) % 3]; }

// `w` is the stroke weight that the dash lengths are derived from.
void stroke_dash_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, double w) {
    for (const bool dash : {false, true}) {
        // As in the other menus, the rows are all drawn on each frame and only a clicked one gets
        // past the `continue` to change the layers and close the popup.
        if (!ui_menu_item(ctx, ui_tr_text(dash ? "Dash" : "Solid"), {})) continue;
        ui_set_node_props(wf, ids, Json{{"dashes", stroke_dash_value(dash, w)}});
        ui_popup_close(ctx);
    }
}

// The label and the value sent share one index, so kJoinLabels and kJoinSent must stay in step.
void stroke_join_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids) {
    for (std::size_t i = 0; i < std::size(kJoinLabels); ++i) {
        if (!ui_menu_item(ctx, ui_tr_text(kJoinLabels[i]), {})) continue;
        ui_set_node_props(wf, ids, Json{{"strokeJoin", std::string(kJoinSent[i])}});
        ui_popup_close(ctx);
    }
}

// `key` is the property that gets written, and comparing it with "startCap" also tells the glyph
// which end of the line to show. Another key would be drawn as an end cap.
void stroke_cap_menu(WindowFrame wf, UiContext& ctx, std::string_view key, std::span<const NodeId> ids) {
    const bool start = key == "startCap";
    for (std::size_t i = 0; i < std::size(kCapLabels); ++i) {
        const PreviewRow r = preview_row(ctx, kCapValues[i], ui_tr_text(kCapLabels[i]), 88);
        // Drawn after preview_row, which has already painted the highlight that would otherwise
        // cover the glyph.
        stroke_cap_glyph(widget::painter(), r.row.rect, r.colour, static_cast<CapStyle>(i), start);
        if (!r.row.clicked) continue;
        Json props = Json::object();
        props[std::string(key)] = std::string(kCapValues[i]);
        ui_set_node_props(wf, ids, std::move(props));
        ui_popup_close(ctx);
    }
}

void width_profile_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids) {
    for (const WidthPreset p : kProfiles) {
        const PreviewRow r = preview_row(ctx, doc_width_preset_name(p), ui_tr_text(doc_width_preset_label(p)), 96);
        const auto points = doc_width_preset(p);
        // A local that only has to live through the preview call below, which takes its address. A
        // preset without points passes null instead and gets the plain band.
        const WidthProfile profile{points.value_or(std::vector<WidthPoint>{})};
        width_profile_preview(widget::painter(), picture_rect(r.row.rect), points ? &profile : nullptr, r.colour);
        if (!r.row.clicked) continue;
        (void)shell_run_command(wf, "stroke.widthProfile",
                                Json{{"ids", node_ids_json(ids)}, {"preset", std::string(doc_width_preset_name(p))}});
        ui_popup_close(ctx);
    }
}

void brush_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids) {
    // "None" is no preset of its own: it runs the same command with a null preset.
    if (ui_menu_item(ctx, ui_tr_text("None"), {})) {
        (void)shell_run_command(wf, "stroke.brush", Json{{"ids", node_ids_json(ids)}, {"preset", nullptr}});
        ui_popup_close(ctx);
    }
    for (const BrushPreset& p : brush_presets()) {
        const PreviewRow r = preview_row(ctx, p.id, ui_tr_text(p.label), 96);
        ui_brush_preview(widget::painter(), picture_rect(r.row.rect), p.id, r.colour);
        if (!r.row.clicked) continue;
        (void)shell_run_command(wf, "stroke.brush", Json{{"ids", node_ids_json(ids)}, {"preset", std::string(p.id)}});
        ui_popup_close(ctx);
    }
}

// Reads the shared stroke once and builds the rows from it. When the layers differ, the dropdowns
// say "Mixed" and the rows that need a value (dash and gap, brush parameters, miter angle) are
// left out. The menus still work then, and a choice goes to all the ids.
void stroke_style_settings(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const std::optional<StrokeProps> common = stroke_common(doc, ids);
    const float avail = ImGui::GetContentRegionAvail().x;
    // With 240 available, `inner` is 208 and `half` is 100, so two halves leave 40 for the space
    // around them.
    const float inner = avail - 32, half = (avail - 40) / 2;
    const UiColor muted = widget::tokens(ctx).icon_secondary;
    // Also guards the reads of common->dashes below, which need a shared stroke and at least one
    // entry.
    const bool has_dash = common && !common->dashes.empty();

    // Dash pattern, then its dash and gap.
    ui_prop_row(ctx, ui_tr_text("Stroke style"), std::nullopt);
    {
        Band row;
        // The weight for a new dash pattern is at least 1, so a weight of 0.25 gives dashes of 4,
        // not 1. Mixed strokes use 1 as well.
        const double w = common && std::isfinite(common->weight) ? std::max(common->weight, 1.0) : 1.0;
        (void)dropdown(ctx, ui_tr_text("Stroke style"), ui_tr_text(has_dash ? "Dash" : "Solid"), half, [&] { stroke_dash_menu(wf, ctx, ids, w); });
    }
    if (has_dash) {
        const double dash = common->dashes[0];
        // A pattern with one entry uses it for the gap too: [6] shows as dash 6 and gap 6.
        const double gap = common->dashes.size() > 1 ? common->dashes[1] : dash;
        ui_prop_row(ctx, ui_tr_text("Dash"), ui_tr_text("Gap"));
        Band row;
        // Each of the two fields passes on the other's current value, since dash and gap are
        // stored together in one list.
        ui_node_set_dash(wf, ids, gap, plain_field(ctx, "stroke_dash", FieldLabelHidden{std::string(ui_tr_text("Dash"))}, dash, {}, half, 1));
        row.next();
        ui_node_set_dash_gap(wf, ids, dash, plain_field(ctx, "stroke_gap", FieldLabelHidden{std::string(ui_tr_text("Gap"))}, gap, {}, half, 1));
    }

    // Width profile with its preview and flip.
    ui_prop_row(ctx, ui_tr_text("Width profile"), std::nullopt);
    {
        Band row;
        const UiResult dd =
            dropdown(ctx, ui_tr_text("Width profile"), ui_tr_text(stroke_profile_text(common)), inner - 32, [&] { width_profile_menu(wf, ctx, ids); });
        // The preview is painted after the dropdown, into its rectangle. Mixed strokes get none,
        // as there is no single profile to draw.
        if (common) {
            const WidthProfile* p =
                common->width_profile && !common->width_profile->points.empty() ? &*common->width_profile : nullptr;
            width_profile_preview(widget::painter(), dropdown_preview_rect(dd.rect), p, muted);
        }
        row.next();
        // The button is drawn in any case, but a click does nothing unless the layers share a
        // profile with points. The flipped points are sent as explicit points, not as a preset
        // name.
        if (ui_icon_button(ctx, Icon::FlipH, 24, false, ui_tr_text("Flip width profile")).clicked && common &&
            common->width_profile && !common->width_profile->points.empty())
            (void)shell_run_command(wf, "stroke.widthProfile",
                                    Json{{"ids", node_ids_json(ids)},
                                         {"points", stroke_flipped_points(common->width_profile->points)}});
    }

    // Brush, with its parameters for scattered presets.
    ui_prop_row(ctx, ui_tr_text("Brush"), std::nullopt);
    {
        Band row;
        const std::string_view text = ui_tr_text(stroke_brush_text(common));
        const UiResult dd = ui_dropdown(ctx, text, inner, {});
        ui_a11y_combo_box(ctx, dd.id, dd.rect, ui_tr_text("Brush"), text, ui_popup_is_open(ctx, ui_popup_id(dd)));
        if (ui_popup_below(ctx, dd, 48)) {
            brush_menu(wf, ctx, ids);
            ui_popup_end(ctx);
        }
        if (common && common->brush)
            ui_brush_preview(widget::painter(), dropdown_preview_rect(dd.rect), common->brush->preset, muted);
    }
    if (stroke_brush_scattered(common)) {
        // Refers into `common`, which lives until the end of the function. Each setter below
        // receives the whole brush beside its edit, not just the one parameter.
        const Brush& b = *common->brush;
        ui_prop_row(ctx, ui_tr_text("Spacing"), ui_tr_text("Scatter"));
        {
            Band row;
            ui_node_set_brush_spacing(wf, ids, b,
                                      plain_field(ctx, "brush_spacing", FieldLabelIcon{Icon::Gap, std::string(ui_tr_text("Brush spacing"))},
                                                  b.spacing, "×", half, 0.1));
            row.next();
            ui_node_set_brush_scatter(wf, ids, b,
                                      plain_field(ctx, "brush_scatter", FieldLabelIcon{Icon::Dots, std::string(ui_tr_text("Brush scatter"))},
                                                  b.scatter, "×", half, 0.1));
        }
        ui_prop_row(ctx, ui_tr_text("Size jitter"), ui_tr_text("Rotation jitter"));
        {
            Band row;
            // Both jitters are stored as fractions and shown in percent, so 0.25 appears as 25.
            ui_node_set_brush_size_jitter(
                wf, ids, b,
                plain_field(ctx, "brush_size_jitter", FieldLabelIcon{Icon::Scale, std::string(ui_tr_text("Brush size jitter"))},
                            b.size_jitter * 100, "%", half, 1));
            row.next();
            ui_node_set_brush_rotation_jitter(
                wf, ids, b,
                plain_field(ctx, "brush_rotation_jitter",
                            FieldLabelIcon{Icon::Rotate, std::string(ui_tr_text("Brush rotation jitter"))},
                            b.rotation_jitter * 100, "%", half, 1));
        }
    }

    // Join, with the miter angle for the miter join.
    const bool miter = common && common->join == LineJoin::Miter;
    // The label of the second column and the field under it depend on the same flag, so they
    // appear and vanish together.
    ui_prop_row(ctx, ui_tr_text("Join|stroke"),
                miter ? std::optional<std::string_view>(ui_tr_text("Miter angle")) : std::nullopt);
    {
        Band row;
        const std::string_view join = common ? stroke_join_label(common->join) : std::string_view("Mixed");
        (void)dropdown(ctx, ui_tr_text("Join|stroke"), ui_tr_text(join), half, [&] { stroke_join_menu(wf, ctx, ids); });
        if (miter) {
            row.next();
            // Shown and edited as an angle, although the stroke stores a miter limit;
            // stroke_miter_angle derives the shown value.
            ui_node_set_number(wf, ids, "miterAngle",
                               plain_field(ctx, "stroke_miter", FieldLabelHidden{std::string(ui_tr_text("Miter angle"))}, stroke_miter_angle(common->miter_limit),
                                           "°", half, 1));
        }
    }

    // Caps, for open paths only.
    if (all_open_paths(doc, ids)) {
        ui_prop_row(ctx, ui_tr_text("Start point"), ui_tr_text("End point"));
        Band row;
        // Start comes first so that it falls under the left label.
        for (const bool start : {true, false}) {
            if (!start) row.next();
            const std::string_view text =
                common ? stroke_cap_label(start ? common->cap_start : common->cap_end) : std::string_view("Mixed");
            // Both dropdowns can show the same cap at the same width; the pushed id keeps them and
            // their popups apart.
            ImGui::PushID(start ? "start_cap" : "end_cap");
            (void)dropdown(ctx, ui_tr_text(start ? "Start point" : "End point"), ui_tr_text(text), half,
                           [&] { stroke_cap_menu(wf, ctx, start ? "startCap" : "endCap", ids); });
            ImGui::PopID();
        }
    }
    ImGui::Dummy(ImVec2(1, 4));
}

// Samples the profile at 41 evenly spaced positions and returns two points for each, upper edge
// then lower edge. width_profile_preview depends on this alternation to split them again.
std::vector<UiVec2> width_profile_band(UiRect rect, const WidthProfile* profile) {
    std::vector<WidthPoint> points;
    // Points with a value that is not finite are dropped. If none remain, the result is the plain
    // band, as with no profile.
    if (profile)
        for (const WidthPoint& p : profile->points)
            if (std::isfinite(p.t) && std::isfinite(p.scale) && std::isfinite(p.bias)) points.push_back(p);
    // The widest side of any point becomes the full half height: if that is 1.6, a side of 0.8 is
    // drawn at half of it. The small floor prevents a division by zero when all the scales are 0.
    double norm = 1;
    if (!points.empty()) {
        norm = 1e-6;
        for (const WidthPoint& p : points) norm = std::max({norm, (1 + p.bias) * p.scale, (1 - p.bias) * p.scale});
    }
    const float h = (rect.y1 - rect.y0) / 2, cy = (rect.y0 + rect.y1) / 2;
    // Turns a share of the half height into points, with at least 0.5 so that a width of zero
    // still shows as a thin line. The inner max keeps the clamp's bounds in order when the
    // rectangle is less than 1 high.
    auto half_of = [&](double f) {
        const double v = std::isfinite(f) ? static_cast<double>(h) * f : 0.0;
        return static_cast<float>(std::clamp(v, 0.5, std::max(0.5, static_cast<double>(h))));
    };
    std::vector<UiVec2> out;
    out.reserve(82);
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        // Without points each side takes half of the half height, so a rectangle 10 high shows a
        // band 5 high.
        double l = 0.5, r = 0.5;
        if (!points.empty()) {
            const auto [a, b] = doc_width_at(points, t);
            l = a / norm;
            r = b / norm;
        }
        const float x = rect.x0 + static_cast<float>(t) * (rect.x1 - rect.x0);
        out.push_back({x, cy - half_of(l)});
        out.push_back({x, cy + half_of(r)});
    }
    return out;
}

// Fills the band as quads between neighbouring samples, 40 for the 41 positions, then traces both
// edges with a line.
void width_profile_preview(ImDrawList* painter, UiRect rect, const WidthProfile* profile, UiColor colour) {
    if (!painter) return;
    const std::vector<UiVec2> band = width_profile_band(rect, profile);
    const ImU32 c = ui_color_to_toolkit(colour);
    std::vector<ImVec2> top, bottom;
    for (std::size_t j = 0; j + 1 < band.size(); j += 2) {
        top.emplace_back(band[j].x, band[j].y);
        bottom.emplace_back(band[j + 1].x, band[j + 1].y);
    }
    // The corners run round the quad, along the top and back along the bottom, so that its sides
    // don't cross.
    for (std::size_t j = 0; j + 1 < top.size(); ++j) painter->AddQuadFilled(top[j], top[j + 1], bottom[j + 1], bottom[j], c);
    const float line = colour.a == 0 && colour.r == 0 && colour.g == 0 && colour.b == 0 ? 0.0f : 0.75f;
    painter->AddPolyline(top.data(), static_cast<int>(top.size()), c, 0, line);
    painter->AddPolyline(bottom.data(), static_cast<int>(bottom.size()), c, 0, line);
}

// Builds the outline of a straight stroke as long as the rectangle is wide and as heavy as it is
// high, then fills it. An empty rectangle or a preset that yields no outline draws nothing.
void ui_brush_preview(ImDrawList* painter, UiRect rect, std::string_view preset, UiColor colour) {
    if (!painter || rect.x1 <= rect.x0 || rect.y1 <= rect.y0) return;
    BezPath path;
    path.move_to({0, 0});
    path.line_to({static_cast<double>(rect.x1 - rect.x0), 0});
    StrokeProps style;
    style.weight = static_cast<double>(rect.y1 - rect.y0);
    style.miter_limit = 4;
    Brush brush;
    brush.preset = std::string(preset);
    const auto outline = path_brush_outline(path, style.weight, style, brush);
    if (!outline || outline->empty()) return;
    // The path was laid along y = 0, so its origin goes to the left edge at mid height. Flattening
    // comes first because fill_nonzero follows straight segments only; the rectangle also serves
    // as the clip for parts of the brush that reach beyond it.
    fill_nonzero(painter, flatten_path(*outline, 0.25), {rect.x0, (rect.y0 + rect.y1) / 2}, rect,
                 ui_color_to_toolkit(colour));
}

}  // namespace zelto::shell
