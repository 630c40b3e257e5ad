/*
 * Computes a page-space box around a layer's drawing: its own box widened by stroke and effects,
 * joined with its children's boxes after masking. Measurer walks the subtree on an explicit stack.
 * push works out a node's own box, and step goes through its runs of children and pauses whenever
 * a child has to be measured first. The child's box comes back through returned_ on the next turn
 * of the loop in run, and finished boxes stay in memo_ for the length of one call.
 */
#include "zelto/doc/render_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "zelto/doc/tree_query.hpp"
#include "zelto/doc/width_ops.hpp"

namespace zelto {

namespace {

// These kinds get no extra shadow spread and no miter factor on their stroke.
bool is_rectangular(const Node& n) {
    return doc_kind_is_frame_like(n.kind) || std::holds_alternative<SectionKind>(n.kind) ||
           std::holds_alternative<RectangleKind>(n.kind) || std::holds_alternative<EllipseKind>(n.kind);
}

// Depends on the enumerator order: each cap from lineArrow onwards counts as an arrow and gets the
// wider reach.
bool is_arrow(StrokeCap c) { return c >= StrokeCap::lineArrow; }

// The larger value, ignoring NaN on either side.
double max_of(double a, double b) { return std::fmax(a, b); }

// A non-finite radius counts as 0 and others are held to 0..10000. A progressive blur uses the
// larger of its two radii: 4 and 10 give a reach of 15.
double blur_reach(const LayerBlur& b) {
    auto clamp = [](double r) { return std::isfinite(r) ? std::min(std::max(r, 0.0), 10000.0) : 0.0; };
    double r = clamp(b.radius);
    if (b.blur_type == BlurType::progressive) r = std::max(r, clamp(b.start_radius));
    return 1.5 * r;
}

// Three times the largest visible shadow spread, for shapes that aren't rectangular: a spread of 4
// adds 12 beyond the usual reach.
double extra_spread(const Node& n) {
    if (is_rectangular(n)) return 0;
    double extra = 0;
    for (const Effect& e : n.effects) {
        const auto* s = std::get_if<DropShadow>(&e.kind);
        if (e.visible && s && std::isfinite(s->spread)) extra = std::max(extra, 3 * std::max(s->spread, 0.0));
    }
    return extra;
}

Rect grow(const Rect& r, double by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

}  // namespace

double doc_node_stroke_outset(const Node& node) {
    double s = 0;
    const StrokeProps& st = node.stroke;
    bool painted = std::any_of(node.strokes.begin(), node.strokes.end(), [](const Paint& p) { return p.visible; });
    if (painted && st.weight > 0) {
        double r;
        if (st.sides) {
            r = 0;
            // One distance serves all four edges, so the widest side decides. Width profile and
            // brush don't apply to per-side widths.
            for (double w : *st.sides) r = max_of(r, w);
        } else {
            r = st.weight;
            if (st.width_profile && !st.width_profile->points.empty()) {
                double m = 0;
                // Bias moves width from one side of the path to the other, so the wider side
                // counts: scale 2 with bias 0.5 gives 1 and 3, and a weight of 4 becomes 12.
                for (const WidthPoint& p : st.width_profile->points)
                    m = max_of(m, max_of(p.scale * (1 - p.bias), p.scale * (1 + p.bias)));
                r *= m;
            }
            if (st.brush) r *= doc_brush_reach(*st.brush);
        }
        double align = st.align == StrokeAlign::inside ? 0 : st.align == StrokeAlign::center ? r / 2 : r;
        double cap = 0;
        const auto* vec = std::get_if<VectorKind>(&node.kind);
        if (vec || std::holds_alternative<LineKind>(node.kind)) {
            bool arrow = is_arrow(st.cap_start) || is_arrow(st.cap_end);
            if (!arrow && vec)
                arrow = std::any_of(vec->network.vertices.begin(), vec->network.vertices.end(),
                                    [](const Vertex& v) { return v.cap && is_arrow(*v.cap); });
            // Caps reach past the ends whatever the alignment. An arrow uses at least the plain
            // weight, so a thin width profile doesn't shrink its margin.
            cap = arrow ? 3 * max_of(r, st.weight) : r;
        }
        // Room for mitered corners, between 1 and 4 times; fmax turns a NaN limit into 1. The join
        // isn't consulted. A centred stroke of 10 on a polygon with limit 4 reaches 5 * 4 = 20.
        double corner = is_rectangular(node) ? 1 : std::fmin(std::fmax(st.miter_limit, 1.0), 4.0);
        s = max_of(align, cap) * corner;
    }
    // Outside the paint test above, since text may leave its box without any stroke.
    if (const auto* text = std::get_if<TextData>(&node.kind)) {
        s += doc_text_path_reach(*text);
        if (text->leading_trim != LeadingTrim::none) {
            double largest = 0;
            bool any = false;
            for (const TextStyleSpan& span : doc_text_style_spans(*text)) {
                if (span.style && std::isfinite(span.style->font_size)) {
                    largest = any ? std::max(largest, span.style->font_size) : span.style->font_size;
                    any = true;
                }
            }
            // Half the largest finite font size, so 40 adds 20, and never more than 2500.
            if (any) s += std::min(largest, 5000.0) / 2;
        }
    }
    return s;
}

// Each effect is measured from r, not from the box widened so far, so several effects don't add
// up; the result covers the farthest of them on each side.
Rect doc_node_effect_bounds(const Node& node, const Rect& r) {
    double extra = extra_spread(node);
    Rect out = r;
    for (const Effect& e : node.effects) {
        if (!e.visible) continue;
        double h = 0;
        if (const auto* s = std::get_if<DropShadow>(&e.kind)) {
            // On a rectangle spanning 0..100 both ways, spread 2, radius 10 and offset (0, 4) give
            // l = 17, so the shadow covers x from -17 to 117 and y from -13 to 121. A shadow with
            // a non-finite value is left out alone; the other effects still count.
            double l = std::max(s->spread, 0.0) + 1.5 * std::fabs(s->radius) + extra;
            if (std::isfinite(l) && std::isfinite(s->offset.x) && std::isfinite(s->offset.y)) {
                Rect moved{r.x0 + s->offset.x, r.y0 + s->offset.y, r.x1 + s->offset.x, r.y1 + s->offset.y};
                out = out.union_with(grow(moved, l));
            }
            continue;
        }
        if (const auto* b = std::get_if<LayerBlur>(&e.kind)) h = blur_reach(*b);
        if (const auto* t = std::get_if<Texture>(&e.kind)) h = t->clip_to_shape ? 0 : std::fabs(t->radius);
        if (h > 0 && std::isfinite(h)) out = out.union_with(grow(r, h));
    }
    return out;
}

// One distance for all sides, so a shadow's offset counts by its larger axis in either direction.
// Effects contribute their maximum, while the stroke is added on top.
double doc_node_visual_outset(const Node& node) {
    double best = 0;
    for (const Effect& e : node.effects) {
        if (!e.visible) continue;
        double v = 0;
        if (const auto* s = std::get_if<DropShadow>(&e.kind))
            v = max_of(std::fabs(s->offset.x), std::fabs(s->offset.y)) + std::max(s->spread, 0.0) +
                1.5 * std::fabs(s->radius);
        else if (const auto* b = std::get_if<LayerBlur>(&e.kind))
            v = blur_reach(*b);
        else if (const auto* t = std::get_if<Texture>(&e.kind))
            v = t->clip_to_shape ? 0 : std::fabs(t->radius);
        best = max_of(best, v);
    }
    double out = best + doc_node_stroke_outset(node);
    if (!node.effects.empty()) out += extra_spread(node);
    return out;
}

namespace {

// A node whose measuring may be paused. run and next mark where to resume; content gathers the
// current run, and total gathers finished runs after masking.
struct Task {
    NodeId id;
    const Node* node;
    Affine w;
    std::size_t composed;  // transforms composed into w
    Rect own;              // own box with stroke and effects
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t run = 0;
    std::size_t next = 0;      // next child index of the current run
    bool started = false;      // the current run's children are being measured
    bool awaiting_mask = false;
    std::optional<Rect> content;
    std::optional<Rect> total;
};

// Tasks point straight at the document's records, so the document must stay alive and unchanged
// during the walk.
class Measurer {
public:
    explicit Measurer(const Document& doc) : doc_(doc) {}

