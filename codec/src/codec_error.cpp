#include "zelto/codec/codec_error.hpp"

#include <charconv>
#include <fmt/format.h>

namespace zelto {

namespace {

std::string quote_text(std::string_view s) {
    std::string out = "\"";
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

}  // namespace

std::string codec_float_text(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc{} ? end : buf);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // "nan"/"inf" keep their text
    return s;
}

std::string codec_describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
        case Json::value_t::number_unsigned: return fmt::format("integer `{}`", v.get<std::uint64_t>());
        case Json::value_t::number_integer: return fmt::format("integer `{}`", v.get<std::int64_t>());
        case Json::value_t::number_float: return fmt::format("floating point `{}`", codec_float_text(v.get<double>()));
        case Json::value_t::string: return "string " + quote_text(v.get_ref<const std::string&>());
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        case Json::value_t::binary: return "byte array";
        case Json::value_t::discarded: return "null";
    }
    return "null";
}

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
    return codec_names_list(std::span<const std::string_view>(names.begin(), names.size()));
}

std::string codec_in_sequence(std::size_t taken) {
    return taken == 1 ? std::string("1 element in sequence") : fmt::format("{} elements in sequence", taken);
}

CodecError codec_invalid_type_text(std::string_view found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", found, expected);
}
CodecError codec_invalid_type(const Json& found, std::string_view expected) {
    return codec_invalid_type_text(codec_describe(found), expected);
}
CodecError codec_invalid_value_text(std::string_view found, std::string_view expected) {
    return fmt::format("invalid value: {}, expected {}", found, expected);
}
CodecError codec_invalid_value(const Json& found, std::string_view expected) {
    return codec_invalid_value_text(codec_describe(found), expected);
}
CodecError codec_invalid_length(std::size_t n, std::string_view expected) {
    return fmt::format("invalid length {}, expected {}", n, expected);
}
CodecError codec_missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }
CodecError codec_duplicate_field(std::string_view name) { return fmt::format("duplicate field `{}`", name); }
CodecError codec_unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    return fmt::format("unknown variant `{}`, expected {}", name, codec_names_list(names));
}
CodecError codec_untagged(std::string_view type_name) {
    return fmt::format("data did not match any variant of untagged enum {}", type_name);
}
CodecError codec_integer_text(std::int64_t v) { return fmt::format("integer `{}`", v); }

}  // namespace zelto
