#pragma once
// The Design tab's Layout grid section of frames: the grid list the selection shares, rows last grid
// first, kind menu, visibility, removal, reordering by drag, and each open grid's settings.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

void layout_grid_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
// The fields of grid `index` of the shared list, under its row.
void layout_grid_settings(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::span<const LayoutGrid> grids,
                          std::size_t index);

// The list every found layer has (possibly empty); none when they differ or no id names a layer.
std::optional<std::vector<LayoutGrid>> grids_common(const Document& doc, std::span<const NodeId> ids);
// "Grid (10)", "12 columns", "1 column", "Auto rows", … (translated).
std::string layout_grid_label(const LayoutGrid& g);
// The grid a kind menu row gives: 0 grid, 1 columns, 2 rows, with that kind's defaults.
LayoutGrid layout_grid_defaults(GridKind kind);

// Setters of one grid: size at least 1, offset and gutter at least 0 (NaN to the bound); an alignment
// other than stretch gives a size that is no positive number 60, stretch a count at least 1; a colour's
// red, green and blue with the grid's own alpha (0..1, NaN 0).
void layout_grid_set_size(LayoutGrid& g, double v);
void layout_grid_set_offset(LayoutGrid& g, double v);
void layout_grid_set_gutter(LayoutGrid& g, double v);
void layout_grid_set_align(LayoutGrid& g, GridAlign align);
void layout_grid_set_rgb(LayoutGrid& g, const Color& c);

}  // namespace zelto::shell
