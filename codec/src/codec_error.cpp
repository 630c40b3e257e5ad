/*
 * Turns decoding failures into CodecError values, which carry a kind for code to branch on and a
 * sentence for people to read. A value that did not fit is reduced by codec_found to a FoundValue,
 * codec_describe puts that into words, and the invalid type and invalid value builders set those
 * words beside what was expected. The builders give no path; a caller on the way out adds it with
 * within and at_index, innermost step first. No state is kept between calls.
 */
#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/quote_text.hpp"

#include <charconv>
#include <ostream>
#include <fmt/format.h>

#include "zelto/base/json.hpp"

namespace zelto {

std::string codec_quote_text(std::string_view s) {
    std::string out = "\"";
    // The bytes are taken as unsigned so that those of 0x80 and up do not turn negative and pass
    // for control characters; UTF-8 sequences therefore go through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f)
                    out += fmt::format("\\u{{{:x}}}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string_view codec_error_kind_name(CodecErrorKind k) {
    switch (k) {
        case CodecErrorKind::syntax: return "syntax";
        case CodecErrorKind::wrong_type: return "wrong type";
        case CodecErrorKind::out_of_range: return "out of range";
        case CodecErrorKind::bad_value: return "bad value";
        case CodecErrorKind::wrong_length: return "wrong length";
        case CodecErrorKind::missing_field: return "missing field";
        case CodecErrorKind::duplicate_field: return "duplicate field";
        case CodecErrorKind::unknown_variant: return "unknown variant";
        case CodecErrorKind::no_variant: return "no variant";
        case CodecErrorKind::too_deep: return "too deep";
    }
    // Reached only when k holds a number that none of the cases above names.
    return "bad value";
}

// The path grows at its front, because the innermost error is made first. An empty path becomes
// the key alone, "x" within "pos" becomes "pos.x", and "[2]" within "items" becomes "items[2]",
// with no dot before a bracket. The result refers to this same object, so a caller must move it on
// before a temporary one ends.
CodecError&& CodecError::within(std::string_view key) && {
    std::string outer(key);
    if (!path.empty() && path.front() != '[') outer += '.';
    path.insert(0, outer);
    return std::move(*this);
}

// The same rule as within, with the index as the outer step: "x" at index 2 becomes "[2].x", and
// "[0]" at index 2 becomes "[2][0]".
CodecError&& CodecError::at_index(std::size_t i) && {
    std::string outer = fmt::format("[{}]", i);
    if (!path.empty() && path.front() != '[') outer += '.';
    path.insert(0, outer);
    return std::move(*this);
}

// Prints the sentence only; neither kind nor path is in the output.
std::ostream& operator<<(std::ostream& os, const CodecError& e) { return os << e.text; }

std::string codec_float_text(double v) {
    // The shortest digits that read back, then written out plainly, never with an exponent.
    char buf[64];
    // The scientific form has one digit before the point, so the digits and the exponent can be
    // taken apart below. 64 bytes hold any double in its shortest form.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view sci(buf, ec == std::errc{} ? end : buf);
    const std::size_t e = sci.find('e');
    if (e == std::string_view::npos) return std::string(sci);  // "nan", "inf"
    std::string digits;
    bool negative = false;
    for (char c : sci.substr(0, e)) {
        if (c == '-') negative = true;
        else if (c != '.') digits.push_back(c);
    }
    int exp = 0;
    // from_chars accepts a minus but not a plus, so a plus sign is stepped over while a minus is
    // left in place to be read.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
    // The point stands after digit exp + 1.
    const long point = static_cast<long>(exp) + 1;
    std::string out = negative ? "-" : "";
    // A value below 0.1 needs zeros after the point: 1.5e-07 has digits "15" and point -6, which
    // gives 0.00000015.
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
        out += ".0";
    } else {
        // The point falls among the digits: 1.2325e+02 has digits "12325" and point 3, which gives
        // 123.25.
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

// Arrays, objects and binary values give only their kind, since their contents never appear in a
// message. Null and discarded values leave f as it was constructed.
FoundValue codec_found(const Json& v) {
    FoundValue f;
    using K = FoundValue::Kind;
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: break;
        case Json::value_t::boolean: f.kind = K::boolean, f.b = v.get<bool>(); break;
        case Json::value_t::number_unsigned: f.kind = K::u64, f.u = v.get<std::uint64_t>(); break;
        case Json::value_t::number_integer: f.kind = K::i64, f.i = v.get<std::int64_t>(); break;
        case Json::value_t::number_float: f.kind = K::f64, f.f = v.get<double>(); break;
        case Json::value_t::string: f.kind = K::string, f.s = v.get_ref<const std::string&>(); break;
        case Json::value_t::array: f.kind = K::sequence; break;
        case Json::value_t::object: f.kind = K::map; break;
        case Json::value_t::binary: f.kind = K::bytes; break;
    }
    return f;
}

std::string codec_describe(const FoundValue& v) {
    using K = FoundValue::Kind;
    switch (v.kind) {
        case K::null: return "null";
        case K::boolean: return fmt::format("boolean `{}`", v.b);
        case K::u64: return fmt::format("integer `{}`", v.u);
        case K::i64: return fmt::format("integer `{}`", v.i);
        // Through codec_float_text a float 1 reads `1.0`, which tells it apart from the integer
        // `1`.
        case K::f64: return fmt::format("floating point `{}`", codec_float_text(v.f));
        case K::string: return "string " + codec_quote_text(v.s);
        case K::sequence: return "sequence";
        case K::map: return "map";
        case K::bytes: return "byte array";
    }
    return "null";
}

std::string codec_describe(const Json& v) { return codec_describe(codec_found(v)); }

// The wording follows the count: `a`, then `a` or `b`, then from three names on one of `a`, `b`,
// `c`. The order is the caller's.
std::string codec_names_list(std::span<const std::string_view> names) {
    if (names.empty()) return "there are no variants";
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += fmt::format("`{}`", names[i]);
    }
    return out;
}

std::string codec_names_list(std::initializer_list<std::string_view> names) {
    // The span looks at the list's own array, which lives through this call; the returned string
    // keeps nothing of it.
    return codec_names_list(std::span<const std::string_view>(names.begin(), names.size()));
}

std::string codec_in_sequence(std::size_t taken) {
    return taken == 1 ? std::string("1 element in sequence") : fmt::format("{} elements in sequence", taken);
}

CodecError codec_invalid_type_text(std::string_view found, std::string_view expected) {
    return {CodecErrorKind::wrong_type, fmt::format("invalid type: {}, expected {}", found, expected)};
}
CodecError codec_invalid_type(const Json& found, std::string_view expected) {
    return codec_invalid_type_text(codec_describe(found), expected);
}
CodecError codec_invalid_type(const FoundValue& found, std::string_view expected) {
    return codec_invalid_type_text(codec_describe(found), expected);
}
CodecError codec_invalid_value_text(std::string_view found, std::string_view expected) {
    return {CodecErrorKind::bad_value, fmt::format("invalid value: {}, expected {}", found, expected)};
}
CodecError codec_invalid_value(const Json& found, std::string_view expected) {
    return codec_invalid_value_text(codec_describe(found), expected);
}
CodecError codec_invalid_value(const FoundValue& found, std::string_view expected) {
    return codec_invalid_value_text(codec_describe(found), expected);
}
// The sentence is the same as for an invalid value, so only kind tells the two apart.
CodecError codec_out_of_range(const FoundValue& found, std::string_view expected) {
    CodecError e = codec_invalid_value(found, expected);
    e.kind = CodecErrorKind::out_of_range;
    return e;
}
CodecError codec_invalid_length(std::size_t n, std::string_view expected) {
    return {CodecErrorKind::wrong_length, fmt::format("invalid length {}, expected {}", n, expected)};
}
// The name is in the sentence but not in the path; a caller that wants it there adds it with
// within, as json_de_color_obj_c_e does.
CodecError codec_missing_field(std::string_view name) {
    return {CodecErrorKind::missing_field, fmt::format("missing field `{}`", name)};
}
CodecError codec_duplicate_field(std::string_view name) {
    return {CodecErrorKind::duplicate_field, fmt::format("duplicate field `{}`", name)};
}
CodecError codec_unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    return {CodecErrorKind::unknown_variant, fmt::format("unknown variant `{}`, expected {}", name, codec_names_list(names))};
}
CodecError codec_untagged(std::string_view type_name) {
    return {CodecErrorKind::no_variant, fmt::format("data did not match any variant of untagged enum {}", type_name)};
}
CodecError codec_integer_text(std::int64_t v) { return CodecError(fmt::format("integer `{}`", v)); }
CodecError codec_too_deep() { return {CodecErrorKind::too_deep, std::string(kCodecRecursionLimit)}; }

}  // namespace zelto
