#pragma once
// Screen colours: RGBA of four 8-bit channels, premultiplied by alpha, as the painter takes them.
#include <cstdint>

namespace zelto {

struct UiColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const UiColor&, const UiColor&) = default;
};

// An opaque colour from 0xRRGGBB.
constexpr UiColor ui_rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex), 255};
}

// The accent blue of selections, focus and primary actions, and plain white.
inline constexpr UiColor kAccent = ui_rgb(0x0D99FF);
inline constexpr UiColor kWhite = ui_rgb(0xFFFFFF);
// The purple of components, their instances and their sets.
inline constexpr UiColor kComponentPurple = ui_rgb(0x9747FF);

// c × alpha / 255 rounded to nearest, exactly.
constexpr std::uint8_t ui_mul_alpha(std::uint8_t c, std::uint8_t alpha) {
    unsigned t = unsigned(c) * alpha;
    return static_cast<std::uint8_t>((t + 128 + ((t + 128) >> 8)) >> 8);
}

// A straight-alpha colour premultiplied: alpha 0 gives all zero, 255 keeps the channels.
constexpr UiColor ui_premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (a == 0) return {0, 0, 0, 0};
    if (a == 255) return {r, g, b, 255};
    return {ui_mul_alpha(r, a), ui_mul_alpha(g, a), ui_mul_alpha(b, a), a};
}

// The toolkit's packed colour (straight alpha, as its GL3 backend blends) for a premultiplied colour.
std::uint32_t ui_color_to_toolkit(UiColor c);

}  // namespace zelto
