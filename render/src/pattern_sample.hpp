#pragma once
// Image patterns (image fills, pattern tiles, the diamond gradient's lookup image) sampled by our
// own code. A rasteriser's surface pattern rounds its matrix to fixed point, so a band or a
// panned strip, whose matrix differs by a whole-pixel shift, would sample other points than the
// full render. Here every pixel centre is mapped in doubles and snapped to a fine texel grid, so
// the same device pixel gets the same colour whichever target it is drawn in.
#include <cstdint>
#include <optional>

#include "zelto/curves/affine.hpp"
#include "zelto/render/paint_shader.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// The pattern's premultiplied colours (opacity not applied) over the w x h pixels whose top-left
// pixel is (x0, y0) in a target drawn under `to_pixels`; filtered bilinearly, and averaged over
// the texels a pixel covers when a bicubic-quality pattern is drawn smaller than its pixmap.
// None when the mapping cannot be inverted or the image can't be made.
std::optional<Pixmap> render_sample_pattern(const PatternShader& shader, const Affine& to_pixels, std::int32_t x0,
                                            std::int32_t y0, std::uint32_t w, std::uint32_t h);

}  // namespace zelto
