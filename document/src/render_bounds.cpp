/*
 * Computes how far a node's drawing reaches beyond its plain width and height.
 * doc_node_render_bounds starts a Measure, which walks the subtree: a node's local box grows by
 * doc_node_stroke_outset, is moved to world space, grows by doc_node_effect_bounds and is then
 * combined with its children's boxes. The memo and path in Measure serve a single walk, so the
 * document must not change during it. doc_node_visual_outset instead gives one margin for a node
 * without looking at its children.
 */
#include "zelto/document/render_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "zelto/document/geometry.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/width_ops.hpp"

namespace zelto {
namespace {

// Larger of two values, ignoring a NaN on either side.
double max_num(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return std::max(a, b);
}

// Relies on the order of the enum: a cap declared at or after LineArrow counts as an arrow.
bool is_arrow(StrokeCap c) { return c >= StrokeCap::LineArrow; }

bool is_rectangular(const Node& n) {
    return doc_kind_is_frame_like(n.kind) || n.is<SectionKind>() ||
           n.is<RectangleKind>() || n.is<EllipseKind>();
}

// Callers add this to the shadow's own spread, so a spread of 10 on a vector node reaches 10 + 30
// = 40. That matches the largest miter factor, 4, in doc_node_stroke_outset.
double extra_spread(const Node& n) {
    if (is_rectangular(n)) return 0;
    double extra = 0;
    for (const Effect& e : n.effects()) {
        const auto* ds = std::get_if<DropShadow>(&e.kind);
        if (ds && e.visible && std::isfinite(ds->spread)) extra = std::max(extra, 3 * std::max(ds->spread, 0.0));
    }
    return extra;
}

// A progressive blur with radius 20 and start radius 40 reaches 1.5 * 40 = 60. Radii that are not
// finite count as 0.
double blur_reach(const Blur& b) {
    auto clamp_radius = [](double r) { return std::isfinite(r) ? std::min(std::max(r, 0.0), 10000.0) : 0.0; };
    double r = clamp_radius(b.radius);
    if (b.blur_type == BlurType::progressive) r = std::max(r, clamp_radius(b.start_radius));
    return 1.5 * r;
}

// Widening of a layer blur or texture; 0 for other effects.
double spread_of(const Effect& e) {
    if (const auto* lb = std::get_if<LayerBlur>(&e.kind)) return blur_reach(*lb);
    if (const auto* tx = std::get_if<Texture>(&e.kind)) return tx->clip_to_shape ? 0.0 : std::abs(tx->radius);
    return 0;
}

// Returns NaN when no span has a finite size, so the caller has to test the result.
double largest_font_size(const TextData& t) {
    double best = std::nan("");
    for (const auto& span : doc_text_style_spans(t))
        if (span.style && std::isfinite(span.style->font_size)) best = max_num(best, span.style->font_size);
    return best;
}

// path_ holds the nodes now being computed, from the root down, and memo_ keeps finished boxes, so
// a node reached twice is worked out once.
class Measure {
public:
    explicit Measure(const Document& doc) : doc_(doc) {}

    std::optional<Rect> bounds(NodeId id, std::uint64_t depth) {
        if (auto it = memo_.find(id); it != memo_.end()) return it->second;
        const Node* n = doc_node(doc_, id);
        if (!n) return std::nullopt;
        // A node inside its own subtree (a damaged tree) adds nothing the second time.
        if (depth > kRenderDepthLimit || std::find(path_.begin(), path_.end(), id) != path_.end())
            return std::nullopt;
        path_.push_back(id);
        auto r = compute(id, *n, depth);
        path_.pop_back();
        memo_.emplace(id, r);
        return r;
    }

private:
    std::optional<Rect> compute(NodeId id, const Node& n, std::uint64_t depth) {
        const Affine world = doc_node_world_transform(doc_, id);
        const double o = doc_node_stroke_outset(n);
        Rect r = doc_rect_transform(Rect{-o, -o, n.width + o, n.height + o}, world);
        // Effects come after the transform, so shadow offsets and blur radii count in world units
        // and do not turn with the node.
        r = doc_node_effect_bounds(n, r);
        // Children cannot draw outside a clipping frame, so its own box is the answer and the walk
        // stops here.
        if (n.clip && doc_kind_is_frame_like(n.kind)) return r;
        std::optional<Rect> all;
        const auto& kids = n.children;
        for (auto [start, end] : doc_mask_runs(doc_, n)) {
            if (end < start || end > kids.size()) continue;
            std::optional<Rect> content;
            for (std::size_t i = start; i < end; ++i) {
                const Node* c = doc_node(doc_, kids[i]);
                if (!c || !c->visible || c->is_mask) continue;
                doc_rect_add(content, bounds(kids[i], depth + 1));
            }
            if (start < end) {
                const Node* first = doc_node(doc_, kids[start]);
                if (first && first->is_mask && first->visible) {
                    auto mask = bounds(kids[start], depth + 1);
                    // A mask with nothing to show, or without a box, leaves this run out of the
                    // result.
                    if (!content || !mask) continue;
                    Rect cut{std::max(content->x0, mask->x0), std::max(content->y0, mask->y0),
                             std::min(content->x1, mask->x1), std::min(content->y1, mask->y1)};
                    // The negated comparisons also drop NaN sides. Content from 0 to 100 under a
                    // mask from 20 to 50 leaves 20 to 50 on that axis.
                    if (!(cut.x1 > cut.x0) || !(cut.y1 > cut.y0)) continue;
                    content = cut;
                }
            }
            doc_rect_add(all, content);
        }
        if (!all) return r;
        // Once a group has content, its own width and height no longer count, and its effects
        // spread from the joint box of its children.
        if (n.is<GroupKind>()) return doc_node_effect_bounds(n, *all);
        return doc_rect_union(r, *all);
    }

