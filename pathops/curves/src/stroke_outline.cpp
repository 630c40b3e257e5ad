/*
 * Turns a stroked path into the filled outline that draws it. The node-level entry sets the width
 * from weight and alignment, then a dispatcher chooses between the per-vertex network route, the
 * brush, the width profile and the plain stroke. Inside and outside strokes are drawn double wide
 * and clipped to the shape; strokes without an interior get arrow-like marks at their open ends
 * instead. Outline and marks go by the same test for using the network, so both follow the same
 * caps. Per-side borders are built apart from all this, as plain rectangles.
 */
#include "zelto/curves/stroke_outline.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/boolean.hpp"
#include "zelto/curves/brush.hpp"
#include "zelto/curves/dash.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/width_outline.hpp"

namespace zelto {
namespace {

bool usable_weight(double w) { return w > 0 && std::isfinite(w); }

// std::clamp would hand NaN straight back, so it is replaced by 1 first. Infinity becomes 100.
double clamped_miter(double limit) { return std::isnan(limit) ? 1.0 : std::clamp(limit, 1.0, 100.0); }

// Goes by the numeric value of the enumerators, so reordering CapStyle would change which caps get
// marks. There is no upper bound here; path_cap_decoration checks that itself.
bool is_decorated(CapStyle cap) { return static_cast<std::uint8_t>(cap) >= 3; }

bool network_has_own_marks(const StrokeNetwork& net) {
    for (const auto& v : net.vertices)
        if (v.cap || v.join) return true;
    return false;
}

// The per-vertex route handles no dashes, width profile or brush, so having one of them turns it
// off, and the vertices' own caps and joins are then ignored.
bool uses_network(const StrokeNetwork* net, const StrokeProps& style) {
    return net && network_has_own_marks(*net) && style.dashes.empty() &&
           (!style.width_profile || style.width_profile->points.empty()) && !style.brush;
}

// Number of segment ends at each vertex.
std::vector<std::uint32_t> degree_table(const StrokeNetwork& net) {
    std::vector<std::uint32_t> deg(net.vertices.size(), 0);
    for (const auto& s : net.segments) {
        if (s.a < deg.size()) ++deg[s.a];
        if (s.b < deg.size()) ++deg[s.b];
    }
    return deg;
}

// True where exactly two segment ends meet and the vertex has its own join. The range test must
// come first, because it guards both lookups.
bool is_split_vertex(const StrokeNetwork& net, const std::vector<std::uint32_t>& deg, std::uint32_t v) {
    return v < net.vertices.size() && deg[v] == 2 && net.vertices[v].join.has_value();
}

std::optional<CapStyle> own_cap(const StrokeNetwork& net, std::uint32_t v) {
    return v < net.vertices.size() ? net.vertices[v].cap : std::nullopt;
}

// Direction leaving vertex v along segment s (which touches v at end `at_a` or b).
std::optional<Point> leaving_direction(const StrokeNetwork& net, const StrokeNetSegment& s, bool at_a) {
    const std::uint32_t here = at_a ? s.a : s.b;
    const std::uint32_t there = at_a ? s.b : s.a;
    if (here >= net.vertices.size() || there >= net.vertices.size()) return std::nullopt;
    const Point p = net.vertices[here].position;
    const Point q = net.vertices[there].position;
    Point d = (at_a ? s.ta : s.tb);
    // Handles are offsets from their own vertex, so the far one is made absolute before p is taken
    // off. With p (0,0), q (10,0), no near handle and a far handle of (-4,3), the direction is
    // (6,3) before scaling. The chord decides only if that vanishes too.
    if (!(length(d) > 1e-9)) d = q + (at_a ? s.tb : s.ta) - p;
    if (!(length(d) > 1e-9)) d = q - p;
    const double len = length(d);
    if (!(len > 1e-9) || !std::isfinite(len)) return std::nullopt;
    return d * (1 / len);
}

StrokeParams base_params(const StrokeProps& style, double width) {
    StrokeParams sp;
    sp.width = width;
    sp.join = style.join;
    sp.miter_limit = clamped_miter(style.miter_limit);
    sp.tolerance = kStrokeTolerance;
    return sp;
}

BezPath network_outline(const StrokeNetwork& net, const StrokeProps& style, double width) {
    BezPath out;
    const auto deg = degree_table(net);
    for (const StrokeChain& chain : net.chains) {
        if (!geom_path_is_valid(chain.path)) continue;
        StrokeParams sp = base_params(style, width);
        auto cap_for = [&](std::uint32_t v, CapStyle fallback) {
            // A round or square cap would reach past the vertex and show around the patch's join,
            // so chains stop flat here, even if the vertex has its own cap.
            if (is_split_vertex(net, deg, v)) return LineCap::Butt;
            return cap_style_line_cap(own_cap(net, v).value_or(fallback));
        };
        sp.start_cap = cap_for(chain.start, style.cap_start);
        sp.end_cap = cap_for(chain.end, style.cap_end);
        out.append(stroke_expand(chain.path, sp));
    }
    // Chains end at split vertices: a short patch there carries the vertex's own join.
    const double arm = std::max(0.05 * width, 0.2);
    for (std::uint32_t v = 0; v < net.vertices.size(); ++v) {
        if (!is_split_vertex(net, deg, v)) continue;
        std::vector<Point> dirs;
        bool ok = true;
        std::size_t ends = 0;
        for (const auto& s : net.segments) {
            // Both ends are tested for each segment, so a loop on v gives two directions from one
            // segment.
            for (bool at_a : {true, false}) {
                if ((at_a ? s.a : s.b) != v) continue;
                ++ends;
                if (auto d = leaving_direction(net, s, at_a)) dirs.push_back(*d);
                else ok = false;
            }
        }
        if (ends != 2 || !ok || dirs.size() != 2) continue;
        const Point h = net.vertices[v].position;
        BezPath patch;
        // Each arm is a twentieth of the width but at least 0.2: 0.5 for width 10, 0.2 for width
        // 2. It only has to give the join its direction.
        patch.move_to(h + dirs[0] * arm);
        patch.line_to(h);
        patch.line_to(h + dirs[1] * arm);
        if (!geom_path_is_valid(patch)) continue;
        StrokeParams sp = base_params(style, width);
        sp.join = *net.vertices[v].join;
        out.append(stroke_expand(patch, sp));
    }
    return out;
}

// Whether the first (or last) subpath of the path ends with a close-path: it has no open end.
bool end_is_closed(const BezPath& path, bool at_end) {
    // The end is judged by the last element alone, the start by whichever comes first after
    // element 0, a close or a new move-to. For M L Z M L the start is closed and the end is open.
    const auto& els = path.elements();
    if (els.empty()) return false;
    if (at_end) return els.back().kind == PathElKind::ClosePath;
    for (std::size_t i = 1; i < els.size(); ++i) {
        if (els[i].kind == PathElKind::ClosePath) return true;
        if (els[i].kind == PathElKind::MoveTo) return false;
    }
    return false;
}

void append_decoration(BezPath& out, const BezPath& path, CapStyle cap, double weight, bool at_end) {
    // A closed subpath has no end to mark, whatever its caps.
    if (!is_decorated(cap) || end_is_closed(path, at_end)) return;
    if (auto d = path_cap_decoration(path, cap, weight, at_end)) out.append(*d);
}

// The tip and outward direction at one end, passing over segments without a direction there.
std::optional<std::pair<Point, Point>> end_frame(const std::vector<PathSeg>& segs, bool at_end) {
    auto dir = [&](const PathSeg& s) -> Point {
        const Point a = s.p[0];
        const Point e = s.end();
        switch (s.kind) {
            case PathSegKind::Line: return at_end ? e - a : a - e;
            case PathSegKind::Quad: return at_end ? (e - s.p[1]) * 2 : (a - s.p[1]) * 2;
            case PathSegKind::Cubic: {
                // Tangent at the end; a handle pulled onto its end point gives no tangent there,
                // so fall back to the other handle, then to the chord.
                const Point near = at_end ? s.p[2] : s.p[1];
                const Point far = at_end ? s.p[1] : s.p[2];
                const Point tip = at_end ? e : a;
                Point v = (tip - near) * 3;
                if (!(length(v) >= 1e-9)) v = tip - far;
                if (!(length(v) >= 1e-9)) v = tip - (at_end ? a : e);
                return v;
            }
        }
        return {};
    };
    const std::size_t n = segs.size();
    for (std::size_t k = 0; k < n; ++k) {
        const PathSeg& s = segs[at_end ? n - 1 - k : k];
        const Point v = dir(s);
        if (length(v) >= 1e-12) return std::make_pair(at_end ? s.end() : s.p[0], v);
        // A segment that does go somewhere but has no direction ends the search, since using the
        // next one would put the mark away from the path's end.
        if (!(s.start() == s.end())) break;  // only repeated points are passed over
    }
    return std::nullopt;
}

void push_polygon(BezPath& out, std::initializer_list<Point> pts) {
    bool first = true;
    for (Point p : pts) {
        if (first) out.move_to(p); else out.line_to(p);
        first = false;
    }
    out.close_path();
}

}  // namespace

// Decorated caps are reduced to a plain line cap here and their marks are left out, so
// path_cap_decoration can stroke its own arrow through this function without recursion.
BezPath path_stroke_to_outline(const BezPath& path, double width, const StrokeProps& style) {
    if (!usable_weight(width) || !geom_path_is_valid(path)) return {};
    StrokeParams sp = base_params(style, width);
    sp.start_cap = cap_style_line_cap(style.cap_start);
    sp.end_cap = cap_style_line_cap(style.cap_end);
    if (auto pattern = path_dash_pattern(style.dashes)) sp.dashes = std::move(*pattern);
    sp.dash_offset = 0;
    return stroke_expand(path, sp);
}

BezPath path_stroke_dispatch(const StrokeNetwork* network, const BezPath& path, const StrokeProps& style,
                             double width) {
    if (!usable_weight(width)) return {};
    if (uses_network(network, style)) return network_outline(*network, style, width);
    std::optional<BezPath> out;
    if (style.brush) {
        out = path_brush_outline(path, width, style, *style.brush);
    } else if (style.width_profile && !style.width_profile->points.empty()) {
        out = path_width_outline(path, width, style, style.width_profile->points);
    }
    // An absurd width can push a generator's points past the finite range: such an outline
    // is no outline.
    if (out && out->is_finite()) return std::move(*out);
    // Reached when no generator applied, when one gave nothing, or when its points were not
    // finite.
    BezPath plain = path_stroke_to_outline(path, width, style);
    if (!plain.is_finite()) return {};
    return plain;
}

std::optional<BezPath> stroke_clip_to_shape(const BezPath& outline, const BezPath& shape, StrokeAlignment align) {
    switch (align) {
        case StrokeAlignment::Inside: return path_boolean_op(outline, shape, PathOp::Intersection);
        case StrokeAlignment::Outside: return path_boolean_op(outline, shape, PathOp::Difference);
        case StrokeAlignment::Center: break;
    }
    return outline;
}

BezPath path_node_stroke_outline(const BezPath& path, const StrokeProps& style, bool has_interior,
                                 const StrokeNetwork* network) {
    const double w = style.weight;
    if (!usable_weight(w)) return {};
    const StrokeNetwork* net = uses_network(network, style) ? network : nullptr;
    if (has_interior) {
        if (style.align == StrokeAlignment::Center) return path_stroke_dispatch(net, path, style, w);
        // A centred stroke puts half its width on each side, so weight 4 is drawn 8 wide and the
        // clip leaves 4 on the wanted side. If clipping gives none, the doubled outline is
        // returned whole.
        BezPath doubled = path_stroke_dispatch(net, path, style, 2 * w);
        if (auto clipped = stroke_clip_to_shape(doubled, path, style.align)) return std::move(*clipped);
        return doubled;
    }
    BezPath out = path_stroke_dispatch(net, path, style, w);
    if (!net) {
        append_decoration(out, path, style.cap_start, w, false);
        append_decoration(out, path, style.cap_end, w, true);
        return out;
    }
    const auto deg = degree_table(*net);
    const std::size_t n = net->chains.size();
    for (std::size_t i = 0; i < n; ++i) {
        const StrokeChain& chain = net->chains[i];
        if (chain.closed) continue;
        // A cap set on a vertex applies at each open chain end there, but the style's caps go only
        // to the start of the first chain and the end of the last: with three chains, cap_end can
        // mark only index 2. Split vertices get no mark, matching the flat ends from
        // network_outline.
        auto cap_for = [&](std::uint32_t v, CapStyle fallback, bool applies) {
            if (is_split_vertex(*net, deg, v)) return CapStyle::None;
            if (auto own = own_cap(*net, v)) return *own;
            return applies ? fallback : CapStyle::None;
        };
        append_decoration(out, chain.path, cap_for(chain.start, style.cap_start, i == 0), w, false);
        append_decoration(out, chain.path, cap_for(chain.end, style.cap_end, i + 1 == n), w, true);
    }
    return out;
}

BezPath path_per_side_stroke_rects(double width, double height, const std::array<double, 4>& sides,
                                   StrokeAlignment align) {
    if (!std::isfinite(width) || !std::isfinite(height)) return {};
    auto side = [](double v) { return usable_weight(v) ? v : 0.0; };
    const double t = side(sides[0]), r = side(sides[1]), b = side(sides[2]), l = side(sides[3]);
    // f is the share of a side's weight outside the box and g the share inside: for center
    // alignment, weight 4 puts 2 on each side of the edge.
    const double f = align == StrokeAlignment::Inside ? 0.0 : align == StrokeAlignment::Outside ? 1.0 : 0.5;
    const double g = 1 - f;
    const double W = width, H = height;
    BezPath out;
    auto rect = [&](double x0, double y0, double x1, double y1) {
        push_polygon(out, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    // Top and bottom include the corners, and left and right fill only the span between them, so a
    // corner is not drawn twice. For a 100 by 50 box with all sides 4 and center alignment, the
    // top spans (-2,-2) to (102,2) and the left (-2,2) to (2,48).
    if (t > 0) rect(-f * l, -f * t, W + f * r, g * t);
    if (b > 0) rect(-f * l, H - g * b, W + f * r, H + f * b);
    if (l > 0) rect(-f * l, g * t, g * l, H - g * b);
    if (r > 0) rect(W - g * r, g * t, W + f * r, H - g * b);
    return out;
}

std::optional<BezPath> path_cap_decoration(const BezPath& path, CapStyle cap, double weight, bool at_end) {
    if (!is_decorated(cap) || static_cast<std::uint8_t>(cap) > 7) return std::nullopt;
    if (!std::isfinite(weight) || !geom_path_is_valid(path)) return std::nullopt;
    const auto segs = path.segments();
    if (segs.empty()) return std::nullopt;
    const auto frame = end_frame(segs, at_end);
    if (!frame) return std::nullopt;
    const Point u = frame->first;
    Point v = frame->second;
    v = v * (1 / length(v));
    if (!is_finite(u) || !is_finite(v)) return std::nullopt;
    const Point n{-v.y, v.x};
    const double w = weight;
    // Length of the mark: 6 for weight 1, where the floor applies, and 12 for weight 4. The floor
    // keeps marks on thin strokes visible. j below lies this far behind the end point.
    const double h = std::max(3 * w, 6.0);
    const Point j = u - v * h;
    const double k = 0.6 * h;
    BezPath out;
    switch (cap) {
        case CapStyle::LineArrow: {
            BezPath arrow;
            arrow.move_to(j + n * (0.7 * h));
            arrow.line_to(u);
            arrow.line_to(j - n * (0.7 * h));
            StrokeProps st;
            st.join = LineJoin::Round;
            st.cap_start = st.cap_end = CapStyle::Round;
            st.miter_limit = 4;
            out = path_stroke_to_outline(arrow, w, st);
            break;
        }
        // For weight 4 the point lies 2 beyond the path's end, with the base 12 behind the end and
        // 7.2 to each side.
        case CapStyle::TriangleArrow: push_polygon(out, {u + v * (0.5 * w), j + n * k, j - n * k}); break;
        case CapStyle::ReversedTriangle:
            // Listed so that it runs the same way as the stroke and the other marks.
            push_polygon(out, {j, u - n * k, u + n * k});
            break;
        case CapStyle::CircleFilled: out = stroke_circle_path(u, 0.4 * h, kStrokeTolerance); break;
        case CapStyle::DiamondFilled:
            push_polygon(out, {u + v * (0.5 * h), u + n * (0.5 * h), u - v * (0.5 * h), u - n * (0.5 * h)});
            break;
        default: return std::nullopt;
    }
    return out;
}

}  // namespace zelto
