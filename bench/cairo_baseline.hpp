#pragma once
// The plain-Cairo baseline the renderer's goals are ratios to: the scene drawn with direct Cairo calls.
#include <cstdint>
#include <span>
#include <vector>

#include "shapes10k.hpp"

namespace zelto::bench {

// Premultiplied ARGB32 pixels of the shapes on a white page, each shape filled and then drawn with
// cairo_stroke, in `threads` horizontal bands on as many threads.
std::vector<std::uint8_t> cairo_draw_shapes(std::span<const SceneShape> shapes, std::uint32_t width,
                                            std::uint32_t height, int threads);

// The same shapes written by Cairo's own PDF surface as one page of width × height points.
std::vector<std::uint8_t> cairo_pdf_shapes(std::span<const SceneShape> shapes, std::uint32_t width,
                                           std::uint32_t height);

}  // namespace zelto::bench
