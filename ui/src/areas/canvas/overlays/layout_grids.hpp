#pragma once
// The layout grids of the page's frames, drawn over their content while the tab shows layout grids.
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/canvas/overlays/layout_grid_index.hpp"

namespace zelto {
struct DocTab;
}  // namespace zelto

namespace zelto::shell {

// Column and row grids fill their bands in the grid's colour; a square grid strokes its lines 1 point wide.
// Rotated frames and frames off the canvas show none. Only the layers the index lists are looked at;
// without an index, one is built from every record.
void canvas_layout_grids_draw(CanvasPainter& p, const CanvasMap& map, const DocTab& tab, UiRect canvas,
                              CanvasGridIndex* index);

}  // namespace zelto::shell
