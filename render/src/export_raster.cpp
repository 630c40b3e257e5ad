/*
 * Turns a pixmap into the bytes of an image file in the chosen format. Premultiplied pixels are
 * first made straight for the encoders, and a PNG also gets a colour chunk inserted after it is
 * encoded. Formats that are not made of pixels come back as errors.
 */
#include "zelto/render/export_raster.hpp"

#include <fmt/core.h>
#include <zlib.h>

#include <algorithm>

#include "zelto/document/icc.hpp"

namespace zelto {

Bytes render_pixmap_to_rgba(const Pixmap& pixmap) {
    // If the pixmap holds fewer bytes than its size calls for, the remaining pixels stay
    // transparent black.
    const std::size_t n = std::min(pixmap.data.size() / 4, std::size_t(pixmap.width) * pixmap.height);
    Bytes out(std::size_t(pixmap.width) * pixmap.height * 4, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* s = pixmap.data.data() + i * 4;
        std::uint8_t* d = out.data() + i * 4;
        const unsigned a = s[3];
        // Skipping alpha 0 avoids a division by zero; the output is already zeroed.
        if (a == 0) continue;
        if (a == 255) {  // opaque (every window screenshot): the same bytes, without three divisions a pixel
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
            continue;
        }
        // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. The minimum caps a colour larger than its alpha.
        for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(std::min(255u, (s[c] * 255u + a / 2) / a));
        d[3] = std::uint8_t(a);
    }
    return out;
}

Bytes render_png_insert_chunk(std::span<const std::uint8_t> png, std::array<char, 4> type,
                              std::span<const std::uint8_t> data) {
    // Input too short or without IHDR in its place is returned unchanged.
    if (png.size() <= 32 || !std::equal(png.begin() + 12, png.begin() + 16, "IHDR")) return Bytes(png.begin(), png.end());
    Bytes out;
    out.reserve(png.size() + data.size() + 12);
    // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, which must come
    // first.
    out.insert(out.end(), png.begin(), png.begin() + 33);
    auto put32 = [&](std::uint32_t v) {
        // PNG integers are big-endian: 13 is written as 0, 0, 0, 13.
        for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
    };
    put32(std::uint32_t(data.size()));
    const std::size_t type_at = out.size();
    for (char c : type) out.push_back(std::uint8_t(c));
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    // The checksum covers the type and the data but not the length, hence the start at type_at.
    crc = crc32_z(crc, out.data() + type_at, 4 + data.size());
    put32(std::uint32_t(crc));
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

std::expected<Bytes, std::string> render_export_raster(const Pixmap& pixmap, ExportFormat format, bool display_p3) {
    std::optional<Bytes> icc;
    if (display_p3) icc = build_icc_profile(ColorProfile::displayP3);
    switch (format) {
        case ExportFormat::png: {
            auto png = render_encode_png(pixmap, icc);
            if (!png) return png;
            static constexpr std::uint8_t kCicp[] = {12, 13, 0, 1};
            static constexpr std::uint8_t kSrgb[] = {0};
            // Inserted straight after IHDR, so it comes before the image data, as PNG requires of
            // colour chunks.
            if (display_p3) return render_png_insert_chunk(*png, {'c', 'I', 'C', 'P'}, kCicp);
            return render_png_insert_chunk(*png, {'s', 'R', 'G', 'B'}, kSrgb);
        }
        case ExportFormat::jpg: return render_encode_jpeg(pixmap, 90, icc);
        case ExportFormat::webp: return render_encode_webp_lossless(pixmap, icc);
        case ExportFormat::svg: return std::unexpected(fmt::format("{} is not a pixel format", "SVG"));
        case ExportFormat::pdf: return std::unexpected(fmt::format("{} is not a pixel format", "PDF"));
    }
    return std::unexpected(std::string("unknown export format"));
}

}  // namespace zelto
