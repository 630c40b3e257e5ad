// A nudge that can't go further inside its frame carries the layers into the neighbouring
// auto-layout frame of the same stack.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "transform_nudge_flow.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/layout/frame_layout.hpp"

namespace zelto {

std::optional<std::uint64_t> al_drop_child_index(const Document& doc, NodeId frame, Point page,
                                                 const std::vector<NodeId>& excluded) {
    const Node* f = doc_node(doc, frame);
    if (!f || !f->layout() || f->layout()->mode == LayoutMode::grid) return std::nullopt;
    const bool horizontal = f->layout()->mode == LayoutMode::horizontal;
    std::unordered_set<NodeId> skip(excluded.begin(), excluded.end());
    std::vector<NodeId> flow;
    for (NodeId id : layout_flow_children(doc, frame))
        if (!skip.contains(id)) flow.push_back(id);
    const double main = horizontal ? page.x : page.y;
    const double cross = horizontal ? page.y : page.x;
    if (!std::isfinite(main) || !std::isfinite(cross)) return std::nullopt;

    // The line the point falls in (rows when the frame wraps): the last line starting at or
    // before the point along the cross axis.
    std::vector<std::size_t> line(flow.size(), 0);
    if (f->layout()->wrap) line = al_wrapped_lines(doc, flow, horizontal);
    std::size_t pick = 0;
    for (std::size_t i = 0; i < flow.size(); ++i) {
        auto b = doc_node_world_bounds(doc, flow[i]);
        if (b && (horizontal ? b->y0 : b->x0) <= cross) pick = std::max(pick, line[i]);
    }
    std::size_t flow_index = 0;
    bool seen_line = false;
    for (std::size_t i = 0; i < flow.size(); ++i) {
        if (line[i] < pick) {
            flow_index = i + 1;
            continue;
        }
        if (line[i] > pick) break;
        if (!seen_line) flow_index = i, seen_line = true;
        auto b = doc_node_world_bounds(doc, flow[i]);
        if (b && (horizontal ? (b->x0 + b->x1) / 2 : (b->y0 + b->y1) / 2) < main) flow_index = i + 1;
    }
    // From an index among the flow children to one in the child list.
    if (flow_index < flow.size()) {
        auto at = std::find(f->children.begin(), f->children.end(), flow[flow_index]);
        return static_cast<std::uint64_t>(at - f->children.begin());
    }
    if (flow.empty()) return static_cast<std::uint64_t>(f->children.size());
    auto last = std::find(f->children.begin(), f->children.end(), flow.back());
    return static_cast<std::uint64_t>(last - f->children.begin()) + 1;
}

std::expected<bool, CmdError> al_move_to_neighbour(Document& doc, NodeId frame, const std::vector<NodeId>& moved,
                                                   AlStep step) {
    auto stack = al_flow_frame_of(doc, frame);
    if (!stack) return false;
    const Node* g = doc_node(doc, *stack);
    if (g->layout()->mode == LayoutMode::grid || (g->layout()->mode == LayoutMode::horizontal) != step.horizontal)
        return false;
    const std::vector<NodeId> siblings = layout_flow_children(doc, *stack);
    auto self = std::find(siblings.begin(), siblings.end(), frame);
    if (self == siblings.end()) return false;
    if (step.forward ? self + 1 == siblings.end() : self == siblings.begin()) return false;
    const NodeId target = step.forward ? *(self + 1) : *(self - 1);
    const Node* nb = doc_node(doc, target);
    if (!nb || !al_is_flow_frame(*nb) || nb->locked || nb->layout()->mode == LayoutMode::grid ||
        comp_is_locked_instance_layer(doc, target))
        return false;
    auto nbox = doc_node_world_bounds(doc, target);
    auto mbox = doc_nodes_bounds(doc, moved);
    if (!nbox || !mbox) return false;

    // 0.5 inside the near edge along the step (the far edge for a frame thinner than that); across
    // it, the moved layers' centre kept inside the frame.
    const bool h = step.horizontal;
    const double lo = h ? nbox->x0 : nbox->y0, hi = h ? nbox->x1 : nbox->y1;
    const double along = hi - lo < 0.5 ? (step.forward ? hi : lo) : (step.forward ? lo + 0.5 : hi - 0.5);
    const double clo = h ? nbox->y0 : nbox->x0, chi = h ? nbox->y1 : nbox->x1;
    const double centre = h ? (mbox->y0 + mbox->y1) / 2 : (mbox->x0 + mbox->x1) / 2;
    const double across = std::clamp(centre - 0.5, std::min(clo, chi), std::max(clo, chi));
    const Point drop = h ? Point{along, across} : Point{across, along};
    auto index = al_drop_child_index(doc, target, drop, moved);
    if (!index) return false;
    for (std::size_t i = 0; i < moved.size(); ++i)
        if (auto r = doc_move_node(doc, moved[i], target, *index + i); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    return true;
}

}  // namespace zelto
