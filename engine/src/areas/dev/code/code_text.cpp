// Numbers aside (they are the engine's one code number text), the literal and unit texts of
// generated code.
#include "zelto/engine/code/code_text.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "areas/dev/dev_routines.hpp"

namespace zelto {

namespace {

// Turns document text, paints and CSS lengths into pieces of source code. The string writers walk
// UTF-8 text one decoded character at a time and differ in what they escape, drop or cut off for
// the target language. The px conversion uses the character tests here to tell a length from part
// of a name. CodeNameSet remembers the names it has given out, while the free functions keep no
// state between calls.
bool text_letter_or_digit(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const auto cp = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    const auto t = u_charType(cp);
    // Adds number signs that are not alphabetic, such as ½ and the decimal digits of other
    // scripts.
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

bool text_control_char(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

float clamp_unit(double v) {
    // NaN would pass through clamp unchanged, so non-finite values become 0 first; positive
    // infinity therefore gives 0 and not 1.
    if (!std::isfinite(v)) return 0;
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

// The character that ends just before byte `end` (UTF-8), or none at the start.
std::optional<char32_t> char_before(std::string_view s, std::size_t end) {
    if (end == 0) return std::nullopt;
    // Steps back over continuation bytes, which have the form 10xxxxxx, to the lead byte: for é,
    // stored as C3 A9, an end of 2 moves i from 1 to 0.
    std::size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    char32_t c = 0;
    utf8_decode_at(s, i, c);
    return c;
}

}  // namespace

// The first request for a free base returns it as it is, later ones get a number from 2 up: Card,
// Card2, Card3 with an empty sep. A numbered name that is already taken is skipped.
std::string CodeNameSet::unique(const std::string& base, std::string_view sep) {
    if (!taken.contains(base)) {
        taken.insert(base);
        return base;
    }
    // The zero byte keeps the two parts apart: base a_ with an empty sep and base a with sep _
    // would otherwise share a counter.
    std::string key = base;
    key += '\0';
    key += sep;
    // k refers to the stored counter, so a later call goes on where this one stopped instead of
    // testing from 2 again.
    unsigned& k = next.try_emplace(key, 2u).first->second;
    for (;; ++k) {
        std::string name = fmt::format("{}{}{}", base, sep, k);
        if (!taken.contains(name)) {
            taken.insert(name);
            ++k;
            return name;
        }
    }
}

std::string dev_code_text_prefix(std::string_view text, std::size_t max_chars) { return utf8_prefix(text, max_chars); }

// The limit counts input characters: an escape counts once, and dropped control characters count
// too. A carriage return is dropped, so CR LF ends as a single \n. escape_dollar serves languages
// where a dollar sign starts an interpolation.
std::string dev_code_string_literal(std::string_view text, bool escape_dollar) {
    std::string out = "\"";
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < kCodeTextLimit; ++count) {
        char32_t c = 0;
        i += utf8_decode_at(text, i, c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            case '\n':
            case 0x2028: out += "\\n"; break;
            case '$': out += escape_dollar ? "\\$" : "$"; break;
            default:
                if (!text_control_char(c)) utf8_append(out, c);
        }
    }
    out += '"';
    return out;
}

// The result points into paints, so it holds only while that vector is alive and unchanged.
const Paint* dev_paint_first_usable(const std::vector<Paint>& paints) {
    for (const Paint& p : paints)
        if (p.visible && (std::holds_alternative<SolidPaint>(p.kind) || std::holds_alternative<Gradient>(p.kind))) return &p;
    return nullptr;
}

std::optional<Color> dev_paint_first_color(const std::vector<Paint>& paints) {
    const Paint* p = dev_paint_first_usable(paints);
    if (p == nullptr) return std::nullopt;
    if (const auto* s = std::get_if<SolidPaint>(&p->kind)) {
        Color c = s->color;
        // The paint's opacity is folded into alpha: 0.5 at opacity 0.5 gives 0.25.
        c.a = clamp_unit(static_cast<double>(c.a) * static_cast<double>(p->opacity));
        return c;
    }
    return doc_gradient_stops(std::get<Gradient>(p->kind)).front().color;
}

// With a root size of 16, 24px becomes 1.5rem. cursor marks the end of the last px handled, so the
// text in between is copied once, converted or not.
std::string dev_css_px_to_rem(std::string_view css, double root_font_size) {
    std::string out;
    out.reserve(css.size());
    std::size_t cursor = 0;
    for (std::size_t m = css.find("px"); m != std::string_view::npos; m = css.find("px", cursor)) {
        const std::string_view segment = css.substr(cursor, m - cursor);
        std::size_t start = segment.size();
        // Gathers digits, signs and dots backwards from the unit without judging their form;
        // from_chars decides that later.
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(segment[start - 1])) || segment[start - 1] == '-' ||
                             segment[start - 1] == '.'))
            --start;
        const std::string_view number = segment.substr(start);
        bool ok = !number.empty();
        if (ok) {
            // In item-10px the gathered number is -10, and the letter m before it shows that it
            // belongs to a name, so the text is kept.
            const auto before = char_before(segment, start);
            if (before && (*before == '_' || text_letter_or_digit(*before))) ok = false;
        }
        if (ok && m + 2 < css.size()) {
            char32_t after = 0;
            utf8_decode_at(css, m + 2, after);
            if (after == '_' || after == '-' || text_letter_or_digit(after)) ok = false;
        }
        double value = 0;
        if (ok) {
            const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
            // The whole run has to parse: for 1-2px from_chars stops after the 1, and the text
            // stays as it was.
            ok = r.ec == std::errc{} && r.ptr == number.data() + number.size() && std::isfinite(value);
        }
        if (ok) {
            out.append(segment.substr(0, start));
            // A root size of 0 makes every quotient infinite, which is written "0".
            out += root_font_size != 0 ? dev_code_number(value / root_font_size) : "0";
            out += "rem";
        } else {
            out.append(segment);
            out += "px";
        }
        cursor = m + 2;
    }
    out.append(css.substr(cursor));
    return out;
}

std::string dev_code_js_string(std::string_view text) {
    std::string out = "\"";
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < kCodeTextLimit; ++count) {
        char32_t c = 0;
        i += utf8_decode_at(text, i, c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
                else
                    utf8_append(out, c);
        }
    }
    out += '"';
    return out;
}

// Writes the full text, with no length limit.
std::string dev_code_leptos_string(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        i += utf8_decode_at(text, i, c);
        switch (c) {
            case 0: out += "\\0"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default: {
                const auto cp = static_cast<UChar32>(c);
                const auto t = u_charType(cp);
                const bool mark = t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
                if (mark || !u_isprint(cp))
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
                else
                    utf8_append(out, c);
            }
        }
    }
    out += '"';
    return out;
}

// Keeps a name from ending the comment it is put in: line breaks and other controls become spaces,
// and a slash right after a star gets a space in front.
std::string dev_code_comment_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        i += utf8_decode_at(text, i, c);
        if (text_control_char(c) || c == 0x2028 || c == 0x2029)
            out += ' ';
        else if (c == '/' && !out.empty() && out.back() == '*')
            out += " /";
        else
            utf8_append(out, c);
    }
    return out;
}

}  // namespace zelto
