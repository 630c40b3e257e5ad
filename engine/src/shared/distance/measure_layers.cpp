// Measuring layers of a document: to a layer or guide, an auto layout frame's padding and gaps, the
// spacing of a dragged layer, and the guide near the pointer.
#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "shared/distance/measure.hpp"
#include "shared/distance/measure_routines.hpp"

namespace zelto {

namespace {

// Collects the boxes, transforms and guides that a measurement needs from a document and turns
// them into lines. measure_for_mode is the central path: it joins the boxes of the measured ids,
// picks the target by mode and hands both to the line builders. Padding and drag spacing push
// their own lines through push_measure_line, which drops zero lengths, so the code here emits
// sides without testing for them. Missing nodes or boxes lead to fewer lines or none.
constexpr double kEdge = 1e-6;
constexpr double kAxis = 1e-7;

bool contains(const std::vector<NodeId>& ids, NodeId id) { return std::ranges::find(ids, id) != ids.end(); }

// The union of the ids' boxes; a coordinate that is not a number never replaces the running value.
std::optional<Rect> union_of_boxes(const Document& doc, const std::vector<NodeId>& ids) {
    std::optional<Rect> acc;
    const auto take = [](double& into, double v, bool smaller) {
        if (!std::isnan(v) && (smaller ? v < into : v > into)) into = v;
    };
    for (NodeId id : ids) {
        const auto b = doc_node_world_bounds(doc, id);
        if (!b) continue;
        if (!acc) {
            acc = *b;
            continue;
        }
        take(acc->x0, b->x0, true);
        take(acc->y0, b->y0, true);
        take(acc->x1, b->x1, false);
        take(acc->y1, b->y1, false);
    }
    return acc;
}

bool has_layout(const Node* n) { return n && n->layout().has_value(); }

double padding_or_zero(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

// The node's own layout is tested before its parent's, so an auto layout frame nested in another
// one yields itself. Only the direct parent is looked at, not further ancestors.
std::optional<NodeId> auto_layout_frame_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    if (has_layout(n)) return id;
    if (n->parent && has_layout(doc_node(doc, *n->parent))) return *n->parent;
    return std::nullopt;
}

std::vector<MeasureLine> measure_auto_layout(const Document& doc, NodeId frame) {
    std::vector<MeasureLine> out;
    const Node* f = doc_node(doc, frame);
    if (!has_layout(f)) return out;
    const Affine w = doc_node_world_transform(doc, frame);
    // Points are in the frame's own coordinates and the length is taken after mapping them to the
    // page, so a left padding of 16 in a frame scaled by 2 is labelled 32, and the lines turn with
    // a rotated frame.
    const auto line = [&](double x0, double y0, double x1, double y1) {
        const Point a = w.apply({x0, y0}), b = w.apply({x1, y1});
        push_measure_line(out, a.x, a.y, b.x, b.y);
    };
    std::vector<Rect> boxes;
    for (const auto& [id, box] : engine_measure_child_boxes(f->children, doc)) boxes.push_back(box);
    // Padding lines run through the centre of the children's union so that they meet the content;
    // without child boxes they run through the middle of the frame.
    double cx = f->width / 2, cy = f->height / 2;
    if (!boxes.empty()) {
        Rect u = boxes.front();
        for (const Rect& b : boxes) u = u.union_with(b);
        cx = (u.x0 + u.x1) / 2;
        cy = (u.y0 + u.y1) / 2;
    }
    const auto& pad = f->layout()->padding;  // top, right, bottom, left
    const double top = padding_or_zero(pad[0]), right = padding_or_zero(pad[1]);
    const double bottom = padding_or_zero(pad[2]), left = padding_or_zero(pad[3]);
    line(0, cy, left, cy);
    line(f->width - right, cy, f->width, cy);
    line(cx, 0, cx, top);
    line(cx, f->height - bottom, cx, f->height);
    // Each child looks only to its right and below, so the gap between two neighbours is not drawn
    // a second time from the other side.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Rect& q = boxes[i];
        std::optional<std::size_t> right_of, below;
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            if (j == i) continue;
            const Rect& r = boxes[j];
            // A neighbour must start no earlier than this box ends, give or take kEdge, and share
            // part of its vertical span; spans that merely touch count. Of several, the smallest
            // x0 wins and a tie keeps the earlier index.
            if (r.x0 >= q.x1 - kEdge && std::min(q.y1, r.y1) >= std::max(q.y0, r.y0) &&
                (!right_of || r.x0 < boxes[*right_of].x0))
                right_of = j;
            if (r.y0 >= q.y1 - kEdge && std::min(q.x1, r.x1) >= std::max(q.x0, r.x0) &&
                (!below || r.y0 < boxes[*below].y0))
                below = j;
        }
        if (right_of) {
            const Rect& r = boxes[*right_of];
            // The line sits in the middle of the shared span: with q from y 0 to 40 and r from 10
            // to 30, m is (10 + 30) / 2 = 20.
            const double m = (std::max(q.y0, r.y0) + std::min(q.y1, r.y1)) / 2;
            line(q.x1, m, r.x0, m);
        }
        if (below) {
            const Rect& r = boxes[*below];
            const double m = (std::max(q.x0, r.x0) + std::min(q.x1, r.x1)) / 2;
            line(m, q.y1, m, r.y0);
        }
    }
    return out;
}