    std::optional<Rect> run(NodeId root) {
        const Node* n = doc_node(doc_, root);
        if (!n) return std::nullopt;
        push(root, *n, doc_node_world_transform(doc_, root), walk_count(root));
        std::optional<Rect> result;
        while (!stack_.empty()) {
            std::optional<std::optional<Rect>> child_result;
            if (returned_) {
                // Taken out before the step so that one child's box can't be added twice.
                child_result = std::move(returned_);
                returned_.reset();
            }
            step(stack_.back(), child_result);
        }
        auto it = memo_.find(root);
        if (it != memo_.end()) result = it->second;
        return result;
    }

private:
    // Transforms composed by doc_node_world_transform for this id.
    std::size_t walk_count(NodeId id) const {
        // A page ends the count and isn't counted itself: a layer in a frame on a page gives 2.
        // The limit also stops a loop of parents.
        std::size_t count = 0;
        NodeId cur = id;
        while (count < kWalkUpLimit) {
            const Node* n = doc_node(doc_, cur);
            if (!n || doc_is_page(*n)) break;
            ++count;
            if (!n->parent) break;
            cur = *n->parent;
        }
        return count;
    }

    void push(NodeId id, const Node& n, Affine w, std::size_t composed) {
        Task t;
        t.id = id;
        t.node = &n;
        t.w = w;
        t.composed = composed;
        // Stroke reach is in the node's units and so goes in before the transform; effects widen
        // the page-space box after it.
        double o = doc_node_stroke_outset(n);
        t.own = doc_node_effect_bounds(n, Rect{-o, -o, n.width + o, n.height + o}.transformed(w));
        in_progress_[id] = true;
        // A clipping frame gets no runs: its children are never visited and its own box is the
        // answer.
        if (!(n.clip && doc_kind_is_frame_like(n.kind))) t.runs = doc_mask_runs(doc_, n);
        stack_.push_back(std::move(t));
    }

