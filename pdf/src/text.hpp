#pragma once
// Text layers: fills per style, link areas, decorations and strokes.
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/document.hpp"
#include "painter.hpp"
#include "raster.hpp"

namespace zelto {

void pdf_draw_text(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                   const std::vector<PdfRasterImage>& inner_shadows);

}  // namespace zelto
