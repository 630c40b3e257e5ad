// Where a move drops its layers: the container under the pointer and a grid layout's cell.
#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "zelto/engine/tools/pointer.hpp"

namespace zelto {

// Finds where moved layers would land: first the container under the pointer, then the cell if
// that container is a grid. This function keeps the page's children that have children or can be
// picked as containers, in page order, and `tool_drop_container_at` can search that shorter list
// instead of the whole page. `layout_grid_drop_cell` works on one frame and gives nothing unless
// it is a grid with room for its cells.
std::vector<NodeId> tool_drop_candidates(const Document& doc, NodeId page) {
    std::vector<NodeId> out;
    const Node* pg = doc_node(doc, page);
    if (!pg) return out;
    NodeFinder finder;
    for (NodeId c : pg->children) {
        const Node* n = doc_nodes_get(doc.nodes, c, finder);
        if (n && (!n->children.empty() || engine_is_pick_container(*n))) out.push_back(c);
    }
    return out;
}

NodeId tool_drop_container_at(const Document& doc, NodeId page, Point p, std::span<const NodeId> moving,
                              const std::vector<NodeId>* candidates) {
    const Node* pg = doc_node(doc, page);
    if (!pg || !std::isfinite(p.x) || !std::isfinite(p.y)) return page;
    // Sorted for the pick's lookups: thousands of moving layers over a page of many more.
    std::vector<NodeId> excluded(moving.begin(), moving.end());
    std::sort(excluded.begin(), excluded.end());
    // A passed list must keep the page's child order, because the loop below runs backwards to try
    // later siblings first.
    const std::vector<NodeId>& children = candidates ? *candidates : pg->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // A moving layer cannot receive itself; the pick gets the same sorted list to apply
        // further down.
        if (std::binary_search(excluded.begin(), excluded.end(), *it)) continue;
        if (auto found = engine_pick_container_at(doc, *it, p.x, p.y, excluded, 0, false)) return *found;
    }
    return page;
}

std::optional<GridDropCell> layout_grid_drop_cell(const Document& doc, NodeId frame, Point p) {
    const Node* n = doc_node(doc, frame);
    if (!n || !n->layout() || n->layout()->mode != LayoutMode::grid) return std::nullopt;
    const AutoLayout& l = *n->layout();
    if (l.grid_columns == 0 || l.grid_rows == 0) return std::nullopt;
    const Affine world = doc_node_world_transform(doc, frame);
    auto inv = world.inverse();
    if (!inv) return std::nullopt;
    // In the frame's own space the cells are upright rectangles, even if the frame is rotated.
    const Point q = inv->apply(p);
    const auto& pad = l.padding;  // top, right, bottom, left
    const double cols = l.grid_columns, rows = l.grid_rows;
    // A width of 340 with padding 10 on both sides, gap 10 and 3 columns gives (340 - 20 - 20) / 3
    // = 100.
    const double cw = (n->width - pad[1] - pad[3] - l.gap * (cols - 1)) / cols;
    const double ch = (n->height - pad[0] - pad[2] - l.cross_gap * (rows - 1)) / rows;
    if (!(cw > 0) || !(ch > 0) || !std::isfinite(q.x) || !std::isfinite(q.y)) return std::nullopt;
    // The step is cell plus gap, so a gap belongs to the cell before it: in that example x = 115
    // gives 105 / 110, column 0, and x = 125 gives column 1.
    const double fx = (q.x - pad[3]) / (cw + l.gap), fy = (q.y - pad[0]) / (ch + l.cross_gap);
    // Has to come before the casts, since a negative value does not fit an unsigned integer.
    if (fx < 0 || fy < 0 || fx >= cols || fy >= rows) return std::nullopt;
    const auto col = static_cast<std::uint32_t>(fx), row = static_cast<std::uint32_t>(fy);
    const double x0 = pad[3] + col * (cw + l.gap), y0 = pad[0] + row * (ch + l.cross_gap);
    const Rect box = doc_rect_transform(Rect{x0, y0, x0 + cw, y0 + ch}, world);
    return GridDropCell{col, row, box};
}

}  // namespace zelto
