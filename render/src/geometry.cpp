/*
 * Turns document nodes into outline paths and those into the single-precision form used for
 * drawing. Simple nodes yield their own outline, while containers and boolean nodes gather their
 * children's, each moved into the parent's space by its transform. render_node_path and
 * render_node_path_deep call each other for this, passing a growing depth that ends the recursion.
 * The final conversion tidies the sequence of moves and closes and rejects coordinates it cannot
 * represent.
 */
#include "zelto/render/geometry.hpp"

#include <cmath>
#include <numbers>

#include "zelto/curves/shapes.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/boolean_cache.hpp"
#include "zelto/text/text_geometry.hpp"
#include "zelto/text/text_layout.hpp"


namespace zelto {

BezPath render_network_fill_path(const VectorNetwork& net) { return doc_network_fill_path(net); }

BezPath render_network_stroke_path(const VectorNetwork& net) { return doc_network_stroke_path(net); }

// The model's outline, except that a vector with regions fills exactly its regions (an empty
// region set of a degenerate network draws nothing rather than its chains).
std::optional<BezPath> render_shape_path(const Node& node) {
    if (const auto* v = node.as<VectorKind>())
        return v->network.regions.empty() ? render_network_stroke_path(v->network)
                                          : render_network_fill_path(v->network);
    return doc_node_path(node);
}

// Returns nothing when a node has no outline, but an empty geometry for text that could not be
// laid out. The second value says whether to fill by the even-odd rule. The depth is not checked
// here, only passed on to render_node_path_deep.
std::optional<NodeGeometry> render_node_path(const Document& doc, const Node& node, std::uint64_t depth) {
    if (const auto* text = node.as<TextData>()) {
        (void)text;
        auto laid = text_layout_in_box(node);
        if (!laid || !laid->first) return NodeGeometry{};
        BezPath p = text_outline(*laid->first);
        if (laid->second != 0) p.apply_affine(Affine::translate(0, laid->second));
        return NodeGeometry{std::move(p), false};
    }
    if (const auto* vec = node.as<VectorKind>()) {
        bool eo = false;
        // The regions share one path and thus one rule, so a single even-odd region switches the
        // whole vector to even-odd.
        for (const auto& r : vec->network.regions) eo = eo || r.winding == WindingRule::evenOdd;
        return NodeGeometry{render_network_fill_path(vec->network), eo};
    }
    if (const auto* b = node.as<BooleanOpKind>()) {
        std::vector<BoolOperand> ops;
        for (NodeId cid : node.children) {
            const Node* c = doc_node(doc, cid);
            if (!c || !c->visible) continue;
            auto g = render_node_path_deep(doc, *c, depth + 1);
            if (!g) continue;
            // A child's own operation wins over the one set on the boolean node. Operands keep
            // child order, and hidden children or those without geometry are skipped.
            ops.push_back({g->path.transformed(c->transform), c->bool_op.value_or(b->op)});
        }
        return NodeGeometry{render_boolean_combine(ops), true};
    }
    auto p = render_shape_path(node);
    if (!p) return std::nullopt;
    return NodeGeometry{std::move(*p), false};
}

// Frames, components, instances and groups that have children are merged into one path; other
// nodes, and empty containers, go to render_node_path. Beyond the depth limit a node gives
// nothing, and its parent carries on without it.
std::optional<NodeGeometry> render_node_path_deep(const Document& doc, const Node& node, std::uint64_t depth) {
    if (depth > kGeometryDepthLimit) return std::nullopt;
    const bool frame_like = node.is<FrameKind>() ||
                            node.is<ComponentKind>() ||
                            node.is<InstanceKind>();
    const bool group = node.is<GroupKind>();
    if (!((frame_like || group) && !node.children.empty())) return render_node_path(doc, node, depth);
    NodeGeometry out;
    if (frame_like) {
        bool fill_visible = false;
        for (const auto& f : node.fills()) fill_visible = fill_visible || f.visible;
        // A container's own outline counts only if a fill is visible; otherwise just its children
        // shape the result. Groups never add one.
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

namespace {

// Includes curve control points, so the box can be larger than the curve but never cuts into it.
// With no points it is all zeros.
Rect raster_bounds(const std::vector<RasterEl>& els) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const auto& el : els) {
        const int n = PathEl{el.kind, {}}.point_count();
        for (int i = 0; i < n; ++i) {
            const RasterPoint& p = el.p[std::size_t(i)];
            if (first) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                first = false;
            } else {
                x0 = p.x < x0 ? p.x : x0;
                x1 = p.x > x1 ? p.x : x1;
                y0 = p.y < y0 ? p.y : y0;
                y1 = p.y > y1 ? p.y : y1;
            }
        }
    }
    return {x0, y0, x1, y1};
}

}  // namespace

// Tidies the path while narrowing it to float: of several moves in a row only the last stays,
// repeated closes are dropped, and drawing after a close gets an explicit move. Move, move, line,
// close, close, line becomes move, line, close, move, line.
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
            // Tested after narrowing, so a double too large for float is caught as well as NaN.
            // One bad point rejects the whole path.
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
                // After a close the current point is the start of the closed subpath; writing that
                // as a move makes the new subpath stand on its own.
                if (after_close) out.els.push_back(RasterEl{PathElKind::MoveTo, {start}});
                out.els.push_back(r);
                last_move = last_close = after_close = false;
                break;
        }
    }
    // A single element, such as a lone move, draws nothing, so callers get no path at all.
    if (out.els.size() < 2) return std::nullopt;
    out.box = raster_bounds(out.els);
    return out;
}

}  // namespace zelto
