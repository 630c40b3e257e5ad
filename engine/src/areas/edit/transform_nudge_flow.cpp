// One-place moves inside an auto-layout frame: along the flow, between wrapped lines, between grid cells.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "transform_nudge_flow.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/layout/frame_layout.hpp"
#include "zelto/layout/grid_layout.hpp"

namespace zelto {

bool al_is_flow_frame(const Node& n) { return n.layout().has_value() && doc_kind_is_frame_like(n.kind); }

// A returned id is known to name an existing frame with auto layout, and al_move_to_neighbour
// relies on that when it reads the stack's layout without another check.
std::optional<NodeId> al_flow_frame_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->parent || !n->visible || n->child_layout().absolute) return std::nullopt;
    const Node* p = doc_node(doc, *n->parent);
    if (!p || !al_is_flow_frame(*p)) return std::nullopt;
    return *n->parent;
}

CmdStatus layout_apply_child_order(Document& doc, NodeId frame, const std::vector<NodeId>& order) {
    auto f = doc_node_mut(doc, frame);
    if (!f) return std::unexpected(cmd_error_from_doc(f.error()));
    // Children not listed, such as absolute ones, hold their slots. With children [A, X, B, C] and
    // order [C, A, B] the result is [C, X, A, B].
    std::unordered_set<NodeId> listed(order.begin(), order.end());
    std::size_t next = 0;
    for (NodeId& child : (*f)->children)
        if (listed.contains(child) && next < order.size()) child = order[next++];
    return {};
}

std::vector<std::vector<WrapRowChild>> layout_wrap_rows(const Document& doc, const std::vector<NodeId>& ids,
                                                        bool vertical) {
    std::vector<std::vector<WrapRowChild>> rows;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto box = doc_node_world_bounds(doc, ids[i]);
        if (!box) continue;
        const WrapRowChild c = vertical ? WrapRowChild{i, box->y0, box->x0, box->y1, box->x1}
                                        : WrapRowChild{i, box->x0, box->y0, box->x1, box->y1};
        // The 0.5 slack keeps tiny differences in position from splitting a row. Starts of 0, 110,
        // 220, 0 give two rows, since the last 0 is below 219.5.
        if (rows.empty() || c.along0 < rows.back().back().along0 - 0.5) rows.emplace_back();
        rows.back().push_back(c);
    }
    return rows;
}

std::vector<std::size_t> al_wrapped_lines(const Document& doc, const std::vector<NodeId>& flow, bool horizontal) {
    std::vector<std::size_t> line(flow.size(), 0);
    const auto rows = layout_wrap_rows(doc, flow, !horizontal);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const WrapRowChild& c : rows[r]) line[c.index] = r;
    for (std::size_t i = 1; i < flow.size(); ++i)
        if (!doc_node_world_bounds(doc, flow[i])) line[i] = line[i - 1];
    return line;
}

