/*
 * Decodes, encodes, measures, checks and trims UTF-8 text. Most functions step through the text
 * with utf8_decode_at, which turns malformed bytes into U+FFFD and always moves on by at least one
 * byte, so counting, cutting and decoding agree on where characters begin. The longer scans skip
 * eight ASCII bytes at a time where they can. utf8_error_text has its own stricter scan, because
 * it must say where and how a sequence breaks.
 */
#include "zelto/base/utf8.hpp"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace zelto {

// Needs i < s.size(). Returns the bytes consumed, from 1 to 4. For E2 82 AC the lead gives 2, the
// next byte 0x82 and the last 0x20AC, so the result is U+20AC and 3.
std::size_t utf8_decode_at(std::string_view s, std::size_t i, char32_t& out) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t cp, min;
    // C0 and C1 could only begin overlong forms of ASCII, and F5 upwards would pass U+10FFFF, so
    // none of them counts as a lead byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        out = 0xFFFD;
        return 1;
    }
    std::size_t k = 1;
    for (; k < len && i + k < s.size(); ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        // The byte that breaks a sequence is not consumed: E2 82 followed by "a" gives one U+FFFD
        // for two bytes, and then "a" itself.
        if ((b & 0xC0) != 0x80) break;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses sequences cut short, overlong forms, values too large and surrogates: E0 80 80
    // yields 0, below the minimum of 0x800, and ED A0 80 yields 0xD800.
    if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out = 0xFFFD;
        return k;
    }
    out = cp;
    return len;
}

void utf8_append(std::string& out, char32_t c) {
    // Values that UTF-8 cannot carry are replaced, so what is appended is always well formed.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u32string utf8_decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        i += utf8_decode_at(s, i, c);
        out.push_back(c);
    }
    return out;
}

namespace {

// Eight bytes from i on are all ASCII, so each is a character of its own.
bool ascii_block(std::string_view s, std::size_t i) {
    // memcpy reads from any alignment. The caller must have checked that eight bytes remain.
    std::uint64_t x;
    std::memcpy(&x, s.data() + i, 8);
    return (x & 0x8080808080808080ull) == 0;
}

}  // namespace

// Equals the length of utf8_decode(s) without building it; a malformed run counts as one
// character.
std::size_t utf8_count(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size() && ascii_block(s, i)) {
            i += 8, n += 8;
            continue;
        }
        char32_t c;
        i += utf8_decode_at(s, i, c);
        ++n;
    }
    return n;
}

// Byte offset just after the first chars characters: for "a€b" and 2 it is 4, since the euro sign
// takes three bytes. If the text is shorter, the result is its size.
std::size_t utf8_offset(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        // A block is skipped only while eight characters are still wanted, or the offset would
        // overshoot.
        if (chars >= 8 && i + 8 <= s.size() && ascii_block(s, i)) {
            i += 8, chars -= 8;
            continue;
        }
        char32_t c;
        i += utf8_decode_at(s, i, c);
        --chars;
    }
    return i;
}

bool utf8_valid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size() && ascii_block(s, i)) {
            i += 8;
            continue;
        }
        char32_t c;
        const std::size_t n = utf8_decode_at(s, i, c);
        // A replacement character is valid only where the text spells it out.
        if (c == 0xFFFD && s.substr(i, n) != "\xEF\xBF\xBD") return false;
        i += n;
    }
    return true;
}

std::string utf8_encode(std::u32string_view s) {
    std::string out;
    // A lower bound that is exact for ASCII; other characters make the string grow.
    out.reserve(s.size());
    for (char32_t c : s) utf8_append(out, c);
    return out;
}

// Empty when the text is valid. Text that ends inside a sequence is "incomplete", while a wrong
// byte makes it "invalid" with the length of the good part: E2 82 "z" gives 2 bytes from index 0.
std::optional<std::string> utf8_error_text(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t n = s.size(), i = 0;
    auto invalid = [](std::size_t len, std::size_t at) {
        return "invalid utf-8 sequence of " + std::to_string(len) + " bytes from index " + std::to_string(at);
    };
    auto incomplete = [](std::size_t at) { return "incomplete utf-8 byte sequence from index " + std::to_string(at); };
    while (i < n) {
        if (i + 8 <= n && ascii_block(s, i)) {
            i += 8;
            continue;
        }
        unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t width = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (width == 0) return invalid(1, i);
        // Second byte ranges exclude overlong forms, surrogates and values above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
        if (i + 1 >= n) return incomplete(i);
        // A bad second byte leaves just the lead at fault, so E0 80 80 is reported as 1 byte,
        // although utf8_decode_at consumes all three.
        if (b[i + 1] < lo || b[i + 1] > hi) return invalid(1, i);
        for (std::size_t k = 2; k < width; ++k) {
            if (i + k >= n) return incomplete(i);
            if ((b[i + k] & 0xC0) != 0x80) return invalid(k, i);
        }
        i += width;
    }
    return std::nullopt;
}

std::string utf8_prefix(std::string_view text, std::size_t max_chars) {
    return std::string(text.substr(0, utf8_offset(text, max_chars)));
}

// The limit counts characters kept, not those removed: "a", BEL, "b" with a limit of 2 gives "ab".
// Tabs and line breaks go too, and malformed bytes come out as U+FFFD.
std::string utf8_strip_controls(std::string_view text, std::size_t max_chars) {
    std::string out;
    std::size_t kept = 0;
    std::size_t i = 0;
    while (kept < max_chars && i < text.size()) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(text, i, c);
        if (!(c < 0x20 || (c >= 0x7F && c <= 0x9F))) {
            utf8_append(out, c);
            ++kept;
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

// The zero-width space U+200B lies just past the 2000 to 200A range and does not count.
bool utf8_is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view utf8_trim_white_space_end(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0) {
        // Steps back over continuation bytes to the lead, so that a multi-byte space is decoded
        // whole: 61 C2 A0 20 shrinks from 4 bytes to 3, then to 1.
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        char32_t c = 0;
        utf8_decode_at(s, start, c);
        if (!utf8_is_white_space(c)) break;
        end = start;
    }
    return s.substr(0, end);
}

std::string_view utf8_trim_white_space(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = 0;
        const std::size_t taken = utf8_decode_at(s, i, c);
        if (!utf8_is_white_space(c)) break;
        i += taken;
    }
    // Text of nothing but white space arrives here with i at its size and gives an empty view.
    return utf8_trim_white_space_end(s.substr(i));
}

}  // namespace zelto
