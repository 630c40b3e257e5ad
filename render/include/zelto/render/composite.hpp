#pragma once
// Compositing of whole images onto a target at whole-pixel offsets: source-over copies, blend
// modes, plus-darker, region write-back and coverage masks.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// One byte of coverage per pixel, with the position of its pixel (0, 0) in the target.
struct CoverageMask {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> data;
    std::uint8_t at(std::int64_t tx, std::int64_t ty) const;  // 0 outside
};

// `src` drawn over `target` with its pixel (0, 0) at (x, y), scaled by opacity, in the blend mode.
void render_draw_pixmap_blend(Pixmap& target, std::int32_t x, std::int32_t y, const Pixmap& src, float opacity,
                              BlendMode blend);
void render_draw_pixmap_plus_darker(Pixmap& target, std::int32_t x, std::int32_t y, const Pixmap& src,
                                    float opacity);
// Source-over through a coverage mask given in target coordinates.
void render_draw_pixmap_masked(Pixmap& target, std::int32_t x, std::int32_t y, const Pixmap& src,
                               const CoverageMask& mask);
// Writes `src` back into the target at (left, top): whole rows without a mask, else each channel
// (dst * (255 - m) + src * m + 127) / 255 with the mask (same size as src).
void render_write_region(Pixmap& target, std::int32_t left, std::int32_t top, const Pixmap& src,
                         const std::vector<std::uint8_t>* mask);
// A copy of the target's region (clipped to it); none when empty.
std::optional<Pixmap> render_copy_region(const Pixmap& target, std::int32_t left, std::int32_t top,
                                         std::uint32_t width, std::uint32_t height);
// Coverage of an image placed at (x, y): its alpha, or Rec. 709 luminance of the un-premultiplied
// colour times alpha.
CoverageMask render_coverage_from(const Pixmap& image, std::int32_t x, std::int32_t y, bool luminance);

}  // namespace zelto
