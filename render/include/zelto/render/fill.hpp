#pragma once
// Painting one path with a list of paints, in list order, onto a target.
#include <span>

#include "zelto/curves/affine.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/paint_shader.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

enum class FillRule : std::uint8_t { nonZero, evenOdd };

void render_fill_paints(Pixmap& target, const RasterPath& path, std::span<const Paint> paints, double box_width,
                        double box_height, const Affine& to_pixels, FillRule rule, double time, const Document& doc);

// One shader over the path, anti-aliased, in the blend mode (plus-darker included), no clip.
void render_fill_shader(Pixmap& target, const RasterPath& path, const PaintShader& shader, const Affine& to_pixels,
                        FillRule rule, BlendMode blend);

// The path filled in one flat colour (straight RGBA), source-over, anti-aliased.
void render_fill_color(Pixmap& target, const RasterPath& path, const Affine& to_pixels, FillRule rule,
                       const Color& color);

}  // namespace zelto

namespace zelto {

// A one-device-pixel hairline along the path (butt caps, miter joins, limit 4), source-over.
void render_stroke_hairline(Pixmap& target, const RasterPath& path, const Affine& to_pixels, const Color& color);

}  // namespace zelto
