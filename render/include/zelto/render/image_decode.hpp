#pragma once
// Decoding of image fill pictures into premultiplied pixmaps in the document's colour profile.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "zelto/document/color.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

// Largest picture a decoder may allocate: 512 MiB of RGBA8, so at most 134,217,728 pixels.
inline constexpr std::size_t kImageDecodeAllowance = std::size_t(512) << 20;

enum class ImageFormat : std::uint8_t { unknown, png, jpeg, gif, webp, tiff, bmp };

struct DecodedImage {
    Pixmap pixmap;
    bool untagged = true;  // still sRGB: no colour conversion took place
};

// From the leading bytes only.
ImageFormat render_detect_image_format(std::span<const std::uint8_t> bytes);

// PNG, JPEG, GIF (first frame), WebP, TIFF or BMP into the target profile; absent on any error.
std::optional<DecodedImage> render_decode_image(std::span<const std::uint8_t> bytes, ColorProfile target);

// Display name of the picture's embedded colour description; absent when there is none.
std::optional<std::string> render_read_image_profile_name(std::span<const std::uint8_t> bytes);

// Straight RGBA8 to a premultiplied pixmap; absent unless both sides lie in 1..16384.
std::optional<Pixmap> render_premultiply_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                              std::uint32_t height);

// Cleans an ICC description: control characters dropped, first 64 characters kept, white space trimmed.
std::string render_clean_profile_description(std::u32string_view text);

}  // namespace zelto
