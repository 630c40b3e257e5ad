/*
 * Sorts characters into script and word classes, and moves a text position by one grapheme
 * cluster. Both work on UTF-32 and take positions past the end without reading there. A step cuts
 * a window around the position and passes only that to text_cluster_starts_u32, so with ordinary
 * text its cost does not grow with the length of the whole.
 */
#include "zelto/text/char_class.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include <unicode/uchar.h>

#include "zelto/text/break_class.hpp"

namespace zelto {

namespace {

struct Range {
    char32_t lo, hi;
};

bool in(char32_t c, std::initializer_list<Range> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [c](Range r) { return c >= r.lo && c <= r.hi; });
}

// The script ranges must be tested before ICU's alphabetic property: ideographs, kana and hangul
// syllables are alphabetic too and would otherwise come back as word.
CharClass own_class(char32_t c) {
    if (in(c, {{0x3005, 0x3007}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0x20000, 0x3FFFF}}))
        return CharClass::han;
    if (in(c, {{0x3041, 0x309F}})) return CharClass::hiragana;
    if (in(c, {{0x30A0, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}})) return CharClass::katakana;
    if (in(c, {{0xAC00, 0xD7AF}, {0x3130, 0x318F}, {0x1100, 0x11FF}})) return CharClass::hangul;
    if (c == '_') return CharClass::word;
    if (c < 0x80) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return alnum ? CharClass::word : CharClass::other;
    }
    const auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return CharClass::word;
    // Numeric: any character with a numeric type (decimal, digit or numeric).
    if (u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE) return CharClass::word;
    return CharClass::other;
}

// A grapheme boundary surely lies before position i: both it and the character before are ASCII
// (no prepend, extend, joiner or regional indicator among them) and they are not CR LF.
bool sure_boundary(std::u32string_view chars, std::size_t i) {
    if (i == 0 || i >= chars.size()) return true;
    const char32_t a = chars[i - 1], b = chars[i];
    return a < 0x80 && b < 0x80 && !(a == '\r' && b == '\n');
}

constexpr std::size_t kWindow = 4096;

}  // namespace

bool text_is_combining_mark(char32_t c) noexcept {
    return in(c, {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},
                  {0x3099, 0x309A}});
}

bool text_is_white_space(char32_t c) noexcept { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

CharClass text_char_class(std::u32string_view chars, std::size_t index) {
    if (index >= chars.size()) return CharClass::other;
    // A mark takes the class of the character it sits on: U+30AB followed by U+3099 is katakana at
    // both positions, although U+3099 by itself falls in the hiragana range.
    std::size_t i = index;
    while (i > 0 && text_is_combining_mark(chars[i])) --i;
    return own_class(chars[i]);
}

std::size_t text_grapheme_step(std::u32string_view chars, std::size_t index, bool forward) {
    const std::size_t n = chars.size();
    if (forward ? index >= n : index > n) return n;
    if (!forward && index == 0) return 0;
    // A window bounded by sure boundaries on both sides: ICU sees only what can matter.
    std::size_t lo = forward ? index : index - 1;
    const std::size_t lo_limit = lo > kWindow ? lo - kWindow : 0;
    while (lo > lo_limit && !sure_boundary(chars, lo)) --lo;
    // With no sure boundary within kWindow characters the window grows to the start of the text,
    // as a cut at an unsure place could split a cluster.
    if (!sure_boundary(chars, lo)) lo = 0;
    std::size_t hi = forward ? index + 1 : index;
    const std::size_t hi_limit = std::min(n, hi + kWindow);
    while (hi < hi_limit && !sure_boundary(chars, hi)) ++hi;
    if (!sure_boundary(chars, hi)) hi = n;
    const std::vector<bool> starts = text_cluster_starts_u32(chars.substr(lo, hi - lo));
    if (forward) {
        // For CR LF at index 0, hi moves from 1 to 2 because no sure boundary lies between them.
        // When no cluster starts inside the window, hi itself is the answer.
        for (std::size_t i = index + 1; i < hi; ++i)
            if (starts[i - lo]) return i;
        return hi;
    }
    for (std::size_t i = index - 1; i > lo; --i)
        if (starts[i - lo]) return i;
    return lo;
}

}  // namespace zelto
