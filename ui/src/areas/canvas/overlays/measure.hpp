#pragma once
// The measurement the tools keep in their overlay: the reference box, the distance lines (solid,
// dashed, or a cross for a point) and their labels, placed so that they overlap neither each other nor
// the labels already on the canvas.
#include <vector>

#include "zelto/document/view_records.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct MeasureLabelRequest {
    UiVec2 a, b;  // the line's screen ends
    UiVec2 size;  // the label box: text size + (8, 4)
};

// One rectangle per request, in order; each placed label is added to a copy of `occupied`, so later
// labels keep clear of earlier ones.
std::vector<UiRect> place_measure_labels(const std::vector<MeasureLabelRequest>& requests, std::vector<UiRect> occupied);

void measure_overlay_draw(CanvasPainter& painter, const CanvasMap& map, const ToolOverlayView& overlay, const Tokens& tokens,
                          const std::vector<UiRect>& occupied);

}  // namespace zelto::shell