Measurement measure_for_mode(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                             const MeasureMode& mode) {
    // This mode comes first because it needs no measured ids; the two others give up when the ids
    // have no box.
    if (const auto* pad = std::get_if<MeasureFramePadding>(&mode))
        return {measure_auto_layout(doc, pad->frame), doc_node_world_bounds(doc, pad->frame)};
    const auto measured = union_of_boxes(doc, ids);
    if (!measured) return {};
    if (const auto* guide = std::get_if<MeasureToGuide>(&mode))
        return {measure_to_guide(*measured, guide->vertical, guide->position), std::nullopt};
    NodeId target = std::get<MeasureToLayer>(mode).target;
    if (contains(ids, target)) {
        // Measuring a layer to itself means measuring it inside its parent.
        const Node* first = doc_node(doc, ids.front());
        const Node* parent = first && first->parent ? doc_node(doc, *first->parent) : nullptr;
        if (parent && parent->id != page && !doc_is_page(*parent)) target = parent->id;
    }
    // Still true when the parent is selected as well, or when the first id lies on the page: there
    // is no box outside the selection to measure to.
    if (contains(ids, target)) return {};
    const auto box = doc_node_world_bounds(doc, target);
    if (!box) return {};
    return {measure_between(*measured, *box), box};
}

std::vector<Rect> measure_sibling_boxes(const Document& doc, NodeId parent, const std::vector<NodeId>& excluded) {
    std::vector<Rect> out;
    const Node* p = doc_node(doc, parent);
    if (!p) return out;
    std::size_t examined = 0;
    for (NodeId c : p->children) {
        if (contains(excluded, c)) continue;
        const Node* n = doc_node(doc, c);
        if (!n || !n->visible) continue;
        // Excluded, hidden and missing children were skipped above and do not use up the limit; a
        // visible child without a finite box does.
        if (++examined > kMeasureChildLimit) break;
        if (auto b = doc_node_world_bounds(doc, c); b && b->is_finite()) out.push_back(*b);
    }
    return out;
}

std::vector<MeasureLine> measure_drag_spacing(const Document& doc, NodeId page, const std::vector<NodeId>& dragged,
                                              const Rect& d) {
    std::vector<MeasureLine> out;
    if (!d.is_finite()) return out;
    NodeId parent = page;
    // The first dragged layer decides the parent for the whole drag; without one, the page's
    // children act as the siblings.
    if (!dragged.empty())
        if (const Node* first = doc_node(doc, dragged.front()); first && first->parent) parent = *first->parent;
    const std::vector<Rect> siblings = measure_sibling_boxes(doc, parent, dragged);
    std::optional<Rect> pbox;
    if (parent != page)
        if (auto b = doc_node_world_bounds(doc, parent); b && b->is_finite()) pbox = *b;
    // Parent edges count only while the parent holds the dragged box on all four sides, within
    // kEdge. Once the box sticks out on one side, none of the edges is used.
    const bool edges = pbox && pbox->x0 <= d.x0 + kEdge && pbox->y0 <= d.y0 + kEdge && pbox->x1 >= d.x1 - kEdge &&
                       pbox->y1 >= d.y1 - kEdge;
    const double dcx = (d.x0 + d.x1) / 2, dcy = (d.y0 + d.y1) / 2;
    enum Side { left, right, above, below };
    for (Side side : {left, right, above, below}) {
        const bool horizontal = side == left || side == right;
        std::optional<std::size_t> best;
        double best_gap = 0;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            const Rect& s = siblings[i];
            const bool overlap = horizontal ? std::min(s.y1, d.y1) >= std::max(s.y0, d.y0)
                                            : std::min(s.x1, d.x1) >= std::max(s.x0, d.x0);
            if (!overlap) continue;
            // Free space on the tested side: a dragged box starting at x 100 and a sibling ending
            // at x 80 give 20 on the left. A clearly negative gap means the sibling overlaps or
            // lies on the other side, so it is skipped.
            const double gap = side == left ? d.x0 - s.x1 : side == right ? s.x0 - d.x1 : side == above ? d.y0 - s.y1 : s.y0 - d.y1;
            if (gap < -kEdge) continue;
            if (!best || gap < best_gap) {
                best = i;
                best_gap = gap;
            }
        }
        if (best) {
            const Rect& s = siblings[*best];
            const double m = horizontal ? (std::max(s.y0, d.y0) + std::min(s.y1, d.y1)) / 2
                                        : (std::max(s.x0, d.x0) + std::min(s.x1, d.x1)) / 2;
            if (side == left) push_measure_line(out, s.x1, m, d.x0, m);
            if (side == right) push_measure_line(out, d.x1, m, s.x0, m);
            if (side == above) push_measure_line(out, m, s.y1, m, d.y0);
            if (side == below) push_measure_line(out, m, d.y1, m, s.y0);
            // A sibling settles this side even when it touches and its line is dropped, so no line
            // is drawn across it to the parent's edge.
            continue;
        }
        if (!edges) continue;
        if (side == left) push_measure_line(out, pbox->x0, dcy, d.x0, dcy);
        if (side == right) push_measure_line(out, d.x1, dcy, pbox->x1, dcy);
        if (side == above) push_measure_line(out, dcx, pbox->y0, dcx, d.y0);
        if (side == below) push_measure_line(out, dcx, d.y1, dcx, pbox->y1);
    }
    return out;
}

