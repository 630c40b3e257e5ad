#pragma once
// Raster images where PDF has no vector form: blurred, noisy or textured layers, shadows and backdrops.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "painter.hpp"

namespace zelto {

inline constexpr double kPdfRasterMaxSide = 4096;

struct PdfRasterImage {
    PdfImage image;
    Rect place;  // world space
    BlendMode blend = BlendMode::normal;
};

struct PdfRasterSize {
    double scale = 2;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};

// Pixels per point for a region of width × height: the option clamped to 0.25..8 (2 when not finite),
// lowered so the longest side is at most 4096 pixels.
double pdf_raster_scale_option(double option);
PdfRasterSize pdf_raster_size(double scale, double width, double height);

void pdf_rasterize_layer(PdfPainter& painter, PdfSurface& surface, NodeId id);
// Drop shadows with their blend modes, then inner shadows.
std::optional<std::pair<std::vector<PdfRasterImage>, std::vector<PdfRasterImage>>> pdf_shadow_images(
    PdfPainter& painter, NodeId id);
std::optional<PdfRasterImage> pdf_backdrop_image(PdfPainter& painter, NodeId id);
void pdf_draw_raster_image(PdfPainter& painter, PdfSurface& surface, const PdfRasterImage& record, double opacity,
                           BlendMode blend);

}  // namespace zelto
