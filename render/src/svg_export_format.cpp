/*
 * Turns numbers, matrices, paths and text into the strings that SVG attributes and content are
 * made of. The number writer is the base: matrices and path data append through it, so they share
 * its rounding to three decimals and its exponent-free layout. The functions keep no state and
 * depend on their arguments alone. Non-finite numbers come out as 0, which keeps the output
 * parseable.
 */
#include "zelto/render/svg_export_format.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"

namespace zelto {

void svg_append_num(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += '0';
        return;
    }
    // Rounds to three decimals: 1.23456 becomes 1234.56, then 1235, then 1.235, while 0.0004
    // becomes 0.
    const double scaled = v * 1000.0;
    // From 2^53 on every double is whole, and dividing back could move it: keep it as it is.
    if (std::isfinite(scaled) && std::fabs(scaled) < 9007199254740992.0) v = std::round(scaled) / 1000.0;
    if (v == 0) {  // also -0
        out += '0';
        return;
    }
    // The shortest digits that read back, then laid out without an exponent.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (res.ec != std::errc{}) {
        out += '0';
        return;
    }
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e_at = sci.find('e');
    std::string_view mantissa = sci.substr(0, e_at);
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so a plus sign is stepped over.
    std::from_chars(sci.data() + e_at + 1 + (sci[e_at + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char ch : mantissa)
        if (ch != '.') digits += ch;
    // digits d0 d1 d2 ... mean d0.d1d2... x 10^exponent
    const int n = static_cast<int>(digits.size());
    // 0.05 arrives as digits "5" with exponent -2, so one zero goes between the point and the
    // digits.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= n) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
        // 12.5 arrives as digits "125" with exponent 1, so two digits stand before the point.
        out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<std::size_t>(exponent + 1));
    }
}

std::string svg_num(double v) {
    std::string out;
    svg_append_num(out, v);
    return out;
}

std::string svg_matrix(const Affine& m) {
    std::string out = "matrix(";
    // The order is that of SVG's matrix(): the two axis columns, then the translation in the last
    // two entries.
    for (std::size_t i = 0; i < 6; ++i) {
        if (i) out += ' ';
        svg_append_num(out, m.m[i]);
    }
    out += ')';
    return out;
}

std::string svg_path_data(const BezPath& path) {
    std::string out;
    out.reserve(path.size() * 16);
    // The first number follows the command letter directly, as in "M10 20L30 40". Later points of
    // the same command need a space.
    const auto point = [&](Point p, bool first) {
        if (!first) out += ' ';
        svg_append_num(out, p.x);
        out += ' ';
        svg_append_num(out, p.y);
    };
    for (const PathEl& el : path) {
        switch (el.kind) {
            case PathElKind::MoveTo: out += 'M'; break;
            case PathElKind::LineTo: out += 'L'; break;
            case PathElKind::QuadTo: out += 'Q'; break;
            case PathElKind::CubicTo: out += 'C'; break;
            // A close has no points, so this moves on to the next element. The letters are upper
            // case because the coordinates are absolute.
            case PathElKind::ClosePath: out += 'Z'; continue;
        }
        for (int i = 0; i < el.point_count(); ++i) point(el.p[static_cast<std::size_t>(i)], i == 0);
    }
    return out;
}

namespace {

// XML 1.0 allows tab, line feed, carriage return and everything from U+0020 except U+FFFE and
// U+FFFF (surrogates never come out of the decoder).
bool xml_char(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

// Escapes text for content and for attributes in double quotes. Single quotes pass unchanged, so
// it doesn't suit single-quoted attributes. Characters that XML forbids are dropped.
std::string svg_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            switch (byte) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default:
                    if (xml_char(byte)) out += static_cast<char>(byte);
            }
            continue;
        }
        char32_t c = 0;
        const std::size_t used = utf8_decode_at(text, i, c);
        if (xml_char(c)) utf8_append(out, c);
        i += used;
    }
    return out;
}

// The result starts with a space, so it can follow another attribute directly, and is empty
// without a clip.
std::string svg_clip_attr(const std::optional<std::string>& clip) {
    if (!clip) return {};
    return fmt::format(" clip-path=\"url(#{})\"", *clip);
}

}  // namespace zelto