    // Starts measuring a child, or answers from what is known. True when a task was pushed.
    bool measure(const Task& parent, NodeId child, std::optional<Rect>& out) {
        if (auto it = memo_.find(child); it != memo_.end()) {
            out = it->second;
            return false;
        }
        const Node* cn = doc_node(doc_, child);
        // A record met again while it is being measured (a cycle) has no box; the depth bound keeps
        // a pathological chain from growing the task stack without end.
        if (!cn || in_progress_.contains(child) || stack_.size() >= kWalkUpLimit) {
            out.reset();
            return false;
        }
        Affine w;
        std::size_t composed;
        // Extending the parent's transform saves a walk to the page for each child. It needs the
        // child's parent field to name this node; otherwise, or at the limit, the transform is
        // worked out from the top. A page's own transform is left out.
        if (cn->parent == parent.id && parent.composed < kWalkUpLimit) {
            bool page_parent = doc_is_page(*parent.node);
            w = page_parent ? cn->transform : parent.w * cn->transform;
            composed = page_parent ? 1 : parent.composed + 1;
        } else {
            w = doc_node_world_transform(doc_, child);
            composed = walk_count(child);
        }
        push(child, *cn, w, composed);
        return true;
    }

    // Resets the per-run state, so each way of leaving a run has to come through here before the
    // next one starts.
    void finish_run(Task& t) {
        if (t.content) doc_rect_add(t.total, t.content);
        t.content.reset();
        t.started = false;
        t.awaiting_mask = false;
        ++t.run;
    }

