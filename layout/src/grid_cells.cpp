/*
 * Works out the lines and bands of a visual layout grid, and the cells that the children of a grid
 * frame take. The first job needs only the grid's settings and the frame's size. Placement keeps a
 * table of taken cells: children pinned to both a column and a row are entered first, then the
 * rest are fitted around them in child order. Each placement stays within the column count and
 * kMaxTracks rows, and the returned row count covers every one of them.
 */
#include <algorithm>
#include <cmath>

#include "layout_terms.hpp"
#include "zelto/layout/grid_layout.hpp"

namespace zelto {

using layout_detail::kMaxTracks;

namespace {

constexpr std::size_t kMaxSquareLines = 4000;
constexpr std::uint32_t kMaxBands = 500;

std::uint32_t column_count(const AutoLayout& al) { return std::clamp<std::uint32_t>(al.grid_columns, 1, kMaxTracks); }

double nonneg_or_zero(double v) { return std::isfinite(v) && v >= 0 ? v : 0; }

}  // namespace

// Square-grid lines come back as rectangles of zero thickness, bands as rectangles across the full
// other side, all in the frame's own coordinates.
std::vector<Rect> layout_grid_rects(const LayoutGrid& grid, double w, double h) {
    std::vector<Rect> out;
    if (grid.kind == GridKind::grid) {
        // Width 25 at size 10 gives vertical lines at 0, 10 and 20. The fallback to 10 also keeps
        // the step from being zero or NaN.
        double s = std::isfinite(grid.size) && grid.size >= 1 ? grid.size : 10;
        for (std::size_t i = 0; i < kMaxSquareLines && double(i) * s <= w; ++i)
            out.push_back({double(i) * s, 0, double(i) * s, h});
        for (std::size_t i = 0; i < kMaxSquareLines && double(i) * s <= h; ++i)
            out.push_back({0, double(i) * s, w, double(i) * s});
        return out;
    }
    const bool columns = grid.kind == GridKind::columns;
    const double E = columns ? w : h;
    const double g = nonneg_or_zero(grid.gutter);
    const double o = nonneg_or_zero(grid.offset);
    const bool stretch = grid.align == GridAlign::stretch;
    const double fixed_size = std::isfinite(grid.size) && grid.size > 0 ? grid.size : 60;
    std::uint32_t n = 1;
    double d = 0, start = o;
    if (stretch) {
        n = grid.count > 0 ? std::min(grid.count, kMaxBands) : 1;
        // Offset is taken off both ends: E 1000, offset 50, gutter 20 and 4 bands give (1000 - 100
        // - 60) / 4 = 210 each, the last ending at 950. Too little room gives bands of size 0.
        d = std::max(0.0, (E - 2 * o - g * double(n - 1)) / double(n));
    } else {
        d = fixed_size;
        if (grid.count > 0) {
            n = std::min(grid.count, kMaxBands);
        } else {
            // Without a count, as many whole bands as fit are used, and at least one. The last
            // band needs no gutter after it, hence e2 + g: E 400, offset 20, gutter 20, size 60
            // gives floor(400 / 80) = 5. Centred bands ignore the offset.
            double e2 = grid.align == GridAlign::center ? E : E - o;
            double fit = std::floor((e2 + g) / (g + d));
            n = std::isfinite(fit) ? std::uint32_t(std::clamp(fit, 1.0, double(kMaxBands))) : 1;
        }
        double T = double(n) * d + double(n - 1) * g;
        start = grid.align == GridAlign::min ? o : grid.align == GridAlign::center ? (E - T) / 2 : E - o - T;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        double v = start + double(i) * (g + d);
        out.push_back(columns ? Rect{v, 0, v + d, h} : Rect{0, v, w, v + d});
    }
    return out;
}

// Grows the table to reach the block's last row and clips the block at column C. Marking a cell
// twice is harmless, so blocks may overlap.
void layout_grid_occupy(GridOccupancy& table, std::uint32_t C, std::uint32_t c, std::uint32_t r, std::uint32_t cs,
                        std::uint32_t rs) {
    std::size_t need = std::size_t(r) + rs;
    while (table.size() < need) table.emplace_back(C, 0);
    for (std::size_t row = r; row < need; ++row)
        for (std::size_t col = c; col < std::size_t(c) + cs && col < C; ++col) table[row].at(col) = 1;
}

namespace {

// Rows the table has not reached yet count as free, and columns past its width are not tested, so
// the caller must keep c + cs within C.
bool block_fits(const GridOccupancy& table, std::uint32_t c, std::uint32_t r, std::uint32_t cs, std::uint32_t rs) {
    for (std::size_t row = r; row < std::size_t(r) + rs && row < table.size(); ++row)
        for (std::size_t col = c; col < std::size_t(c) + cs && col < table[row].size(); ++col)
            if (table[row][col]) return false;
    return true;
}

}  // namespace

std::pair<std::vector<GridPlacement>, std::uint32_t> layout_grid_place_children(const Document& doc,
                                                                                const AutoLayout& al,
                                                                                const std::vector<NodeId>& children) {
    const std::uint32_t C = column_count(al);
    GridOccupancy table;
    std::vector<std::optional<GridPlacement>> placed(children.size());
    // Capping spans at C and kMaxTracks keeps the later C - cs and kMaxTracks - rs from wrapping
    // below zero. A missing node takes one cell.
    auto spans = [&](const Node* n) {
        std::uint32_t cs = n ? std::min(C, std::max<std::uint32_t>(n->child_layout().grid_column_span, 1)) : 1;
        std::uint32_t rs = n ? std::min(std::max<std::uint32_t>(n->child_layout().grid_row_span, 1), kMaxTracks) : 1;
        return std::pair{cs, rs};
    };

    // Pinned children are not tested against each other, so two of them can share cells.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Node* n = doc_node(doc, children[i]);
        if (!n || !n->child_layout().grid_column || !n->child_layout().grid_row) continue;
        auto [cs, rs] = spans(n);
        std::uint32_t col = std::min(C - cs, *n->child_layout().grid_column);
        std::uint32_t row = std::min(kMaxTracks - rs, *n->child_layout().grid_row);
        layout_grid_occupy(table, C, col, row, cs, rs);
        placed[i] = GridPlacement{children[i], col, row, cs, rs};
    }