namespace {

// A new order of the flow children, written when it differs; an unchanged one moved nothing.
std::expected<bool, CmdError> write_order(Document& doc, NodeId frame, const std::vector<NodeId>& flow,
                                          const std::vector<NodeId>& order) {
    if (order == flow) return false;
    if (auto ok = layout_apply_child_order(doc, frame, order); !ok) return std::unexpected(ok.error());
    return true;
}

std::vector<char> moved_flags(const std::vector<NodeId>& flow, const std::vector<NodeId>& moved) {
    std::unordered_set<NodeId> set(moved.begin(), moved.end());
    std::vector<char> out(flow.size());
    for (std::size_t i = 0; i < flow.size(); ++i) out[i] = set.contains(flow[i]);
    return out;
}

// Each moved layer trades places with an unmoved neighbour in the step's direction, visiting from
// the edge the step moves towards, so a block of moved layers advances one place as a whole.
std::expected<bool, CmdError> move_along(Document& doc, NodeId frame, const std::vector<NodeId>& flow, const std::vector<NodeId>& moved,
                bool forward) {
    std::vector<NodeId> order = flow;
    std::vector<char> mv = moved_flags(flow, moved);
    const std::size_t n = order.size();
    // The flags travel with the ids, so later checks see the order as it stands after each trade.
    auto trade = [&](std::size_t i, std::size_t j) {
        std::swap(order[i], order[j]);
        std::swap(mv[i], mv[j]);
    };
    // Moving B and C forward in [A, B, C, D] gives [A, B, D, C], then [A, D, B, C]. A moved layer
    // already at the edge stays there and also holds back the moved layers directly behind it.
    if (forward) {
        for (std::size_t i = n; i-- > 0;)
            if (mv[i] && i + 1 < n && !mv[i + 1]) trade(i, i + 1);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            if (mv[i] && i > 0 && !mv[i - 1]) trade(i, i - 1);
    }
    return write_order(doc, frame, flow, order);
}

double main_centre(const Rect& r, bool horizontal) { return horizontal ? (r.x0 + r.x1) / 2 : (r.y0 + r.y1) / 2; }

// Takes the moved layers as one block to the adjacent line, beside the unmoved child whose centre
// along the flow is nearest theirs. Answers false when there is no such line or no such child.
std::expected<bool, CmdError> move_between_lines(Document& doc, NodeId frame, const std::vector<NodeId>& flow,
                        const std::vector<NodeId>& moved, bool horizontal, bool forward) {
    const std::vector<std::size_t> line = al_wrapped_lines(doc, flow, horizontal);
    const std::vector<char> mv = moved_flags(flow, moved);
    // The lead is the last moved layer going forward and the first going back, so layers spread
    // over several lines step from the line furthest in that direction.
    std::optional<std::size_t> lead;
    for (std::size_t i = 0; i < flow.size(); ++i)
        if (mv[i] && (forward || !lead)) lead = i;
    if (!lead) return false;
    const std::size_t from_line = line[*lead];
    const std::size_t last_line = line.empty() ? 0 : line.back();
    if (forward ? from_line >= last_line : from_line == 0) return false;
    const std::size_t target = forward ? from_line + 1 : from_line - 1;
    auto box = doc_nodes_bounds(doc, moved);
    if (!box) return false;
    const double c = main_centre(*box, horizontal);
    std::optional<NodeId> chosen;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < flow.size(); ++i) {
        if (line[i] != target || mv[i]) continue;
        auto b = doc_node_world_bounds(doc, flow[i]);
        if (!b) continue;
        double d = std::abs(main_centre(*b, horizontal) - c);
        // The strict comparison keeps the earlier child when two are equally near.
        if (!chosen || d < best) chosen = flow[i], best = d;
    }
    if (!chosen) return false;
    std::vector<NodeId> rest, taken;
    for (std::size_t i = 0; i < flow.size(); ++i) (mv[i] ? taken : rest).push_back(flow[i]);
    auto at = std::find(rest.begin(), rest.end(), *chosen);
    // The block goes after the chosen child going forward and before it going back. With lines A B
    // and C D, moving A forward next to C gives [B, C, A, D], which puts A on the second line if
    // two still fit; inserted before C it would stay on the first.
    if (forward) ++at;
    rest.insert(at, taken.begin(), taken.end());
    return write_order(doc, frame, flow, rest);
}

bool is_auto_placed(const Node& n) { return !n.child_layout().grid_column && !n.child_layout().grid_row; }