    // Cuts the run's content to its mask's box; an empty cut, or no mask box, adds nothing.
    void apply_mask(Task& t, const std::optional<Rect>& m) {
        if (t.content && m) {
            Rect c{std::fmax(t.content->x0, m->x0), std::fmax(t.content->y0, m->y0), std::fmin(t.content->x1, m->x1),
                   std::fmin(t.content->y1, m->y1)};
            // Boxes that only touch count as an empty cut. Content 0..100 against a mask 40..60
            // keeps 40..60 on that axis.
            t.content = (c.x1 <= c.x0 || c.y1 <= c.y0) ? std::nullopt : std::optional<Rect>(c);
        } else {
            t.content.reset();
        }
        finish_run(t);
    }

    void step(Task& t, const std::optional<std::optional<Rect>>& child_result) {
        const auto& kids = t.node->children;
        // The box belongs to the run that was paused, so it is used before the loop goes on;
        // awaiting_mask tells whether it is the mask's or a content child's.
        if (child_result) {
            if (t.awaiting_mask)
                apply_mask(t, *child_result);
            else
                doc_rect_add(t.content, *child_result);
        }
        while (t.run < t.runs.size()) {
            auto [start, end] = t.runs[t.run];
            if (end < start || end > kids.size()) {
                finish_run(t);
                continue;
            }
            // Set once per run, so resuming after a child carries on from next instead of starting
            // over.
            if (!t.started) {
                t.started = true;
                t.next = start;
            }
            while (t.next < end) {
                NodeId c = kids[t.next++];
                const Node* cn = doc_node(doc_, c);
                if (!cn || !cn->visible || cn->is_mask) continue;
                std::optional<Rect> r;
                // A push may reallocate stack_ and leave t dangling, so nothing may touch t after
                // it. next has already moved on, so the resumed loop takes the following child.
                if (measure(t, c, r)) return;
                doc_rect_add(t.content, r);
            }
            const Node* first = start < end ? doc_node(doc_, kids[start]) : nullptr;
            // The mask, first in its run, is measured only once the content is known, and not at
            // all when there is none. A hidden mask cuts nothing.
            if (first && first->is_mask && first->visible && !t.awaiting_mask) {
                if (!t.content) {
                    finish_run(t);
                    continue;
                }
                t.awaiting_mask = true;
                std::optional<Rect> m;
                if (measure(t, kids[start], m)) return;
                apply_mask(t, m);
                continue;
            }
            finish_run(t);
        }
        // Done with every run.
        Rect result = t.own;
        if (t.total) {
            // A group's effects apply to what its children draw, so its own box gives way to
            // theirs. Without any child box it falls back to its own.
            if (std::holds_alternative<GroupKind>(t.node->kind))
                result = doc_node_effect_bounds(*t.node, *t.total);
            else
                result = result.union_with(*t.total);
        }
        // t lives in the stack and dies with pop_back, so the id and result are copied out first.
        // The last task has no parent to hand its box to; run reads it from memo_.
        NodeId id = t.id;
        memo_[id] = result;
        in_progress_.erase(id);
        stack_.pop_back();
        if (!stack_.empty()) returned_ = std::optional<Rect>(result);
    }

    const Document& doc_;
    std::vector<Task> stack_;
    std::unordered_map<NodeId, std::optional<Rect>> memo_;
    std::unordered_map<NodeId, bool> in_progress_;
    // The outer optional says that a child has just finished, the inner one whether it has a box.
    std::optional<std::optional<Rect>> returned_;
};

}  // namespace

std::optional<Rect> doc_node_render_bounds(const Document& doc, NodeId id) {
    Measurer m(doc);
    return m.run(id);
}

}  // namespace zelto
