// The parameters only some shapes have: the arc of ellipses, the point count of polygons and stars and
// the inner ratio of stars.
#include <imgui.h>

#include <cmath>
#include <vector>

#include "panels/right/rows.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design_tab.hpp"
#include "zelto/ui/panels/right/field_edit.hpp"
#include "zelto/ui/shell/state.hpp"
#include "zelto/ui/standins/design.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

// The value when every entry is within 1e-9 of the first, else none.
std::optional<double> common(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    // Each value is compared with the first, not with its neighbour, so small steps cannot add up.
    // The negated test also turns a NaN into "none", even when it is the single entry.
    for (double v : values)
        if (!(std::abs(v - values[0]) < 1e-9)) return std::nullopt;
    return values[0];
}

// Turns radians into the degrees the field shows, with two decimals. fmod keeps the sign of its
// input, so a negative angle needs 360 added: -pi/2 becomes -90 and then 270.
double start_degrees(double radians) {
    const double s = radians * 57.29577951308232;
    double m = std::fmod(s, 360.0);
    if (m < 0) m += 360;
    return std::round(m * 100) / 100;
}

// A relative entry over "Mixed" applies to each layer's own value, in the field's unit.
void arc_field(UiState& ui, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e) {
    // Each branch hands over the property key, a writer from the field's unit to the stored
    // command value, and a reader giving one layer's current value in the field's unit. The reader
    // has to use the same conversion as arc_values, or a relative entry would start from another
    // number than the one shown. Layers that are not ellipses read as none.
    if (key == "arcStart") {
        ui_node_field_run(ui, ids,
                          {key, [](double v) { return ui_json_number(v); },
                           [](const Document&, const Node& n) -> std::optional<double> {
                               const auto* el = n.as<EllipseKind>();
                               if (!el) return std::nullopt;
                               return start_degrees(el->start);
                           }},
                          e);
    } else if (key == "arcSweep") {
        // The field works in percent of a full turn, the command in degrees and the node in
        // radians. An entry of 50 is sent as 50 * 3.6 = 180, and a stored sweep of pi reads back
        // as 50. Negative percentages down to -100 are kept.
        ui_node_field_run(ui, ids,
                          {key, [](double v) { return ui_json_number(ui_clamp_keep_nan(v, -100, 100) * 3.6); },
                           [](const Document&, const Node& n) -> std::optional<double> {
                               const auto* el = n.as<EllipseKind>();
                               if (!el) return std::nullopt;
                               return std::round(el->sweep / 6.283185307179586 * 100 * 100) / 100;
                           }},
                          e);
    } else {
        // Any other key lands here; the caller passes "arcInner". The percentage becomes a
        // fraction that stops at 0.99, so an entry of 100 is sent as 0.99 and one of 40 as 0.4.
        ui_node_field_run(ui, ids,
                          {key, [](double v) { return ui_json_number(ui_clamp_keep_nan(v / 100, 0, 0.99)); },
                           [](const Document&, const Node& n) -> std::optional<double> {
                               const auto* el = n.as<EllipseKind>();
                               if (!el) return std::nullopt;
                               return std::round(el->inner * 100 * 100) / 100;
                           }},
                          e);
    }
}

// Rounds before clamping, so the command gets a whole number from 3 to 120: 5.4 is sent as 5, and
// 1 as 3. Polygons and stars keep their count in different kinds, so the reader tries both.
void count_field(UiState& ui, std::span<const NodeId> ids, const NumericFieldEdit& e) {
    ui_node_field_run(ui, ids,
                      {"pointCount", [](double v) { return ui_json_number(ui_clamp_keep_nan(std::round(v), 3, 120)); },
                       [](const Document&, const Node& n) -> std::optional<double> {
                           if (const auto* p = n.as<PolygonKind>()) return p->count;
                           if (const auto* s = n.as<StarKind>()) return s->count;
                           return std::nullopt;
                       }},
                      e);
}

// The fraction sent lies between 0.001 and 1. The lower limit is 0.1 %, the smallest step the
// reader's single decimal can show: a stored 0.3819 reads as 38.2.
void ratio_field(UiState& ui, std::span<const NodeId> ids, const NumericFieldEdit& e) {
    ui_node_field_run(ui, ids,
                      {"innerRadius", [](double v) { return ui_json_number(ui_clamp_keep_nan(v / 100, 0.001, 1)); },
                       [](const Document&, const Node& n) -> std::optional<double> {
                           if (const auto* s = n.as<StarKind>()) return std::round(s->inner_ratio * 1000) / 10;
                           return std::nullopt;
                       }},
                      e);
}

