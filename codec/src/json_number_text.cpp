// Number text of the JSON sink: integers straight from std::to_chars, floats as the shortest digits
// that read back to the same value laid out with a point or an exponent.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "zelto/codec/json_sink.hpp"

namespace zelto {

namespace {

// A finite, non-zero value as d.ddd times ten to the power `exp`: the digits without trailing zeros.
struct Digits {
    char d[48];  // room for the fixed-size block copies of layout()
    int n = 0;
    int exp = 0;
};

// The shortest, nearest digits as std::to_chars finds them, read off its scientific form ("1.25e+03").
template <class F>
void to_chars_digits(F v, Digits& out) {
    char sci[kJsonNumberPlaces];
    auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific);
    const char* p = sci;
    const char* end = res.ptr;
    out.n = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') out.d[out.n++] = *p;
    ++p;  // 'e'
    bool neg = *p == '-';
    int e = 0;
    for (++p; p < end; ++p) e = e * 10 + (*p - '0');
    out.exp = neg ? -e : e;
    while (out.n > 1 && out.d[out.n - 1] == '0') --out.n;
}

// Most 32-bit values in a document have few digits (0.25, 0.1, 12.5). Below 2^24 a value is m / 2^s
// with whole m and s, so with k decimal places it is N / 2^s, N = m * 10^k, exactly in 64 bits up to
// k = 11. The fewest places k whose nearest whole c = round(N / 2^s) lies strictly inside the rounding
// interval (|N - c 2^s| < 10^k / 2, half a step of the value) gives std::to_chars's digits: c is the
// nearest candidate, and the interval is symmetric except at a power of two. That case, a candidate on
// the interval's edge (reads back by tie rule) and a candidate half-way between two wholes are left to
// std::to_chars.
bool fast_f32_digits(float f, Digits& out) {
    const auto bits = std::bit_cast<std::uint32_t>(f) & 0x7fffffffu;
    // 1e-6 <= |f| < 2^24, normal.
    if (bits < 0x358637bdu || bits >= 0x4b800000u) return false;
    const std::uint32_t fraction = bits & 0x7fffffu;
    if (fraction == 0) return false;  // a power of two: the interval below is half as wide
    const std::uint64_t m = fraction | 0x800000u;
    const int s = 150 - static_cast<int>(bits >> 23);  // |f| = m / 2^s, 0 <= s <= 43 here
    static constexpr std::uint64_t kPow10[] = {1,         10,         100,         1000,
                                               10000,     100000,     1000000,     10000000,
                                               100000000, 1000000000, 10000000000, 100000000000};
    const std::uint64_t half = s > 0 ? std::uint64_t{1} << (s - 1) : 0;
    for (int k = 0; k < 12; ++k) {
        const std::uint64_t n = m * kPow10[k];
        const std::uint64_t c = s > 0 ? (n + half) >> s : n;
        const std::uint64_t back = c << s;
        const std::uint64_t dist = n > back ? n - back : back - n;  // |N - c 2^s|
        if (2 * dist < kPow10[k]) {
            if (s > 0 && dist == half) return false;  // x.5: two nearest candidates
            if (c == 0) return false;
            auto len = static_cast<int>(std::to_chars(out.d, out.d + sizeof out.d, c).ptr - out.d);
            out.exp = len - 1 - k;
            out.n = len;
            while (out.n > 1 && out.d[out.n - 1] == '0') --out.n;
            return true;
        }
        if (2 * dist == kPow10[k]) return false;
    }
    return false;
}

// Plain when the exponent lies in [low, high], else d.ddde±x.
std::size_t layout(char* out, bool neg, const Digits& g, int low, int high, bool exponent_plus) {
    char* o = out;
    if (neg) *o++ = '-';
    // The digits go in one fixed-size block (the buffers have room for it) and the cursor moves by
    // their count: no copy of a length known only at run time.
    auto put = [&](const char* s, int len) {
        std::memcpy(o, s, 24);
        o += len;
    };
    const int n = g.n;
    const int exp = g.exp;
    if (exp >= low && exp <= high) {
        if (exp >= 0) {
            if (n <= exp + 1) {
                put(g.d, n);
                for (int i = n; i < exp + 1; ++i) *o++ = '0';
                *o++ = '.';
                *o++ = '0';
            } else {
                put(g.d, exp + 1);
                *o++ = '.';
                put(g.d + exp + 1, n - exp - 1);
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exp - 1; ++i) *o++ = '0';
            put(g.d, n);
        }
    } else {
        *o++ = g.d[0];
        if (n > 1) {
            *o++ = '.';
            put(g.d + 1, n - 1);
        }
        *o++ = 'e';
        if (exp < 0)
            *o++ = '-';
        else if (exponent_plus)
            *o++ = '+';
        o = std::to_chars(o, out + kJsonNumberPlaces, exp < 0 ? -exp : exp).ptr;
    }
    return static_cast<std::size_t>(o - out);
}

// Not finite: null; zero: 0.0 or -0.0.
template <class F>
std::size_t special(char* out, F v) {
    if (!std::isfinite(v)) {
        std::memcpy(out, "null", 4);
        return 4;
    }
    if (std::signbit(v)) {
        std::memcpy(out, "-0.0", 4);
        return 4;
    }
    std::memcpy(out, "0.0", 3);
    return 3;
}

}  // namespace

std::size_t json_format_u64(char* out, std::uint64_t v) {
    return static_cast<std::size_t>(std::to_chars(out, out + kJsonNumberPlaces, v).ptr - out);
}
std::size_t json_format_i64(char* out, std::int64_t v) {
    return static_cast<std::size_t>(std::to_chars(out, out + kJsonNumberPlaces, v).ptr - out);
}

std::size_t json_format_f64(char* out, double v, bool exponent_plus) {
    if (!std::isfinite(v) || v == 0) return special(out, v);
    Digits g;
    to_chars_digits(v, g);
    return layout(out, std::signbit(v), g, -5, 15, exponent_plus);
}

std::size_t json_format_f32(char* out, float v, bool exponent_plus) {
    if (!std::isfinite(v) || v == 0) return special(out, v);
    Digits g;
    if (!fast_f32_digits(v, g)) to_chars_digits(v, g);
    return layout(out, std::signbit(v), g, -6, 12, exponent_plus);
}

}  // namespace zelto