// One moved layer of a grid one cell on: a swap in the child order for two auto-placed layers,
// else explicit cells (the occupant of the new cell takes the old one).
std::expected<bool, CmdError> grid_move_one(Document& doc, NodeId frame, const AutoLayout& al, NodeId layer, AlStep step) {
    // Flow and placements are worked out afresh for each layer, because the previous layer's move
    // may have changed both.
    const std::vector<NodeId> flow = layout_flow_children(doc, frame);
    const auto [placements, rows] = layout_grid_place_children(doc, al, flow);
    const std::uint32_t columns = std::max<std::uint32_t>(al.grid_columns, 1);
    auto self = std::find_if(placements.begin(), placements.end(), [&](const GridPlacement& p) { return p.child == layer; });
    if (self == placements.end()) return false;
    const GridPlacement p = *self;
    // Signed values let a step back from column or row 0 become -1 and be refused below instead of
    // wrapping round.
    std::int64_t col = p.column, row = p.row;
    (step.horizontal ? col : row) += step.forward ? 1 : -1;
    // The whole span must stay inside the grid: with 3 columns, a layer at column 1 spanning 2
    // can't step right, as 2 + 2 > 3.
    if (col < 0 || row < 0 || col + p.column_span > columns || row + p.row_span > rows) return false;
    // The probe is the cell newly covered at the leading edge. A layer at column 0 spanning 2 and
    // stepping right gets col = 1 but probes column 2, since column 1 is already its own.
    std::int64_t probe_c = col, probe_r = row;
    if (step.forward && step.horizontal) probe_c = col + p.column_span - 1;
    if (step.forward && !step.horizontal) probe_r = row + p.row_span - 1;
    const GridPlacement* occupant = nullptr;
    for (const GridPlacement& q : placements) {
        if (q.child == layer) continue;
        if (q.column <= probe_c && probe_c < std::int64_t(q.column) + q.column_span && q.row <= probe_r &&
            probe_r < std::int64_t(q.row) + q.row_span) {
            occupant = &q;
            break;
        }
    }
    const Node* me = doc_node(doc, layer);
    const Node* other = occupant ? doc_node(doc, occupant->child) : nullptr;
    if (!me) return false;
    if (other && is_auto_placed(*me) && is_auto_placed(*other)) {
        std::vector<NodeId> order = flow;
        order.erase(std::find(order.begin(), order.end(), layer));
        auto at = std::find(order.begin(), order.end(), occupant->child);
        // Once the layer is taken out, the occupant and those between slide back one, so a forward
        // move inserts after the occupant. In a row-filled grid of 3 columns, A moved down in [A,
        // B, C, D, E, F] gives [B, C, D, A, E, F], under its old cell.
        if (step.forward) ++at;
        order.insert(at, layer);
        return write_order(doc, frame, flow, order);
    }
    // Only an occupant with an explicit cell is given the old one. An auto-placed occupant is left
    // for the layout to place around the moved layer.
    if (other && !is_auto_placed(*other)) {
        Node* o = doc_node_mut_opt(doc, occupant->child);
        o->child_layout_mut().grid_column = p.column;
        o->child_layout_mut().grid_row = p.row;
    }
    Node* m = doc_node_mut_opt(doc, layer);
    // Setting both values pins the layer, even one that was auto-placed until now. Neither is
    // negative here, so only the upper limit needs clamping.
    m->child_layout_mut().grid_column = static_cast<std::uint32_t>(std::min<std::int64_t>(col, UINT32_MAX));
    m->child_layout_mut().grid_row = static_cast<std::uint32_t>(std::min<std::int64_t>(row, UINT32_MAX));
    return true;
}

}  // namespace

std::expected<bool, CmdError> layout_key_move(Document& doc, NodeId frame, const std::vector<NodeId>& moved,
                                              bool horizontal_step, bool forward) {
    const AlStep step{horizontal_step, forward};
    const Node* f = doc_node(doc, frame);
    if (!f || !f->layout()) return false;
    // A copy, because the moves below change the document while the settings are still in use.
    const AutoLayout al = *f->layout();
    const std::vector<NodeId> flow = layout_flow_children(doc, frame);
    std::unordered_set<NodeId> given(moved.begin(), moved.end());
    // Rebuilt in flow order, whatever order the caller gave; ids that aren't flow children of this
    // frame drop out.
    std::vector<NodeId> mv;
    for (NodeId id : flow)
        if (given.contains(id)) mv.push_back(id);
    if (mv.empty()) return false;

    bool changed = false;
    if (al.mode == LayoutMode::grid) {
        std::vector<NodeId> order = mv;
        // The layer furthest along goes first. Moving A and B right in [A, B, C] gives [A, C, B],
        // then [C, A, B]; starting with A, the two would trade places and trade back.
        if (step.forward) std::reverse(order.begin(), order.end());
        for (NodeId id : order) {
            auto moved_one = grid_move_one(doc, frame, al, id, step);
            if (!moved_one) return moved_one;
            changed = *moved_one || changed;
        }
    } else {
        const bool horizontal = al.mode == LayoutMode::horizontal;
        // Stays false for a step across the flow of a frame that doesn't wrap, which leads on to
        // the neighbouring frame.
        std::expected<bool, CmdError> r = false;
        if (horizontal == step.horizontal) r = move_along(doc, frame, flow, mv, step.forward);
        else if (al.wrap) r = move_between_lines(doc, frame, flow, mv, horizontal, step.forward);
        if (!r) return r;
        changed = *r;
    }
    // Layers leave the frame only when none of them could move inside it; if even one did, the
    // step ends here.
    if (changed) return true;
    return al_move_to_neighbour(doc, frame, mv, step);
}

}  // namespace zelto
