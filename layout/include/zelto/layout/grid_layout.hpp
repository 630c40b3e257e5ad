#pragma once
// Grid auto layout: track sizes, cell placement, and snap lines of layout grids.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/layout/text_measure.hpp"

namespace zelto {

struct GridPlacement {
    NodeId child = 0;
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    std::uint32_t column_span = 1;
    std::uint32_t row_span = 1;
    friend bool operator==(const GridPlacement&, const GridPlacement&) = default;
};

struct GridLayout {
    std::vector<std::pair<double, double>> columns;  // (start, end) in the frame's coordinates
    std::vector<std::pair<double, double>> rows;
    std::vector<GridPlacement> placements;  // flow-child order
    double content_width = 0;
    double content_height = 0;
};

// Occupancy of grid cells: rows of C flags, grown by whole rows.
using GridOccupancy = std::vector<std::vector<std::uint8_t>>;

// Bands of a layout grid in the frame's own coordinates; square grids give zero-width lines.
std::vector<Rect> layout_grid_rects(const LayoutGrid& grid, double width, double height);
void layout_grid_occupy(GridOccupancy& table, std::uint32_t columns, std::uint32_t column, std::uint32_t row,
                        std::uint32_t column_span, std::uint32_t row_span);
std::pair<std::vector<GridPlacement>, std::uint32_t> layout_grid_place_children(const Document& doc,
                                                                                const AutoLayout& layout,
                                                                                const std::vector<NodeId>& children);
std::optional<GridLayout> layout_grid_resolve(const Document& doc, NodeId frame);
std::pair<std::vector<double>, std::vector<double>> layout_grid_snap_lines(const Document& doc, NodeId frame,
                                                                           const Affine& transform);

namespace layout_detail {
// The grid steps of the layout pass, after text sizing and bounds.
void layout_grid_frame(Document& doc, NodeId frame, const TextMeasure& measure, Depth depth);
}  // namespace layout_detail

}  // namespace zelto
