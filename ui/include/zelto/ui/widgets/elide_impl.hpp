#pragma once
// The elision search over character advances: one pass over the characters that can fit.
#include <cstdint>
#include <string>
#include <string_view>

#include "zelto/ui/i18n/bidi.hpp"

namespace zelto::detail {

// One scalar value of UTF-8 at p (malformed bytes read as U+FFFD, one byte each).
char32_t utf8_next(std::string_view s, std::size_t& p);
bool is_space_for_elide(char32_t c);

}  // namespace zelto::detail

namespace zelto {

// Points a text may overrun its room by and still count as fitting.
inline constexpr float kElideSlack = 0.05f;

template <class Advance>
std::string ui_elide_with(std::string_view text, float max_width, Advance&& advance) {
    const float ell = advance(U'\u2026');
    // Widths are sums of advances, so prefixes only grow: walk forward until the text no longer fits.
    // A prefix that fits with the ellipsis after it always fits alone, so the whole text never ends
    // up shortened to itself.
    // A room measured as the difference of two positions can come out a rounding step short of the
    // width it was made for: such a text still fits.
    max_width += kElideSlack;
    float w = 0;
    std::size_t p = 0, best = 0;
    while (p < text.size()) {
        const char32_t c = detail::utf8_next(text, p);
        w += advance(c);
        if (w > max_width) break;
        if (!detail::is_space_for_elide(c) && w + ell <= max_width) best = p;
    }
    if (p >= text.size() && w <= max_width) return std::string(text);
    std::string out(text.substr(0, best));
    out += kEllipsis;
    return out;
}

}  // namespace zelto
