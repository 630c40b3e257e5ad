/*
 * Turns the text of a number field into an edit: a plain value, or an operator with its operand.
 * ui_num_field_parse trims the text, takes off a trailing percent sign and a leading operator,
 * then gives the rest to Parser, where expression calls term, term calls factor, and factor calls
 * number, itself or expression again for parentheses. They share pos, which only moves forward,
 * and an empty optional from one of them ends the whole parse.
 */
#include <charconv>
#include <cmath>

#include "zelto/ui/widgets/num_parse.hpp"

namespace zelto {
namespace {

// Neither value counts as white space, so the loops that skip spaces stop at the end of the text
// and at malformed bytes.
constexpr char32_t kEnd = 0xFFFFFFFF;
constexpr char32_t kBad = 0xFFFD;

// One scalar value at `p`; `len` its byte length. Malformed bytes read as one replacement character.
char32_t decode(std::string_view s, std::size_t p, std::size_t& len) {
    if (p >= s.size()) {
        len = 0;
        return kEnd;
    }
    const auto b0 = static_cast<unsigned char>(s[p]);
    if (b0 < 0x80) {
        len = 1;
        return b0;
    }
    int n = b0 >= 0xF0 && b0 < 0xF5 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
    if (n == 0 || p + static_cast<std::size_t>(n) > s.size()) {
        len = 1;
        return kBad;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. The degree sign, 0xC2 0xB0, starts as 2 and becomes (2 << 6) | 0x30 = 0xB0.
    char32_t c = b0 & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[p + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            len = 1;
            return kBad;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Two-byte forms need no test here, since the lead bytes 0xC0 and 0xC1 were refused above.
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        len = 1;
        return kBad;
    }
    len = static_cast<std::size_t>(n);
    return c;
}

// The last scalar value before `end` (its start in `start`).
char32_t decode_back(std::string_view s, std::size_t end, std::size_t& start) {
    std::size_t p = end;
    int k = 0;
    while (p > 0 && k < 4) {
        --p;
        ++k;
        if ((static_cast<unsigned char>(s[p]) & 0xC0) != 0x80) break;
    }
    std::size_t len = 0;
    char32_t c = decode(s, p, len);
    if (p + len != end) {
        start = end - 1;
        return kBad;
    }
    start = p;
    return c;
}

std::string_view trim(std::string_view s) {
    std::size_t b = 0, len = 0;
    while (b < s.size() && ui_is_white_space(decode(s, b, len))) b += len;
    std::size_t e = s.size(), start = 0;
    while (e > b && ui_is_white_space(decode_back(s, e, start))) e = start;
    return s.substr(b, e - b);
}

struct Parser {
    std::string_view s;
    std::size_t pos = 0;
    bool percent_is_unit = false;

    char32_t peek(std::size_t& len) const { return decode(s, pos, len); }
    char32_t peek() const {
        std::size_t len;
        return decode(s, pos, len);
    }
    void skip_ws() {
        std::size_t len;
        while (ui_is_white_space(peek(len))) pos += len;
    }

    std::optional<double> number() {
        // Cannot overflow: ui_num_field_parse refuses longer texts before a Parser is made.
        char buf[kNumParseMaxBytes + 1];
        std::size_t n = 0;
        while (pos < s.size()) {
            const char c = s[pos];
            if (!((c >= '0' && c <= '9') || c == '.' || c == ',')) break;
            // A comma is a decimal point, not a thousands separator: "1,5" is 1.5, while "1,234.5"
            // becomes "1.234.5", which from_chars does not read to its end, so it is refused.
            buf[n++] = c == ',' ? '.' : c;
            ++pos;
        }
        if (n == 0) return std::nullopt;
        double v = 0;
        auto [end, ec] = std::from_chars(buf, buf + n, v, std::chars_format::fixed);
        if (ec != std::errc{} || end != buf + n || !std::isfinite(v)) return std::nullopt;
        // A unit directly after the number is skipped.
        for (;;) {
            std::size_t len;
            const char32_t c = peek(len);
            // Units are dropped without conversion, so "12px+3mm" is 15. An exponent is no
            // exception: in "1e5" the "e" is skipped as a unit and the 5 left over fails the
            // parse.
            const bool unit = (c < 0x80 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) || c == 0xB0 ||
                              (percent_is_unit && c == '%');
            if (!unit) break;
            pos += len;
        }
        return v;
    }

    std::optional<double> factor(int depth) {
        // Only minus signs and parentheses raise the depth, so this bounds the recursion for input
        // such as a long run of "(".
        if (depth > kNumParseMaxDepth) return std::nullopt;
        skip_ws();
        const char32_t c = peek();
        if (c == '-') {
            ++pos;
            auto v = factor(depth + 1);
            if (!v) return std::nullopt;
            return -*v;
        }
        if (c == '(') {
            ++pos;
            auto v = expression(depth + 1);
            if (!v) return std::nullopt;
            skip_ws();
            if (peek() != ')') return std::nullopt;
            ++pos;
            return v;
        }
        return number();
    }

    std::optional<double> term(int depth) {
        auto v = factor(depth);
        if (!v) return std::nullopt;
        double x = *v;
        for (;;) {
            skip_ws();
            const char32_t c = peek();
            if (c != '*' && c != '/') return x;
            ++pos;
            auto f = factor(depth);
            if (!f) return std::nullopt;
            if (c == '*') {
                x *= *f;
            } else {
                // Negative zero compares equal to 0 and is refused too.
                if (*f == 0) return std::nullopt;
                x /= *f;
            }
        }
    }

    std::optional<double> expression(int depth) {
        auto v = term(depth);
        if (!v) return std::nullopt;
        double x = *v;
        for (;;) {
            skip_ws();
            const char32_t c = peek();
            if (c != '+' && c != '-') break;
            ++pos;
            auto t = term(depth);
            if (!t) return std::nullopt;
            x = c == '+' ? x + *t : x - *t;
        }
        // One check at the end is enough: factors are finite, so a product or sum that has
        // overflowed stays infinite or turns into NaN.
        if (!std::isfinite(x)) return std::nullopt;
        return x;
    }
};

}  // namespace

bool ui_is_white_space(char32_t c) {
    if (c >= 0x09 && c <= 0x0D) return true;
    switch (c) {
        case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

std::optional<NumEdit> ui_num_field_parse(std::string_view text, bool percent_is_unit) {
    std::string_view t = trim(text);
    if (t.empty() || t.size() > kNumParseMaxBytes) return std::nullopt;
    bool percent = false;
    if (!percent_is_unit && t.back() == '%') {
        percent = true;
        t = trim(t.substr(0, t.size() - 1));
    }
    std::optional<char> prefix;
    std::string_view body = t;
    // A leading minus is no operator here: "-5" is the value -5, whereas "+5" adds 5.
    if (!t.empty() && (t[0] == '*' || t[0] == '+' || t[0] == '/')) {
        prefix = t[0];
        body = t.substr(1);
    }
    Parser p{body, 0, percent_is_unit};
    const auto x = p.expression(0);
    if (!x) return std::nullopt;
    p.skip_ws();
    // Whatever the grammar did not use makes the text invalid, as the 3 in "2 3".
    if (p.pos < body.size()) return std::nullopt;
    // A divisor of zero has no result, as inside the expression.
    if (prefix == '/' && *x == 0) return std::nullopt;
    if (!percent) {
        if (!prefix) return NumEdit{std::nullopt, *x};
        const NumOp op = *prefix == '+' ? NumOp::add : *prefix == '*' ? NumOp::multiply : NumOp::divide;
        return NumEdit{op, *x};
    }
    const double pc = *x / 100;
    // "50%" multiplies by 0.5, but "-20%" takes a fifth off: -0.2 + 1 = 0.8. t is not empty here,
    // because an empty body has already failed to parse.
    if (!prefix) return NumEdit{NumOp::multiply, t[0] == '-' ? pc + 1 : pc};
    // "+20%" becomes a multiplication by 1.2, not an addition.
    if (*prefix == '+') return NumEdit{NumOp::multiply, pc + 1};
    if (*prefix == '*') return NumEdit{NumOp::multiply, pc};
    return NumEdit{NumOp::divide, pc};
}

}  // namespace zelto
