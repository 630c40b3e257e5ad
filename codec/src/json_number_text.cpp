// Number text of the JSON sink: integers straight from std::to_chars, floats as the shortest digits
// that read back to the same value laid out with a point or an exponent.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "zelto/codec/json_sink.hpp"

namespace zelto {

namespace {

// A finite, non-zero value as d.ddd times ten to the power `exp`: the digits without trailing zeros.
struct Digits {
    char d[48];  // room for the fixed-size block copies of layout()
    int n = 0;
    int exp = 0;
};

// The shortest digits that read back to the value, the nearest of them (ties to even), by fmt's
// Dragonbox: the same digits std::to_chars gives, at a fraction of its cost.
template <class F>
void shortest_digits(F v, Digits& out) {
    const auto dec = fmt::detail::dragonbox::to_decimal(std::fabs(v));
    // Trailing zeros come off the integer (not zero here), before any digit is written.
    auto sig = dec.significand;
    int exp = dec.exponent;
    while (sig % 10 == 0) {
        sig /= 10;
        ++exp;
    }
    const auto len = static_cast<int>(std::to_chars(out.d, out.d + sizeof out.d, sig).ptr - out.d);
    out.exp = exp + len - 1;
    out.n = len;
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
    shortest_digits(v, g);
    return layout(out, std::signbit(v), g, -5, 15, exponent_plus);
}

std::size_t json_format_f32(char* out, float v, bool exponent_plus) {
    if (!std::isfinite(v) || v == 0) return special(out, v);
    Digits g;
    shortest_digits(v, g);
    return layout(out, std::signbit(v), g, -6, 12, exponent_plus);
}

double json_f32_text_value(float v) {
    if (v == 0) return static_cast<double>(v);
    const auto dec = fmt::detail::dragonbox::to_decimal(std::fabs(v));
    // The reader's own road for such digits: one correctly rounded multiply or divide, exact as
    // the digits fit a double's mantissa and the power of ten is itself exact; else the text read.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double d = 0;
    if (dec.exponent >= -22 && dec.exponent <= 22) {
        d = static_cast<double>(dec.significand);
        d = dec.exponent < 0 ? d / kPow10[-dec.exponent] : d * kPow10[dec.exponent];
    } else {
        char b[kJsonNumberPlaces];
        const std::size_t n = json_format_f32(b, std::fabs(v));
        std::from_chars(b, b + n, d);
    }
    return std::signbit(v) ? -d : d;
}

}  // namespace zelto
