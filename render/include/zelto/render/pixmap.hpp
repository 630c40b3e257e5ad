#pragma once
// The renderer's image: rows top to bottom, 4 bytes per pixel R, G, B, A premultiplied by alpha.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelto {

inline constexpr std::uint32_t kMaxPixmapSide = 16384;

struct Pixmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> data;  // width * height * 4 bytes

    // A transparent image of 1..16384 pixels on each side; none for other sizes or when memory runs out.
    static std::optional<Pixmap> create(std::uint32_t width, std::uint32_t height);

    std::size_t stride() const { return std::size_t(width) * 4; }
    std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) { return data.data() + (std::size_t(y) * width + x) * 4; }
    const std::uint8_t* pixel(std::uint32_t x, std::uint32_t y) const {
        return data.data() + (std::size_t(y) * width + x) * 4;
    }
};

}  // namespace zelto
