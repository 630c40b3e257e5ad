/*
 * Works out what clicks, arrow keys and drops in the layers list mean, leaving it to the caller to
 * apply the result. Selection plans hold the new ids along with the anchor, the fixed end of later
 * range selections. For a drop, layer_dragged_ids settles which layers move, layer_drop_at turns
 * the pointer's height into a zone, and layer_drop_args turns that zone into a parent and child
 * index.
 */
#include "panels/layers/select.hpp"

#include <algorithm>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

bool contains(const std::vector<NodeId>& v, NodeId id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// Both ends are included and may come in either order; the ids come out from top to bottom. Both
// must be valid indexes into rows.
std::vector<NodeId> row_span(const std::vector<LayerRow>& rows, std::size_t a, std::size_t b) {
    std::vector<NodeId> out;
    for (std::size_t i = std::min(a, b); i <= std::max(a, b); ++i) out.push_back(rows[i].id);
    return out;
}

}  // namespace

LayerSelectPlan layer_click_plan(const std::vector<LayerRow>& rows, const std::vector<NodeId>& selection,
                                 std::optional<NodeId> anchor, NodeId clicked, LayerClickMods mods) {
    std::optional<std::size_t> anchor_row;
    // The anchor counts just while it is still selected. After a command click has removed it, a
    // shift click falls through to the toggle below.
    if (anchor && !selection.empty() && contains(selection, *anchor)) anchor_row = layer_row_index(rows, *anchor);
    const std::optional<std::size_t> clicked_row = layer_row_index(rows, clicked);
    if (mods.shift && anchor_row && clicked_row) {
        // With rows A, B, C, D and anchor B, a shift click on D gives B, C, D. The anchor stays at
        // B, so a following one on A gives A, B.
        std::vector<NodeId> span = row_span(rows, *anchor_row, *clicked_row);
        if (!mods.command) return {std::move(span), anchor};
        std::vector<NodeId> ids = selection;
        for (NodeId id : span)
            if (!contains(ids, id)) ids.push_back(id);
        return {std::move(ids), anchor};
    }
    if (mods.command || mods.shift) {
        std::vector<NodeId> ids = selection;
        if (auto it = std::find(ids.begin(), ids.end(), clicked); it != ids.end())
            ids.erase(it);
        else
            ids.push_back(clicked);
        return {std::move(ids), clicked};
    }
    return {{clicked}, clicked};
}

LayerNavPlan layer_nav_plan(const Document& doc, NodeId page, const std::vector<LayerRow>& rows,
                            const std::vector<NodeId>& selection, std::optional<NodeId> anchor,
                            const std::set<NodeId>& expanded, bool query_active, LayerNav direction, bool extend) {
    LayerNavPlan plan;
    auto alone = [](NodeId id) { return LayerSelectPlan{{id}, id}; };
    const std::optional<std::size_t> at =
        selection.empty() ? std::nullopt : layer_row_index(rows, selection.back());
    if (!at) {
        if (rows.empty()) return plan;
        // With no listed layer to start from, Down enters at the first row and Up at the last,
        // while Left and Right do nothing.
        if (direction == LayerNav::Down) plan.select = alone(rows.front().id);
        if (direction == LayerNav::Up) plan.select = alone(rows.back().id);
        return plan;
    }
    const std::size_t i = *at;
    const LayerRow& row = rows[i];
    switch (direction) {
        case LayerNav::Left: {
            if (row.has_children && !query_active && expanded.contains(row.id)) {
                plan.collapse = row.id;
                break;
            }
            const Node* n = doc_nodes_get(doc.nodes, row.id);
            // A top-level layer's parent is the page, which is not to be selected from here.
            if (n && n->parent && *n->parent != page) plan.select = alone(*n->parent);
            break;
        }
        case LayerNav::Right: {
            if (!row.has_children || query_active) break;
            if (!expanded.contains(row.id))
                plan.expand = row.id;
            else if (i + 1 < rows.size() && rows[i + 1].depth == row.depth + 1)
                plan.select = alone(rows[i + 1].id);
            break;
        }
        case LayerNav::Down:
        case LayerNav::Up: {
            // Stops at the ends instead of wrapping; at row 0 the unsigned i - 1 would also
            // overflow.
            if (direction == LayerNav::Up && i == 0) break;
            if (direction == LayerNav::Down && i + 1 >= rows.size()) break;
            const std::size_t target = direction == LayerNav::Down ? i + 1 : i - 1;
            if (!extend) {
                plan.select = alone(rows[target].id);
                break;
            }
            const NodeId keep = anchor && contains(selection, *anchor) ? *anchor : selection.back();
            // A selected anchor may have no row, for instance under a collapsed parent; the range
            // then starts at the current row.
            const std::size_t j = layer_row_index(rows, keep).value_or(i);
            plan.select = LayerSelectPlan{row_span(rows, target, j), keep};
            break;
        }
    }
    return plan;
}

bool layer_accepts_inside(const Node& target) {
    return target.is<FrameKind>() || target.is<GroupKind>() || target.is<SectionKind>() ||
           target.is<BooleanOpKind>() || target.is<ComponentKind>() || target.is<ComponentSetKind>();
}

// Containers take the middle half as Inside, leaving a quarter at each edge; other layers split in
// two. At 0.4 a frame gives Inside, a rectangle Above.
LayerDropAt layer_drop_at(const Node& target, float fraction) {
    if (layer_accepts_inside(target) && fraction >= 0.25f && fraction < 0.75f) return LayerDropAt::Inside;
    return fraction < 0.5f ? LayerDropAt::Above : LayerDropAt::Below;
}

// Dragging a selected layer moves the whole selection; dragging an unselected one moves it alone.
std::vector<NodeId> layer_dragged_ids(NodeId dragged, const std::vector<NodeId>& selection) {
    return contains(selection, dragged) ? selection : std::vector<NodeId>{dragged};
}

std::optional<Json> layer_drop_args(const Document& doc, const std::vector<NodeId>& ids, NodeId target,
                                    LayerDropAt at) {
    const Node* t = doc_nodes_get(doc.nodes, target);
    if (!t || ids.empty()) return std::nullopt;
    // A layer dropped on itself or into its own subtree would make a cycle, so one such id refuses
    // the whole drop.
    for (NodeId id : ids)
        if (doc_is_ancestor_or_self(doc, id, target)) return std::nullopt;
    if (at == LayerDropAt::Inside) return Json{{"ids", ids}, {"parent", target}};
    if (!t->parent) return std::nullopt;
    const Node* parent = doc_nodes_get(doc.nodes, *t->parent);
    if (!parent) return std::nullopt;
    const auto it = std::find(parent->children.begin(), parent->children.end(), target);
    if (it == parent->children.end()) return std::nullopt;
    // The list shows the top-most child first: above in the list is after the target in child order.
    std::uint64_t index = static_cast<std::uint64_t>(it - parent->children.begin());
    if (at == LayerDropAt::Above) ++index;
    return Json{{"ids", ids}, {"parent", *t->parent}, {"index", index}};
}

}  // namespace zelto
