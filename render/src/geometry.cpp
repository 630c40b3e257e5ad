#include "zelto/render/geometry.hpp"

#include <cmath>
#include <numbers>

#include "zelto/curves/shapes.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/render/boolean_cache.hpp"
#include "zelto/text/text_geometry.hpp"
#include "zelto/text/text_layout.hpp"

#if __has_include("zelto/doc/network_paths.hpp")
#include "zelto/doc/network_paths.hpp"
#define ZELTO_RENDER_HAVE_NETWORK_PATHS 1
#endif

namespace zelto {

BezPath render_network_fill_path(const VectorNetwork& net) {
#ifdef ZELTO_RENDER_HAVE_NETWORK_PATHS
    return doc_network_fill_path(net);
#else
    (void)net;
    return {};
#endif
}

BezPath render_network_stroke_path(const VectorNetwork& net) {
#ifdef ZELTO_RENDER_HAVE_NETWORK_PATHS
    return doc_network_stroke_path(net);
#else
    (void)net;
    return {};
#endif
}

namespace {

std::vector<Point> polygon_points(double w, double h, std::uint32_t count) {
    std::uint32_t n = std::clamp<std::uint32_t>(count, 3, 120);
    std::vector<Point> pts;
    pts.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / n;
        pts.push_back({w / 2 + w / 2 * std::cos(a), h / 2 + h / 2 * std::sin(a)});
    }
    return pts;
}

}  // namespace

std::optional<BezPath> render_shape_path(const Node& node) {
    const double w = node.width, h = node.height;
    return std::visit(
        [&](const auto& k) -> std::optional<BezPath> {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, PageKind> || std::is_same_v<K, GroupKind> ||
                          std::is_same_v<K, BooleanOpKind>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, EllipseKind>) {
                return geom_ellipse_arc_path(w, h, k.start, k.sweep, k.inner);
            } else if constexpr (std::is_same_v<K, PolygonKind>) {
                auto pts = polygon_points(w, h, k.count);
                return geom_rounded_polygon_path(pts, std::max(node.corners.radii[0], 0.0));
            } else if constexpr (std::is_same_v<K, StarKind>) {
                auto pts = geom_star_points(w, h, k.count, k.inner_ratio);
                return geom_rounded_polygon_path(pts, std::max(node.corners.radii[0], 0.0));
            } else if constexpr (std::is_same_v<K, LineKind>) {
                BezPath p;
                p.move_to({0, 0});
                p.line_to({w, 0});
                return p;
            } else if constexpr (std::is_same_v<K, VectorKind>) {
                if (!k.network.regions.empty()) return render_network_fill_path(k.network);
                return render_network_stroke_path(k.network);
            } else if constexpr (std::is_same_v<K, TextData> || std::is_same_v<K, SliceKind>) {
                return geom_rounded_rect_path(w, h, {0, 0, 0, 0}, 0);
            } else {
                return geom_rounded_rect_path(w, h, node.corners.radii, node.corners.smoothing);
            }
        },
        node.kind);
}

std::optional<NodeGeometry> render_node_path(const Document& doc, const Node& node, std::uint64_t depth) {
    if (const auto* text = std::get_if<TextData>(&node.kind)) {
        (void)text;
        auto laid = text_layout_in_box(node);
        if (!laid || !laid->first) return NodeGeometry{};
        BezPath p = text_outline(*laid->first);
        if (laid->second != 0) p.apply_affine(Affine::translate(0, laid->second));
        return NodeGeometry{std::move(p), false};
    }
    if (const auto* vec = std::get_if<VectorKind>(&node.kind)) {
        bool eo = false;
        for (const auto& r : vec->network.regions) eo = eo || r.winding == WindingRule::evenOdd;
        return NodeGeometry{render_network_fill_path(vec->network), eo};
    }
    if (const auto* b = std::get_if<BooleanOpKind>(&node.kind)) {
        std::vector<BoolOperand> ops;
        for (NodeId cid : node.children) {
            const Node* c = doc_node(doc, cid);
            if (!c || !c->visible) continue;
            auto g = render_node_path_deep(doc, *c, depth + 1);
            if (!g) continue;
            ops.push_back({g->path.transformed(c->transform), c->bool_op.value_or(b->op)});
        }
        return NodeGeometry{render_boolean_combine(ops), true};
    }
    auto p = render_shape_path(node);
    if (!p) return std::nullopt;
    return NodeGeometry{std::move(*p), false};
}

std::optional<NodeGeometry> render_node_path_deep(const Document& doc, const Node& node, std::uint64_t depth) {
    if (depth > kGeometryDepthLimit) return std::nullopt;
    const bool frame_like = std::holds_alternative<FrameKind>(node.kind) ||
                            std::holds_alternative<ComponentKind>(node.kind) ||
                            std::holds_alternative<InstanceKind>(node.kind);
    const bool group = std::holds_alternative<GroupKind>(node.kind);
    if (!((frame_like || group) && !node.children.empty())) return render_node_path(doc, node, depth);
    NodeGeometry out;
    if (frame_like) {
        bool fill_visible = false;
        for (const auto& f : node.fills) fill_visible = fill_visible || f.visible;
        if (fill_visible)
            if (auto own = render_shape_path(node)) out.path.append(*own);
    }
    for (NodeId cid : node.children) {
        const Node* c = doc_node(doc, cid);
        if (!c || !c->visible) continue;
        auto g = render_node_path_deep(doc, *c, depth + 1);
        if (!g) continue;
        out.path.append(g->path.transformed(c->transform));
    }
    return out;
}

Rect RasterPath::bounds() const {
    bool first = true;
    Rect r;
    for (const auto& el : els) {
        int n = PathEl{el.kind, {}}.point_count();
        for (int i = 0; i < n; ++i) {
            Point p{el.p[i].x, el.p[i].y};
            if (first) {
                r = {p.x, p.y, p.x, p.y};
                first = false;
            } else {
                r = r.union_point(p);
            }
        }
    }
    return r;
}

std::optional<RasterPath> render_to_raster_path(const BezPath& path) {
    RasterPath out;
    out.els.reserve(path.size());
    RasterPoint start{};
    bool last_close = true;  // a close at the very start is dropped
    bool last_move = false;
    bool after_close = false;
    for (const PathEl& el : path) {
        RasterEl r{el.kind, {}};
        int n = el.point_count();
        for (int i = 0; i < n; ++i) {
            float x = float(el.p[i].x), y = float(el.p[i].y);
            if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
            r.p[i] = {x, y};
        }
        switch (el.kind) {
            case PathElKind::MoveTo:
                if (last_move) out.els.pop_back();
                out.els.push_back(r);
                start = r.p[0];
                last_move = true;
                last_close = false;
                after_close = false;
                break;
            case PathElKind::ClosePath:
                if (last_close) break;
                out.els.push_back(r);
                last_close = true;
                last_move = false;
                after_close = true;
                break;
            default:
                if (after_close) out.els.push_back(RasterEl{PathElKind::MoveTo, {start}});
                out.els.push_back(r);
                last_move = last_close = after_close = false;
                break;
        }
    }
    if (out.els.size() < 2) return std::nullopt;
    return out;
}

}  // namespace zelto
