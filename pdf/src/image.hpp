#pragma once
// Images in the file: device CMYK bytes, pixels as Flate images with a soft mask, JPEG files kept as they
// are when that shows them as the renderer does, and the per-document cache of image fills.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "zelto/document/paint.hpp"
#include "painter.hpp"

namespace zelto {

// Naive device CMYK of 8-bit RGB: black from the largest channel, no profile.
std::array<std::uint8_t, 4> pdf_cmyk_bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b);

struct PdfJpegInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t components = 3;
};
// The JPEG's size when a viewer shows its bytes exactly as they decode: one or three components,
// baseline or progressive, no EXIF orientation other than 1. None for every other file.
std::optional<PdfJpegInfo> pdf_jpeg_passthrough_info(std::span<const std::uint8_t> bytes);

// The fill's picture in the current colour mode, converted once per document.
std::optional<PdfImage> pdf_image_for_paint(PdfPainter& painter, const ImagePaint& paint);

}  // namespace zelto
