#pragma once
// One path filled with one paint: colours, gradients as shadings, images, tiling patterns, and the raster
// form of what PDF cannot shade.
#include <cstdint>
#include <optional>
#include <span>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/bez_path.hpp"
#include "zelto/document/document.hpp"
#include "painter.hpp"

namespace zelto {

enum class PdfColorMode : std::uint8_t { Rgb, Cmyk };

PdfColorMode pdf_color_mode(const PdfPainter& painter);
PdfColor pdf_color(const Color& c, PdfColorMode mode);
std::optional<PdfFill> pdf_fill_for_paint(PdfObjects& objects, const Paint& paint, double box_w, double box_h,
                                          PdfColorMode mode);
// Straight RGBA8 pixels as an image (CMYK with a separate alpha in CMYK mode).
std::optional<PdfImage> pdf_image_from_rgba(PdfObjects& objects, PdfColorMode mode, std::span<const std::uint8_t> rgba,
                                            std::uint32_t width, std::uint32_t height);

void pdf_draw_paint(PdfPainter& painter, PdfSurface& surface, const BezPath& path, bool even_odd, const Paint& paint,
                    double box_w, double box_h, const Affine& t);
void pdf_draw_paint_raster(PdfPainter& painter, PdfSurface& surface, const BezPath& path, bool even_odd,
                           const Paint& paint, double box_w, double box_h, const Affine& t);

}  // namespace zelto
