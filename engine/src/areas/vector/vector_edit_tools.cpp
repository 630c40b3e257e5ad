// The pen and the eraser of vector edit mode as commands on the active layer.
#include <algorithm>
#include <cmath>

#include "vector_edit.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/hit_test.hpp"
#include "areas/vector/paint_area.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/tool_ops.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Most brush points one erase takes, and most points of one paint drag.
constexpr std::size_t kErasePointsMax = 10'000;
constexpr std::size_t kPaintPointsMax = 10'000;

Json vertex_or_null(std::optional<std::uint64_t> v) { return v ? Json(*v) : Json(nullptr); }

// A transform without an inverse yields a NaN point instead of an error, so what uses the result
// has to cope with NaN.
Point page_to_local(const Affine& w, Point p) {
    const auto inv = w.inverse();
    return inv ? inv->apply(p) : Point{NAN, NAN};
}

}  // namespace

// Runs one pen click in stages: find what lies under the page point, let vec_pen_click decide on
// an action, apply that action to the network, refit the layer, then store the anchor for the next
// click. The answer names the vertex reached, or null.
CmdResult cmd_vec_pen(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "vector.edit.pen";
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    auto x = cmd_arg_number(kCmd, args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number(kCmd, args, "y");
    if (!y) return std::unexpected(y.error());
    const double dx = cmd_arg_number_opt(args, "dx").value_or(0);
    const double dy = cmd_arg_number_opt(args, "dy").value_or(0);

    const Document& doc = *ctx.tab->document;
    const VecHit hit = vec_hit_test(doc, *s, {*x, *y}, 6);
    // The hit test takes the page point itself, while vec_pen_click gets the same point in the
    // layer's coordinates.
    const Point local = page_to_local(doc_node_world_transform(doc, s->node), {*x, *y});
    // A hit that is neither a vertex nor a segment leaves this as it is, and the click counts as
    // one on empty space.
    PenTarget target = PenTargetNone{};
    if (const auto* v = std::get_if<VecHitVertex>(&hit)) target = PenTargetVertex{v->vertex};
    else if (const auto* g = std::get_if<VecHitSegment>(&hit)) target = PenTargetSegment{g->segment, g->t};
    const PenAction action = vec_pen_click(ctx.tab, vec_session_pen(*s), target, local.x, local.y, false);
    // Nothing is left to change in the network, so this returns before the writable document is
    // asked for. The anchor is read from the live session because the snapshot `s` was taken
    // before the click.
    if (std::holds_alternative<PenHandled>(action)) {
        const auto& now = ctx.tab->vector_edit;
        return Json{{"vertex", vertex_or_null(now ? now->anchor : std::nullopt)}};
    }

    std::optional<Point> drag;
    // The drag is a page offset made local. One of 1e-9 or less, or one that is not finite, counts
    // as a plain click and leaves no handle.
    if (const Point d = vec_page_offset_to_local(doc, s->node, dx, dy); is_finite(d) && length(d) > 1e-9) drag = d;
    std::optional<Point> out_handle;
    // This is the handle stored with the anchor before this click; the new drag is saved further
    // down and takes this role at the next click.
    if (s->anchor_handle) out_handle = Point{s->anchor_handle->first, s->anchor_handle->second};

    Document& wdoc = doc_mut(*ctx.tab);
    auto net = vec_network_mut(wdoc, s->node);
    if (!net) return std::unexpected(net.error());
    // `v` is meaningful only when `ok` is true, which is why each later use of it is guarded by
    // that flag.
    const auto [ok, v] = vec_pen_step(**net, action, out_handle, drag);
    if (auto fit = vec_fit_box_to_network(wdoc, s->node); !fit) return std::unexpected(fit.error());
    // A new point keeps the path open along its drag; reaching a point or a segment ends it.
    const bool open = ok && std::holds_alternative<PenAddPoint>(action);
    std::optional<std::pair<double, double>> handle;
    if (drag) handle = std::pair{drag->x, drag->y};
    // A failed step ends the path too: `open` is false and the anchor is empty.
    if (auto set = vec_pen_set_anchor(ctx.tab, !open, ok ? std::optional(v) : std::nullopt, handle); !set)
        return std::unexpected(set.error());
    return Json{{"vertex", vertex_or_null(ok ? std::optional(v) : std::nullopt)}};
}

CmdResult cmd_vec_erase(const CmdCtx& ctx, const Json& args) {
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    DocTab* tab = ctx.tab;
    const Affine w = doc_node_world_transform(*tab->document, s->node);
    // The square root of the determinant is the layer's mean scale, used to bring the page radius
    // into local units. With a = d = 2 the scale is 2 and a radius of 8 becomes 4. The lower limit
    // keeps the division below from hitting zero in a layer flattened to nothing.
    const double scale = std::max(std::sqrt(std::abs(w.a() * w.d() - w.b() * w.c())), 1e-9);
    // The test below is written as a negation so that NaN, which fails every comparison, is
    // refused as well.
    const double given = cmd_arg_number_opt(args, "radius").value_or(8);
    // No disc erases nothing: a radius of zero or below is a caller's slip, not a stroke.
    if (!(given > 0)) return std::unexpected(cmd_error("vector.edit.erase", "`radius` must be above 0"));
    // The limit applies to the page radius, before the scale is divided out.
    const double radius = std::min(given, 100000.0) / scale;
    // Points that are no list erased nothing, with success; none given is a stroke of no points.
    const Json* listed = cmd_arg_value_opt(args, "points");
    if (listed && !listed->is_array())
        return std::unexpected(cmd_error("vector.edit.erase", "`points` must be a list of [x, y] page points"));
    std::vector<Point> points = listed ? cmd_json_point_list(*listed) : std::vector<Point>();
    // Points beyond the limit are dropped without an error; the first ones are kept.
    if (points.size() > kErasePointsMax) points.resize(kErasePointsMax);

    Document& doc = doc_mut(*tab);
    auto net = vec_network_mut(doc, s->node);
    if (!net) return std::unexpected(net.error());
    // `w` was read before the network changes, so all points are converted with the transform the
    // caller saw.
    for (Point& p : points) p = page_to_local(w, p);
    const bool changed = vec_erase_discs(**net, points, radius);
    if (auto fit = vec_fit_box_to_network(doc, s->node); !fit) return std::unexpected(fit.error());
    // Erasing can renumber or remove points and segments, so kept indexes might name other ones.
    // The selection is emptied even when nothing was erased.
    tab->vector_edit->selected_vertices.clear();
    tab->vector_edit->selected_segments.clear();
    // Raised directly here because the session was changed in place, and also when `changed` is
    // false.
    ++tab->revision;
    return Json{{"changed", changed}};
}

CmdResult cmd_vec_paint(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "vector.edit.paint";
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    std::vector<Point> points;
    if (const Json* listed = cmd_arg_value_opt(args, "points"); listed && listed->is_array()) {
        // The limit counts list entries, not accepted points, so malformed entries use it up as
        // well.
        for (std::size_t i = 0; i < listed->size() && i < kPaintPointsMax; ++i) {
            const Json& p = (*listed)[i];
            // A malformed entry is skipped and the rest still counts: [3] is dropped, while [3, 4,
            // 5] gives the point (3, 4).
            if (!p.is_array() || p.size() < 2) continue;
            const auto x = cmd_json_number(p[0]), y = cmd_json_number(p[1]);
            if (x && y) points.push_back({*x, *y});
        }
    } else {
        // Without a list, `x` and `y` are both required and form a drag of a single point. A
        // `points` value that is no array also ends up here.
        auto x = cmd_arg_number(kCmd, args, "x");
        if (!x) return std::unexpected(x.error());
        auto y = cmd_arg_number(kCmd, args, "y");
        if (!y) return std::unexpected(y.error());
        points.push_back({*x, *y});
    }
    DocTab* tab = ctx.tab;
    const Affine w = doc_node_world_transform(*tab->document, s->node);
    // The points arrive in page coordinates and must be local before vec_paint_area sees them.
    for (Point& p : points) p = page_to_local(w, p);
    auto filled = vec_paint_area(doc_mut(*tab), s->node, points);
    if (!filled) return std::unexpected(filled.error());
    return Json{{"filled", *filled}};
}

}  // namespace zelto
