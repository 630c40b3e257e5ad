/*
 * Records a freehand stroke and turns it into a vector layer on release. The press starts a new
 * `drag::Pencil`, moves append samples to it, and the release filters them, simplifies the path,
 * maps it into its parent's coordinates and runs `node.create`. Points and pressures are parallel
 * lists and must grow together; the pen overlay mirrors the points while the drag lasts.
 */
#include "zelto/engine/tools/pencil.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/codec/layout_codec.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/simplify.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "areas/tools/draw/page_container.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

constexpr std::size_t kProfilePairs = 32;


// The first field tells a device that reports no pressure from one that reports a pressure of 0.
drag::PencilPressure pressure_of(const PointerEvent& ev) {
    return ev.pressure ? drag::PencilPressure{1, *ev.pressure} : drag::PencilPressure{0, 0};
}

Json number_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(); }

// At most 32 [t, width factor] pairs along the raw stroke; none when its length is not positive.
std::optional<Json> width_profile(const std::vector<Point>& pts, const std::vector<drag::PencilPressure>& pressures) {
    // Needs at least one point, since `cum.back()` is read; a single point has zero length and
    // returns before `pairs - 1` could divide by zero.
    const std::size_t n = pts.size();
    std::vector<double> cum(n, 0.0);
    for (std::size_t k = 1; k < n; ++k) cum[k] = cum[k - 1] + distance(pts[k], pts[k - 1]);
    const double total = cum.back();
    if (!(total > 0) || !std::isfinite(total)) return std::nullopt;
    auto pressure = [&](std::size_t k) -> double {
        const drag::PencilPressure& p = pressures[k];
        // A sample without pressure counts as 0.5, which doubles to the neutral width factor 1.
        return p.present ? std::clamp(static_cast<double>(p.pressure), 0.0, 1.0) : 0.5;
    };
    const std::size_t pairs = std::min(n, kProfilePairs);
    Json out = Json::array();
    for (std::size_t i = 0; i < pairs; ++i) {
        // Pairs are spaced evenly by length along the stroke, not by sample, so slow, dense
        // stretches get no extra weight.
        const double t = static_cast<double>(i) / static_cast<double>(pairs - 1);
        const double s = t * total;
        std::size_t d = static_cast<std::size_t>(std::lower_bound(cum.begin(), cum.end(), s) - cum.begin());
        // Rounding can put `s` just past the total, where the search returns the end; the last
        // sample is used then.
        d = std::min(d, n - 1);
        double q = pressure(d);
        // Pressure is interpolated between the samples around `s`. With lengths 0, 10, 30 and
        // pressures 0.2, 0.6, 1.0, the middle pair has s = 15 and q = 0.6 + 5/20 * 0.4 = 0.7, so
        // the width factor is 1.4. The guard avoids dividing by a zero-length step.
        if (d > 0 && cum[d - 1] < cum[d])
            q = pressure(d - 1) + (s - cum[d - 1]) / (cum[d] - cum[d - 1]) * (pressure(d) - pressure(d - 1));
        // The floor keeps a stroke visible where the pressure falls to 0.
        const double w = std::clamp(2 * q, 0.1, 2.0);
        Json pair = Json::array();
        pair.push_back(number_or_null(t));
        pair.push_back(number_or_null(w));
        out.push_back(std::move(pair));
    }
    return out;
}

}  // namespace

void tool_pencil_press(Engine& e, const PointerEvent& ev) {
    drag::Pencil stroke;
    engine_tools(e).overlay.pen.clear();
    // A press point that is not finite is no sample; the stroke starts at the first finite move.
    if (is_finite({ev.x, ev.y})) {
        stroke.points.push_back({ev.x, ev.y});
        stroke.pressures.push_back(pressure_of(ev));
        engine_tools(e).overlay.pen.push_back({ev.x, ev.y});
    }
    engine_tools(e).drag = std::move(stroke);
}

