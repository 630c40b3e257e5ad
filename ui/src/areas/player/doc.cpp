/*
 * Prepares document trees for the prototype player and finds what should happen next in them.
 * Nothing is kept between calls: the playback history, the fired triggers and the scroll offsets
 * all come from the caller. Scrolling works on a copy of the document, while resizing a frame and
 * reordering fixed layers change the one passed in. Scrolling and resizing shift layers through
 * the same helper, which touches only the translation of a transform, so rotation and scale
 * survive.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "zelto/document/tree_query.hpp"
#include "zelto/ui/player/playback.hpp"
#include "zelto/ui/player/transitions.hpp"

namespace zelto::shell {
namespace {

bool is_page(const Document& doc, NodeId id) { return std::ranges::find(doc.pages, id) != doc.pages.end(); }

// Entries 4 and 5 are the translation, so the move is in the parent's coordinates. A zero move
// returns before asking for a mutable node.
void move_by(Document& doc, NodeId id, double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    if (auto n = doc_node_mut(doc, id)) {
        (*n)->transform.m[4] += dx;
        (*n)->transform.m[5] += dy;
    }
}

}  // namespace

std::optional<DelayTrigger> present_next_delay_trigger(const PlaybackTiming& timing, const Document& doc, NodeId frame,
                                                       double now) {
    // Delays count from the moment the frame was entered. If the newest history entry belongs to
    // another frame, or there is none, playback's start stands in.
    const double entered =
        !timing.history.empty() && timing.history.back().first == frame ? timing.history.back().second : timing.start;
    std::optional<DelayTrigger> best;
    for (NodeId id : doc_subtree_ids(doc, frame)) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const auto& list = n->interactions();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto* delay = std::get_if<TriggerAfterDelay>(&list[i].trigger);
            // A trigger is known by its node and its place in that node's list, so one that has
            // fired is not offered again while it stays in the set.
            if (!delay || timing.fired.contains({id, i})) continue;
            // In seconds: a delay of 800 ms on a frame entered at 10.0 has 0.3 left at 10.5. An
            // overdue one is negative and so comes first; on a tie the earlier layer in the
            // subtree stays.
            const double remaining = static_cast<double>(delay->ms) / 1000.0 + entered - now;
            if (!best || remaining < best->remaining) best = DelayTrigger{id, i, remaining};
        }
    }
    return best;
}

void present_fixed_children_last(Document& doc) {
    // All ids are gathered before the first change, so reordering children can't disturb the walk.
    std::vector<NodeId> all;
    for (NodeId page : doc.pages)
        for (NodeId id : doc_subtree_ids(doc, page)) all.push_back(id);
    for (NodeId id : all) {
        // Only layers below a page are reordered; a page keeps its own children as they are.
        if (is_page(doc, id)) continue;
        const Node* n = doc_node(doc, id);
        if (!n || n->children.empty()) continue;
        auto order = proto_fixed_layers_last(id, n->children, doc);
        if (!order) continue;
        if (auto m = doc_node_mut(doc, id)) (*m)->children = std::move(order->second);
    }
}

std::optional<std::pair<NodeId, std::vector<NodeId>>> proto_fixed_layers_last(NodeId parent,
                                                                             const std::vector<NodeId>& children,
                                                                             const Document& doc) {
    std::vector<NodeId> order = children;
    // The partition is stable, so both groups keep their own order: with A and C fixed, A B C D
    // becomes B D A C. An id without a node counts as not fixed.
    std::ranges::stable_partition(order, [&](NodeId c) {
        const Node* child = doc_node(doc, c);
        return !child || child->scroll_position != ScrollPosition::fixed;
    });
    // No result means the order was right already, which spares the caller a write.
    if (order == children) return std::nullopt;
    return std::pair{parent, std::move(order)};
}

std::pair<std::vector<PendingDelay>, std::vector<PendingDelay>> proto_split_due_timers(
    const std::vector<PendingDelay>& pending, double now) {
    std::pair<std::vector<PendingDelay>, std::vector<PendingDelay>> out;
    // A timer due exactly now is in the first list, and both lists keep the pending order.
    for (const PendingDelay& p : pending) (now >= p.due ? out.first : out.second).push_back(p);
    return out;
}

Document present_apply_scroll(const Document& doc, const std::map<NodeId, std::pair<double, double>>& offsets) {
    Document out = doc;
    for (const auto& [frame_id, d] : offsets) {
        const auto [dx, dy] = d;
        // A NaN or infinite offset is skipped, as it would spoil the transform of every child it
        // moved.
        if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) continue;
        const Node* frame = doc_node(out, frame_id);
        if (!frame) continue;
        // The list is copied because the loop edits nodes of the same document while walking it.
        const std::vector<NodeId> children = frame->children;
        for (NodeId c : children) {
            const Node* child = doc_node(out, c);
            if (!child) continue;
            switch (child->scroll_position) {
                case ScrollPosition::fixed: break;
                case ScrollPosition::scrolls: move_by(out, c, -dx, -dy); break;
                case ScrollPosition::sticky: {
                    const Affine& t = child->transform;
                    double ax = INFINITY, ay = INFINITY;
                    // The smallest x and y of the four transformed corners give the top left of
                    // the layer's bounds, which holds for a rotated layer too.
                    for (Point p : {Point{0, 0}, Point{child->width, 0}, Point{0, child->height},
                                    Point{child->width, child->height}}) {
                        const Point q = t.apply(p);
                        ax = std::min(ax, q.x);
                        ay = std::min(ay, q.y);
                    }
                    // With its edge at 30, a sticky layer moves by -20 for an offset of 20, but
                    // only by -30 for 50, so it rests at the frame's edge. One that starts before
                    // the edge, at -10, scrolls like any other. The axes are independent.
                    const auto axis = [](double a, double off) { return 0 <= a && a < off ? -a : -off; };
                    move_by(out, c, axis(ax, dx), axis(ay, dy));
                    break;
                }
            }
        }
    }
    return out;
}

void present_resize_frame(Document& doc, NodeId frame_id, double width, double height) {
    const Node* frame = doc_node(doc, frame_id);
    if (!frame) return;
    const double dx = width - frame->width, dy = height - frame->height;
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0 && dy == 0)) return;
    const std::vector<NodeId> children = frame->children;
    for (NodeId c : children) {
        const Node* child = doc_node(doc, c);
        if (!child) continue;
        const Constraints k = child->constraints;
        // Children are only moved, not resized. When the frame grows from 400 to 500, a right
        // constraint moves by 100, a center one by 50 and the others stay.
        const double mx = k.horizontal == HConstraint::right ? dx : k.horizontal == HConstraint::center ? dx / 2 : 0;
        const double my = k.vertical == VConstraint::bottom ? dy : k.vertical == VConstraint::center ? dy / 2 : 0;
        move_by(doc, c, mx, my);
    }
    if (auto f = doc_node_mut(doc, frame_id)) {
        (*f)->width = width;
        (*f)->height = height;
    }
}

std::vector<std::pair<NodeId, NodeId>> present_match_layers(const Document& src, NodeId src_frame, const Document& dst,
                                                             NodeId dst_frame) {
    // Per name path the source layers in order, and how many of them were taken.
    struct Queue {
        std::vector<NodeId> ids;
        std::size_t taken = 0;
    };
    std::unordered_map<std::string, Queue> queues;
    // Layers that share a path queue up in the order of the subtree. The frame itself is left out
    // on both sides.
    for (NodeId id : doc_subtree_ids(src, src_frame)) {
        if (id == src_frame) continue;
        const Node* n = doc_node(src, id);
        if (!n) continue;
        if (auto key = present_layer_path(src, src_frame, id)) queues[std::move(*key)].ids.push_back(id);
    }
    std::vector<std::pair<NodeId, NodeId>> out;
    for (NodeId id : doc_subtree_ids(dst, dst_frame)) {
        if (id == dst_frame) continue;
        const Node* n = doc_node(dst, id);
        if (!n) continue;
        auto key = present_layer_path(dst, dst_frame, id);
        if (!key) continue;
        auto it = queues.find(*key);
        if (it == queues.end() || it->second.taken == it->second.ids.size()) continue;
        // The first target layer of a path gets the first source layer, the second gets the
        // second, and so on. With two sources and three targets the third stays unmatched, since a
        // source is used at most once. Pairs are source first, in target order.
        out.emplace_back(it->second.ids[it->second.taken++], id);
    }
    return out;
}

}  // namespace zelto::shell