    const Document& doc_;
    std::vector<NodeId> path_;
    std::unordered_map<NodeId, std::optional<Rect>> memo_;
};

}  // namespace

double doc_node_stroke_outset(const Node& n) {
    const StrokeProps& st = n.stroke();
    double s = 0;
    const bool visible = std::any_of(n.strokes().begin(), n.strokes().end(), [](const Paint& p) { return p.visible; });
    if (visible && st.weight > 0) {
        double r = 0;
        if (st.sides) {
            for (double side : *st.sides) r = max_num(r, side);
        } else {
            r = st.weight;
            if (st.width_profile && !st.width_profile->points.empty()) {
                double widest = 0;
                // Bias moves width to one side, so both sides are tried: weight 10 with scale 1
                // and bias 0.5 gives 10 * 1.5 = 15.
                for (const auto& p : st.width_profile->points)
                    widest = max_num(widest, max_num(p.scale * (1 - p.bias), p.scale * (1 + p.bias)));
                r *= widest;
            }
            if (st.brush) r *= doc_brush_reach(*st.brush);
        }
        const double align = st.align == StrokeAlign::Inside ? 0 : st.align == StrokeAlign::Center ? r / 2 : r;
        double cap = 0;
        const auto* vec = n.as<VectorKind>();
        if (vec || n.is<LineKind>()) {
            bool arrows = is_arrow(st.cap_start) || is_arrow(st.cap_end);
            if (vec && !arrows)
                arrows = std::any_of(vec->network.vertices.begin(), vec->network.vertices.end(),
                                     [](const Vertex& v) { return v.cap && is_arrow(*v.cap); });
            cap = arrows ? 3 * max_num(r, st.weight) : r;
        }
        // A miter limit that is not a number takes the largest factor: a box may be too big, never too small.
        const double corner = is_rectangular(n)             ? 1.0
                              : std::isnan(st.miter_limit) ? 4.0
                                                           : std::clamp(st.miter_limit, 1.0, 4.0);
        // A centred plain line of weight 2 with miter limit 4 has align 1 and cap 2, so s is 2 * 4
        // = 8; with an arrow it is 6 * 4 = 24.
        s = max_num(align, cap) * corner;
        if (std::isnan(s)) s = 0;
    }
    // Text reach is added even when no stroke is visible.
    if (const auto* text = n.as<TextData>()) {
        s += doc_text_path_reach(*text);
        if (text->leading_trim != LeadingTrim::none) {
            const double fs = largest_font_size(*text);
            if (std::isfinite(fs)) s += std::min(fs, 5000.0) / 2;
        }
    }
    return s;
}

// Each effect widens the original r, not the running result, so effects overlap instead of adding
// up. For a rectangle from 0 to 100, a shadow with offset 10, radius 20 and no spread gives 10 -
// 30 = -20 to 110 + 30 = 140.
Rect doc_node_effect_bounds(const Node& n, const Rect& r) {
    const double extra = extra_spread(n);
    Rect out = r;
    for (const Effect& e : n.effects()) {
        if (!e.visible) continue;
        if (const auto* ds = std::get_if<DropShadow>(&e.kind)) {
            const double l = std::max(ds->spread, 0.0) + 1.5 * std::abs(ds->radius) + extra;
            if (std::isfinite(l) && std::isfinite(ds->offset.x) && std::isfinite(ds->offset.y))
                out = out.union_with(Rect{r.x0 + ds->offset.x, r.y0 + ds->offset.y, r.x1 + ds->offset.x,
                                          r.y1 + ds->offset.y}
                                         .inflate(l));
            continue;
        }
        const double h = spread_of(e);
        if (std::isfinite(h) && h > 0) out = out.union_with(r.inflate(h));
    }
    return out;
}

// Only the effect with the largest reach counts; stroke outset and extra spread go on top. Offset
// (3, -8), spread 2 and radius 4 give 8 + 2 + 6 = 16.
double doc_node_visual_outset(const Node& n) {
    double best = 0;
    for (const Effect& e : n.effects()) {
        if (!e.visible) continue;
        double v = 0;
        if (const auto* ds = std::get_if<DropShadow>(&e.kind)) {
            v = std::max(std::abs(ds->offset.x), std::abs(ds->offset.y)) + std::max(ds->spread, 0.0) +
                1.5 * std::abs(ds->radius);
        } else {
            v = spread_of(e);
        }
        if (std::isfinite(v)) best = std::max(best, v);
    }
    double out = best + doc_node_stroke_outset(n);
    if (!n.effects().empty()) out += extra_spread(n);
    return out;
}

std::optional<Rect> doc_node_render_bounds(const Document& doc, NodeId id) {
    // The requested node's own visible flag is not tested; Measure skips hidden nodes only as
    // children.
    Measure m(doc);
    return m.bounds(id, 0);
}

}  // namespace zelto
