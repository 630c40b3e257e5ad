/*
 * Turns raw UTF-8 record text into trimmed views, numbers and code points, and numbers back into
 * text. No state is kept between calls. trim returns a view into the caller's bytes, which must
 * outlive it; the number functions return fresh values. number_2dp hands fractions and very large
 * values to shortest.
 */
#include "record_text.hpp"

#include <charconv>
#include <cmath>

#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto::record_text {

// U+200B and U+FEFF are not in the set, so trim leaves them in place.
bool is_unicode_ws(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
        case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {

std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) { return utf8_decode_at(s, i, out); }

// Start of the character that ends at `end` (exclusive).
std::size_t char_start_before(std::string_view s, std::size_t end) {
    // end must be at least 1, or end - 1 would wrap; trim calls this only while e > b.
    std::size_t i = end - 1;
    // A UTF-8 character has at most four bytes, so the walk back over continuation bytes stops
    // after three steps.
    std::size_t limit = end >= 4 ? end - 4 : 0;
    while (i > limit && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

}  // namespace

std::string_view trim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size()) {
        char32_t c;
        std::size_t n = decode_at(s, b, c);
        if (!is_unicode_ws(c)) break;
        b += n;
    }
    std::size_t e = s.size();
    while (e > b) {
        std::size_t st = char_start_before(s, e);
        char32_t c;
        std::size_t n = decode_at(s, st, c);
        // The decoded length must reach e exactly. A stray continuation byte after a white space
        // character fails this, so trim does not cut it off as part of that character.
        if (st + n != e || !is_unicode_ws(c)) break;
        e = st;
    }
    return s.substr(b, e - b);
}

std::optional<double> parse_decimal(std::string_view s) {
    if (s.empty()) return std::nullopt;
    bool neg = false;
    std::string_view body = s;
    if (body[0] == '+' || body[0] == '-') {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    // from_chars takes a minus of its own, so without this test "--5" would read as 5.
    if (body.empty() || body[0] == '+' || body[0] == '-') return std::nullopt;
    std::string lower = ascii_lower(body);
    if (lower == "inf" || lower == "infinity") return neg ? -HUGE_VAL : HUGE_VAL;
    if (lower == "nan") return std::nan("");
    // Only digits, '.', exponent letters and exponent signs; from_chars would accept "nan(...)" and friends.
    for (char ch : lower)
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == 'e' || ch == '+' || ch == '-')) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(lower.data(), lower.data() + lower.size(), v, std::chars_format::general);
    // p must reach the end, or "1.5e" would pass as 1.5. On a range error p still points past the
    // whole number, so the test can come first.
    if (p != lower.data() + lower.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero, as strtod does.
        bool big = false;
        auto epos = lower.find('e');
        if (epos != std::string::npos) big = lower.find('-', epos) == std::string::npos;
        else big = true;
        v = big ? HUGE_VAL : 0.0;
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    return neg ? -v : v;
}

std::string shortest(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // Fixed form writes out all the zeros: 5e-324 takes 326 characters.
    char buf[400];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    std::string out(buf, p);
    if (out == "-0") out = "0";
    return out;
}

std::string number_2dp(double v) {
    if (std::isnan(v)) return "0";
    // Past about 1.8e306, v * 100 is not finite; such values are whole already.
    const double scaled = v * 100;
    // 0.125 scales to 12.5, rounds to 13 and gives 0.13.
    double r = std::isfinite(scaled) ? std::round(scaled) / 100 : v;
    if (std::fabs(r - std::trunc(r)) < 1e-9) {
        // -0.001 arrives here as -0 and leaves through the integer cast as "0". The 9.0e18 bound
        // keeps that cast within std::int64_t.
        r = std::round(r);
        // Whole values in integer form at any magnitude; zero without a sign.
        if (std::fabs(r) < 9.0e18) return std::to_string(static_cast<std::int64_t>(r));
        return shortest(r);
    }
    // Infinity also ends here: r - trunc(r) is then NaN and fails the test above.
    return shortest(r);
}

std::vector<char32_t> decode_utf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        i += decode_at(s, i, c);
        out.push_back(c);
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) { utf8_append(out, c); }

std::size_t byte_of_char(std::string_view s, std::uint64_t i) {
    return utf8_offset(s, static_cast<std::size_t>(i));
}

}  // namespace zelto::record_text
