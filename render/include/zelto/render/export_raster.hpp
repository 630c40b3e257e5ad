#pragma once
// Rendered pixmaps as PNG, JPEG and lossless WebP files that record the document's colour profile.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/export_setting.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

using Bytes = std::vector<std::uint8_t>;

// Straight (unpremultiplied) RGBA, width * height * 4 bytes.
Bytes render_pixmap_to_rgba(const Pixmap& pixmap);

// The whole file; errors are the encoder's own text, and no partial output is ever returned.
[[nodiscard]] std::expected<Bytes, std::string> render_export_raster(const Pixmap& pixmap, ExportFormat format, bool display_p3);

// 8-bit RGBA PNG, fast compression, adaptive filters; an iCCP chunk when a profile is given.
[[nodiscard]] std::expected<Bytes, std::string> render_encode_png(const Pixmap& pixmap,
                                                    const std::optional<Bytes>& icc = std::nullopt);

// 8-bit RGB JPEG of straight pixels over opaque white.
[[nodiscard]] std::expected<Bytes, std::string> render_encode_jpeg(const Pixmap& pixmap, int quality,
                                                     const std::optional<Bytes>& icc);

// Lossless WebP: the simple container, or the extended one with VP8X and ICCP when a profile is given.
[[nodiscard]] std::expected<Bytes, std::string> render_encode_webp_lossless(const Pixmap& pixmap, const std::optional<Bytes>& icc);

// Inserts one chunk right after IHDR; anything that does not start with an IHDR chunk comes back unchanged.
Bytes render_png_insert_chunk(std::span<const std::uint8_t> png, std::array<char, 4> type,
                              std::span<const std::uint8_t> data);

}  // namespace zelto
