#pragma once
// Per-format decoders behind image decoding: raw 8-bit straight RGBA plus what the file says about its colours.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/render/image_decode.hpp"

namespace zelto::image_codecs {

struct RawColour {
    std::vector<std::uint8_t> icc;                // empty when none
    bool srgb_chunk = false;                      // PNG sRGB
    std::optional<double> gamma;                  // PNG gAMA / 100000
    std::optional<std::array<double, 8>> chrm;    // PNG cHRM: white, red, green, blue (x, y)
};

struct RawImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool gray = false;                  // native colour type is gray (with or without alpha)
    std::vector<std::uint8_t> rgba;     // straight, width * height * 4
};

// True when a picture of this size fits the sides limit and the decoder memory allowance.
bool size_allowed(std::uint64_t width, std::uint64_t height);

// Each decoder fills `colour` from the header; with want_pixels false it stops there and returns an empty image.
std::optional<RawImage> decode_png(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels);
std::optional<RawImage> decode_jpeg(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels);
std::optional<RawImage> decode_webp(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels);
std::optional<RawImage> decode_tiff(std::span<const std::uint8_t> data, RawColour& colour, bool want_pixels);
std::optional<RawImage> decode_gif_first(std::span<const std::uint8_t> data);
std::optional<RawImage> decode_bmp(std::span<const std::uint8_t> data);

}  // namespace zelto::image_codecs
