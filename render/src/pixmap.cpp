/*
 * Creates zero-filled pixmaps, reporting out-of-range sides and failed allocation alike as an
 * empty result.
 */
#include "zelto/render/pixmap.hpp"

#include <new>

namespace zelto {

std::optional<Pixmap> Pixmap::create(std::uint32_t width, std::uint32_t height) {
    if (width < 1 || height < 1 || width > kMaxPixmapSide || height > kMaxPixmapSide) return std::nullopt;
    Pixmap p;
    p.width = width;
    p.height = height;
    try {
        // Widening first keeps the product out of 32-bit arithmetic.
        p.data.assign(std::size_t(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return p;
}

}  // namespace zelto
