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

// Most 32-bit values in a document have few digits (0.25, 0.1, 12.5). For a value from 1e-6 to 2^24
// this finds the same digits as std::to_chars at a fraction of the cost: the fewest decimal places k
// at which the nearest multiple of 10^-k lies inside the value's rounding interval. The interval's
// ends (the midpoints to the neighbouring 32-bit values) are exact in 64 bits, and every product
// carries far less error than the margin kept from them; a candidate that falls within the margin of
// an end, or of a tie between two candidates, is left to std::to_chars.
bool fast_f32_digits(float f, Digits& out) {
    const float a = std::fabs(f);
    if (!(a >= 1e-6f && a < 16777216.0f)) return false;
    const double v = a;
    // The neighbours: one step of the bit pattern either way (positive and normal here).
    const auto bits = std::bit_cast<std::uint32_t>(a);
    const double lo = (v + static_cast<double>(std::bit_cast<float>(bits - 1))) / 2;
    const double hi = (v + static_cast<double>(std::bit_cast<float>(bits + 1))) / 2;
    // Exact powers of ten from a table: the steps share no arithmetic and can overlap.
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,  1e7,  1e8,
                                        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    for (int k = 0; k <= 17; ++k) {
        const double scale = kScale[k];
        const double x = v * scale;
        if (x >= 1e15) return false;
        // Halves round up here; a value that close to a half is left to std::to_chars below.
        const double m = static_cast<double>(static_cast<std::int64_t>(x + 0.5));
        const double margin = x * 1e-12 + 1e-300;
        const double l = lo * scale;
        const double h = hi * scale;
        if (m > l + margin && m < h - margin) {
            if (std::fabs(std::fabs(x - m) - 0.5) <= margin) return false;
            if (m < 1) return false;
            auto len = static_cast<int>(std::to_chars(out.d, out.d + sizeof out.d, static_cast<std::uint64_t>(m)).ptr - out.d);
            out.exp = len - 1 - k;
            out.n = len;
            while (out.n > 1 && out.d[out.n - 1] == '0') --out.n;
            return true;
        }
        if (m > l - margin && m < h + margin) return false;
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
