#pragma once
// Layers drawn into a page: transforms, clips, masks, blend groups, opacity, fills and strokes.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/document/document.hpp"
#include "painter.hpp"
#include "raster.hpp"

namespace zelto {

inline constexpr std::uint32_t kPdfMaxDepth = 256;

// The PDF blend mode of a layer or paint; none for pass-through and normal.
std::optional<std::string_view> pdf_blend_mode(BlendMode mode);

void pdf_draw_layer(PdfPainter& painter, PdfSurface& surface, NodeId id, const Affine& parent, std::uint32_t depth,
                    bool in_mask);
void pdf_draw_layer_content(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                            std::uint32_t depth, const std::vector<PdfRasterImage>& inner_shadows);
void pdf_draw_children(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                       std::uint32_t depth);

}  // namespace zelto
