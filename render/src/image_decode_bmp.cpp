/*
 * Decodes BMP through a file-private build of stb_image limited to that format. The header is read
 * first, so an oversized picture is refused before stb allocates its pixels.
 */
#include <cstdlib>
#include <limits>

#include "image_codecs.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// A limit inside stb itself, applied in addition to size_allowed.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace zelto::image_codecs {

std::optional<RawImage> decode_bmp(std::span<const std::uint8_t> data) {
    // stb takes the length as an int, so larger input would not survive the cast.
    if (data.size() > std::size_t(std::numeric_limits<int>::max())) return std::nullopt;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data.data(), int(data.size()), &w, &h, &comp)) return std::nullopt;
    if (w <= 0 || h <= 0 || !size_allowed(std::uint64_t(w), std::uint64_t(h))) return std::nullopt;
    int w2 = 0, h2 = 0;
    // The final 4 asks for RGBA whatever the file stores; comp still reports the file's own
    // channel count.
    stbi_uc* px = stbi_load_from_memory(data.data(), int(data.size()), &w2, &h2, &comp, 4);
    if (!px) return std::nullopt;
    RawImage img;
    try {
        // Thrown to reach the handler below, which frees px, just as a failed copy does.
        if (w2 != w || h2 != h) throw std::bad_alloc();
        img.width = std::uint32_t(w);
        img.height = std::uint32_t(h);
        img.gray = comp <= 2;
        img.rgba.assign(px, px + std::size_t(w) * std::size_t(h) * 4);
    } catch (const std::bad_alloc&) {
        stbi_image_free(px);
        return std::nullopt;
    }
    stbi_image_free(px);
    return img;
}

}  // namespace zelto::image_codecs
