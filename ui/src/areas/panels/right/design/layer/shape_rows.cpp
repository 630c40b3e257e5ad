// The parameters only some shapes have: the arc of ellipses, the point count of polygons and stars and
// the inner ratio of stars.
#include <imgui.h>

#include <cmath>
#include <vector>

#include "panels/right/design/rows.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// The value when every entry is within 1e-9 of the first, else none.
std::optional<double> common(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    for (double v : values)
        if (!(std::abs(v - values[0]) < 1e-9)) return std::nullopt;
    return values[0];
}

// The values the fields show: the start in degrees (0..360), the sweep in percent of a turn, the
// ratios in percent.
double start_degrees(double radians) {
    const double s = radians * 57.29577951308232;
    double m = std::fmod(s, 360.0);
    if (m < 0) m += 360;
    return std::round(m * 100) / 100;
}
double sweep_percent(double radians) { return std::round(radians / 6.283185307179586 * 100 * 100) / 100; }
double arc_ratio_percent(double inner) { return std::round(inner * 100 * 100) / 100; }
double star_ratio_percent(double inner_ratio) { return std::round(inner_ratio * 1000) / 10; }

using Base = std::optional<double> (*)(const Document&, const Node&);

// An ellipse's arc value as its field shows it; none for other layers.
template <double (*Shown)(const EllipseKind&)>
std::optional<double> arc_base(const Document&, const Node& n) {
    const auto* el = n.as<EllipseKind>();
    if (!el) return std::nullopt;
    return Shown(*el);
}
double shown_start(const EllipseKind& el) { return start_degrees(el.start); }
double shown_sweep(const EllipseKind& el) { return sweep_percent(el.sweep); }
double shown_ratio(const EllipseKind& el) { return arc_ratio_percent(el.inner); }

// A relative entry over "Mixed" applies to each layer's own value, in the field's unit.
void arc_field(WindowFrame wf, std::span<const NodeId> ids, std::string_view key, const NumericFieldEdit& e) {
    if (key == "arcStart")
        ui_node_field_run(wf, ids, {key, ui_json_number, arc_base<shown_start>}, e);
    else if (key == "arcSweep")
        ui_node_field_run(wf, ids, {key, ui_write_arc_sweep, arc_base<shown_sweep>}, e);
    else
        ui_node_field_run(wf, ids, {key, ui_write_arc_ratio, arc_base<shown_ratio>}, e);
}

void count_field(WindowFrame wf, std::span<const NodeId> ids, const NumericFieldEdit& e) {
    const Base count = [](const Document&, const Node& n) -> std::optional<double> {
        if (const auto* p = n.as<PolygonKind>()) return p->count;
        if (const auto* s = n.as<StarKind>()) return s->count;
        return std::nullopt;
    };
    ui_node_field_run(wf, ids, {"pointCount", ui_write_point_count, count}, e);
}

void ratio_field(WindowFrame wf, std::span<const NodeId> ids, const NumericFieldEdit& e) {
    const Base ratio = [](const Document&, const Node& n) -> std::optional<double> {
        if (const auto* s = n.as<StarKind>()) return star_ratio_percent(s->inner_ratio);
        return std::nullopt;
    };
    ui_node_field_run(wf, ids, {"innerRadius", ui_write_inner_ratio, ratio}, e);
}

// `key` empty: a field no variable can drive.
NumericFieldEdit field(WindowFrame wf, UiContext& ctx, UiId id, std::span<const NodeId> ids, std::string_view key,
                       std::optional<double> value, float w, Icon icon, std::string_view name,
                       std::string_view suffix) {
    const std::string_view mixed = ui_tr_text("Mixed");
    const FieldLabel lead = FieldLabelIcon{icon, std::string(ui_tr_text(name))};
    const NumFieldOut out = !key.empty() ? var_number_field(wf, ctx, id, ids, key, value, w, mixed, lead, suffix)
                                         : ui_numeric_field(ctx, id, lead, value, suffix, w, 1, FieldNotBindable{}, mixed);
    return numeric_field_edit(out.edit);
}

}  // namespace

std::optional<ArcValues> arc_values(const Document& doc, std::span<const NodeId> ids) {
    std::vector<double> starts, sweeps, ratios;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        const auto* el = n ? n->as<EllipseKind>() : nullptr;
        if (!el) continue;
        starts.push_back(shown_start(*el));
        sweeps.push_back(shown_sweep(*el));
        ratios.push_back(shown_ratio(*el));
    }
    if (starts.size() != ids.size() || ids.empty()) return std::nullopt;
    return ArcValues{common(starts), common(sweeps), common(ratios)};
}

std::optional<PolygonValues> polygon_values(const Document& doc, std::span<const NodeId> ids) {
    std::vector<std::uint32_t> counts;
    std::vector<double> ratios;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (const auto* p = n->as<PolygonKind>()) counts.push_back(p->count);
        if (const auto* s = n->as<StarKind>()) {
            counts.push_back(s->count);
            ratios.push_back(star_ratio_percent(s->inner_ratio));
        }
    }
    if (counts.size() != ids.size() || ids.empty()) return std::nullopt;
    PolygonValues out;
    out.count = counts[0];
    for (std::uint32_t c : counts)
        if (c != counts[0]) out.count.reset();
    out.ratio = common(ratios);
    out.all_stars = ratios.size() == ids.size();
    return out;
}

bool shape_param_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    if (auto arc = arc_values(doc, ids)) {
        (void)ui_section_header(ctx, ui_tr_text("Arc"), {}, false);
        const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
        ui_prop_row(ctx, ui_tr_text("Start"), ui_tr_text("Sweep"));
        {
            rows::ContentRow row;
            arc_field(wf, ids, "arcStart",
                      field(wf, ctx, ui_id("arc", "arcStart"), ids, "arcStart", arc->start, w, Icon::ArcStart, "Arc start", "°"));
            row.next();
            arc_field(wf, ids, "arcSweep",
                      field(wf, ctx, ui_id("arc", "arcSweep"), ids, "arcSweep", arc->sweep, w, Icon::ArcSweep, "Arc sweep", "%"));
        }
        ui_prop_row(ctx, ui_tr_text("Ratio"), std::nullopt);
        {
            rows::ContentRow row;
            arc_field(wf, ids, "arcInner",
                      field(wf, ctx, ui_id("arc", "arcInner"), ids, "arcInner", arc->ratio, w, Icon::ArcRatio, "Arc ratio", "%"));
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
        const std::optional<double> count =
            poly->count ? std::optional<double>(static_cast<double>(*poly->count)) : std::nullopt;
        count_field(wf, ids, field(wf, ctx, ui_id("pts_count"), ids, {}, count, w, Icon::Polygon, "Count", {}));
        if (poly->all_stars) {
            row.next();
            ratio_field(wf, ids, field(wf, ctx, ui_id("pts_ratio"), ids, {}, poly->ratio, w, Icon::Star, "Ratio", "%"));
        }
    }
    rows::space(8);
    return true;
}

}  // namespace zelto::shell