void tool_pencil_move(Engine& e, DocTab* tab, drag::Pencil& stroke, const PointerEvent& ev) {
    const Point p{ev.x, ev.y};
    // The floor keeps the division below finite when the zoom is zero or negative.
    const double z = std::max(ev.zoom, 1e-6);
    // Moves of half a screen pixel or less are dropped: at zoom 2 that is 0.25 page units.
    if (is_finite(p) && (stroke.points.empty() || distance(p, stroke.points.back()) > 0.5 / z)) {
        stroke.points.push_back(p);
        stroke.pressures.push_back(pressure_of(ev));
        // The overlay follows the stroke one sample at a time, so a long stroke costs no copy.
        std::vector<Point>& shown = engine_tools(e).overlay.pen;
        // An overlay exactly one sample behind takes the new point; in any other state it is
        // rebuilt from the whole stroke.
        if (shown.size() + 1 == stroke.points.size()) shown.push_back(p);
        else shown = stroke.points;
    }
    if (tab) ++tab->revision;
}

CmdStatus tool_pencil_release(Engine& e, DocTab* tab, drag::Pencil stroke) {
    engine_tools(e).overlay.pen.clear();
    // Padding for a record whose lists disagree: a missing pressure reads as none.
    stroke.pressures.resize(stroke.points.size());
    // Only finite samples make a stroke, whoever recorded them.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < stroke.points.size(); ++k)
        if (is_finite(stroke.points[k])) {
            stroke.points[kept] = stroke.points[k];
            stroke.pressures[kept] = stroke.pressures[k];
            ++kept;
        }
    stroke.points.resize(kept);
    stroke.pressures.resize(kept);
    // A plain click leaves fewer than two samples, which makes no layer and is not an error.
    if (stroke.points.size() < 2) return {};
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;

    BezPath polyline;
    polyline.move_to(stroke.points[0]);
    for (std::size_t k = 1; k < stroke.points.size(); ++k) polyline.line_to(stroke.points[k]);
    BezPath smooth = simplify_path(polyline, SimplifyOptions{0.75, 0.001});
    if (smooth.elements().empty()) return std::unexpected(CmdError::message("the stroke has invalid coordinates"));

    // The first sample alone decides the parent, so a stroke that runs out of a frame still
    // belongs to it.
    const NodeId parent = tool_page_container_at(doc, tab->page, stroke.points[0]);
    const auto to_parent = doc_node_world_transform(doc, parent).inverse();
    if (!to_parent) return std::unexpected(CmdError::message("can't draw into a container scaled to nothing"));
    // Simplifying happened in page units; only the finished curve is moved into the parent's
    // space.
    smooth.apply_affine(*to_parent);
    // Coordinates that overflow make no layer.
    std::string data = geom_path_is_valid(smooth) ? path_to_svg(smooth) : std::string();
    if (data.empty()) return std::unexpected(CmdError::message("the stroke has invalid coordinates"));

    Json props = Json::object();
    props["fills"] = Json::array();
    Json strokes = Json::array();
    strokes.push_back(Json("#000000"));
    props["strokes"] = std::move(strokes);
    props["strokeWeight"] = Json(std::uint64_t{2});
    props["strokeCap"] = Json("round");
    props["strokeJoin"] = Json("round");
    props["strokeAlign"] = Json("center");
    const bool pressed =
        std::any_of(stroke.pressures.begin(), stroke.pressures.end(), [](const drag::PencilPressure& p) { return p.present; });
    // The profile is built from the kept samples rather than the simplified curve. With no
    // pressure reported at all it is left out, and the stroke keeps its plain weight.
    if (pressed)
        if (auto profile = width_profile(stroke.points, stroke.pressures)) props["widthProfile"] = std::move(*profile);
    if (e.tools().pencil_brush) props["brush"] = json_ser_brush_e(*e.tools().pencil_brush);

    Json args = Json::object();
    args["type"] = Json("vector");
    args["path"] = Json(std::move(data));
    args["closed"] = Json(false);
    args["parent"] = Json(static_cast<std::uint64_t>(parent));
    args["name"] = Json("Vector");
    args["props"] = std::move(props);
    const TabId on = tab->id;  // the command may move the tab in the engine's list
    auto made = e.execute(on, "node.create", args);
    if (!made) return std::unexpected(made.error());
    // The tab is looked up again by id, since the old pointer may no longer be valid after the
    // command.
    if (DocTab* t = e.tab_by_id(on)) ++t->revision;
    return {};
}

}  // namespace zelto