    // The cursor belongs to children with neither column nor row and does not turn back for gaps.
    // With 3 columns and column 1 of row 0 pinned, a single cell goes to column 0, a child two
    // wide then goes to row 1, and column 2 of row 0 stays empty.
    std::uint32_t cur_c = 0, cur_r = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (placed[i]) continue;
        const Node* n = doc_node(doc, children[i]);
        auto [cs, rs] = spans(n);
        const std::uint32_t maxcol = C - cs, maxrow = kMaxTracks - rs;
        std::optional<std::uint32_t> gc = n ? n->child_layout().grid_column : std::nullopt;
        std::optional<std::uint32_t> gr = n ? n->child_layout().grid_row : std::nullopt;
        std::uint32_t col = 0, row = 0;
        if (gc) {
            col = std::min(maxcol, *gc);
            // With no free row the child lands in the last row it can start in, over whatever is
            // there.
            row = maxrow;
            for (std::uint32_t r = 0; r <= maxrow; ++r)
                if (block_fits(table, col, r, cs, rs)) {
                    row = r;
                    break;
                }
        } else if (gr) {
            row = std::min(maxrow, *gr);
            col = 0;
            for (std::uint32_t c = 0; c <= maxcol; ++c)
                if (block_fits(table, c, row, cs, rs)) {
                    col = c;
                    break;
                }
        } else {
            if (cur_r > maxrow) {
                col = 0, row = maxrow;
            } else {
                std::uint32_t c = cur_c, r = cur_r;
                while (true) {
                    if (r > maxrow) {
                        col = 0, row = maxrow;
                        break;
                    }
                    if (std::uint64_t(c) + cs <= C && block_fits(table, c, r, cs, rs)) {
                        col = c, row = r;
                        break;
                    }
                    // Wraps once the next column would push the block past C: with C 3 and a span
                    // of 2, only columns 0 and 1 are tried.
                    if (std::uint64_t(c) + cs + 1 > C)
                        c = 0, ++r;
                    else
                        ++c;
                }
            }
            cur_c = col + cs;
            cur_r = row;
        }
        layout_grid_occupy(table, C, col, row, cs, rs);
        placed[i] = GridPlacement{children[i], col, row, cs, rs};
    }

    std::vector<GridPlacement> out;
    std::uint32_t rows = std::clamp<std::uint32_t>(al.grid_rows, 1, kMaxTracks);
    // Both passes together fill every entry, so p holds a value here.
    for (auto& p : placed) {
        rows = std::max(rows, p->row + p->row_span);
        out.push_back(*p);
    }
    return {std::move(out), rows};
}

}  // namespace zelto