std::optional<std::pair<bool, double>> guide_near_point(const Document& doc, NodeId page,
                                                        const std::vector<NodeId>& selected, double x, double y,
                                                        double tolerance) {
    std::vector<std::pair<bool, double>> candidates;
    if (const Node* p = doc_node(doc, page))
        if (const auto* pk = p->as<PageKind>())
            for (const Guide& g : pk->guides) candidates.emplace_back(g.vertical, g.offset);
    std::vector<NodeId> frames;
    for (NodeId id : selected)
        if (auto f = doc_top_frame_of(doc, id); f && !contains(frames, *f)) frames.push_back(*f);
    for (NodeId f : frames) {
        const Node* n = doc_node(doc, f);
        if (!n) continue;
        const Affine w = doc_node_world_transform(doc, f);
        for (const Guide& g : n->guides()) {
            const double o = g.offset;
            // A vertical guide at x = o maps to the points x = a*o + c*t + e, y = b*o + d*t + f
            // for varying t. If c is zero, x is fixed and the guide stays vertical; if d is zero,
            // it becomes horizontal. With a quarter turn (a 0, b 1, c -1, d 0, f 50) offset 20
            // gives a horizontal guide at y 70. At other angles it adds no candidate.
            if (g.vertical) {
                if (std::abs(w.c()) < kAxis) candidates.emplace_back(true, w.a() * o + w.e());
                else if (std::abs(w.d()) < kAxis) candidates.emplace_back(false, w.b() * o + w.f());
            } else {
                if (std::abs(w.b()) < kAxis) candidates.emplace_back(false, w.d() * o + w.f());
                else if (std::abs(w.a()) < kAxis) candidates.emplace_back(true, w.c() * o + w.e());
            }
        }
    }
    std::optional<std::pair<bool, double>> best;
    double best_distance = 0;
    for (const auto& [vertical, position] : candidates) {
        if (!std::isfinite(position)) continue;
        const double distance = std::abs((vertical ? x : y) - position);
        // Written as a negation so that a NaN distance is rejected too.
        if (!(distance <= tolerance)) continue;
        // The strict comparison keeps the earlier candidate on a tie, so a page guide wins over a
        // frame guide at the same distance.
        if (!best || distance < best_distance) {
            best = std::pair{vertical, position};
            best_distance = distance;
        }
    }
    return best;
}

std::optional<NodeId> dist_auto_layout_container(const Document& doc, NodeId id) { return auto_layout_frame_of(doc, id); }

std::optional<std::pair<bool, double>> dist_guide_near(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                                                       Point point, double tolerance) {
    return guide_near_point(doc, page, ids, point.x, point.y, tolerance);
}

std::vector<MeasureLine> dist_guides_to_parent(const Document& doc, NodeId page, const std::vector<NodeId>& ids,
                                               const Rect& box) {
    if (ids.empty()) return {};
    const Node* first = doc_node(doc, ids.front());
    const Node* parent = first && first->parent ? doc_node(doc, *first->parent) : nullptr;
    if (!parent || parent->id == page || doc_is_page(*parent)) return {};
    const auto pbox = doc_node_world_bounds(doc, parent->id);
    return pbox ? measure_between(box, *pbox) : std::vector<MeasureLine>{};
}

std::pair<std::vector<MeasureLine>, std::optional<Rect>> dist_guides_to_target(const Document& doc, NodeId page,
                                                                               const std::vector<NodeId>& ids,
                                                                             NodeId target) {
    // Going through measure_for_mode means that a target which is itself among the ids is measured
    // against the first id's parent instead. When nothing can be measured, both parts come back
    // empty.
    Measurement m = measure_for_mode(doc, page, ids, MeasureToLayer{target});
    return {std::move(m.lines), m.box};
}

}  // namespace zelto