NumericFieldEdit field(UiState& ui, UiContext& ctx, UiId id, bool variable, std::optional<double> value, float w,
                       Icon icon, std::string_view name, std::string_view suffix) {
    const std::string_view mixed = ui_tr_text("Mixed");
    const FieldLabel lead = FieldLabelIcon{icon, std::string(ui_tr_text(name))};
    const NumFieldOut out = variable ? var_number_field_stand_in(ui, ctx, id, value, w, mixed, lead, suffix)
                                     : ui_numeric_field(ctx, id, lead, value, suffix, w, 1, FieldNotBindable{}, mixed);
    return numeric_field_edit(out.edit);
}

}  // namespace

// Gives values only for a selection made up of ellipses. Missing nodes and other kinds are skipped
// in the loop, which leaves fewer starts than ids and so fails the size test below. Values are
// converted and rounded before they are compared, so layers that would show the same number do not
// count as mixed.
std::optional<ArcValues> arc_values(const Document& doc, std::span<const NodeId> ids) {
    std::vector<double> starts, sweeps, ratios;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        const auto* el = n ? n->as<EllipseKind>() : nullptr;
        if (!el) continue;
        starts.push_back(start_degrees(el->start));
        sweeps.push_back(std::round(el->sweep / 6.283185307179586 * 100 * 100) / 100);
        ratios.push_back(std::round(el->inner * 100 * 100) / 100);
    }
    // The empty check is needed as well, since with no ids both sizes are 0 and would match.
    if (starts.size() != ids.size() || ids.empty()) return std::nullopt;
    return ArcValues{common(starts), common(sweeps), common(ratios)};
}

// Accepts polygons and stars mixed together. Each matching layer adds one count, while ratios come
// from stars alone, so comparing the list sizes with the ids tells whether all layers fit and
// whether all are stars.
std::optional<PolygonValues> polygon_values(const Document& doc, std::span<const NodeId> ids) {
    std::vector<std::uint32_t> counts;
    std::vector<double> ratios;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (const auto* p = n->as<PolygonKind>()) counts.push_back(p->count);
        if (const auto* s = n->as<StarKind>()) {
            counts.push_back(s->count);
            ratios.push_back(std::round(s->inner_ratio * 1000) / 10);
        }
    }
    if (counts.size() != ids.size() || ids.empty()) return std::nullopt;
    PolygonValues out;
    // The size test above guarantees a first entry. One differing count clears the result: 5, 5, 6
    // gives none, which the field shows as "Mixed".
    out.count = counts[0];
    for (std::uint32_t c : counts)
        if (c != counts[0]) out.count.reset();
    out.ratio = common(ratios);
    out.all_stars = ratios.size() == ids.size();
    return out;
}

// Returns whether it drew anything. The arc is tried first; a selection that mixes ellipses with
// polygons or stars fits neither reading and gets no rows.
bool shape_param_rows(UiState& ui, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    if (auto arc = arc_values(doc, ids)) {
        (void)ui_section_header(ctx, ui_tr_text("Arc"), {}, false);
        const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
        ui_prop_row(ctx, ui_tr_text("Start"), ui_tr_text("Sweep"));
        {
            rows::ContentRow row;
            // The inner call draws the field before arc_field runs, so the widget takes its place
            // in the row first and its edit is applied straight after.
            arc_field(ui, ids, "arcStart",
                      field(ui, ctx, ui_id("arc", "arcStart"), true, arc->start, w, Icon::ArcStart, "Arc start", "°"));
            row.next();
            arc_field(ui, ids, "arcSweep",
                      field(ui, ctx, ui_id("arc", "arcSweep"), true, arc->sweep, w, Icon::ArcSweep, "Arc sweep", "%"));
        }
        ui_prop_row(ctx, ui_tr_text("Ratio"), std::nullopt);
        {
            rows::ContentRow row;
            arc_field(ui, ids, "arcInner",
                      field(ui, ctx, ui_id("arc", "arcInner"), true, arc->ratio, w, Icon::ArcRatio, "Arc ratio", "%"));
        }
        rows::space(8);
        return true;
    }
    const auto poly = polygon_values(doc, ids);
    if (!poly) return false;
    (void)ui_section_header(ctx, poly->all_stars ? ui_tr_text("Star") : ui_tr_text("Polygon"), {}, false);
    const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
    ui_prop_row(ctx, ui_tr_text("Count"),
                poly->all_stars ? std::optional<std::string_view>(ui_tr_text("Ratio")) : std::nullopt);
    {
        rows::ContentRow row;
        // Widens the whole number for the field and passes on a missing count as missing, so that
        // a mixed count is not shown as 0.
        const std::optional<double> count =
            poly->count ? std::optional<double>(static_cast<double>(*poly->count)) : std::nullopt;
        count_field(ui, ids, field(ui, ctx, ui_id("pts_count"), false, count, w, Icon::Polygon, "Count", {}));
        if (poly->all_stars) {
            row.next();
            ratio_field(ui, ids, field(ui, ctx, ui_id("pts_ratio"), false, poly->ratio, w, Icon::Star, "Ratio", "%"));
        }
    }
    rows::space(8);
    return true;
}

}  // namespace zelto::shell
