/*
 * Turns JSON values into enum variant indices by matching names against a caller's list, whose
 * order defines the indices. Every name lookup goes through codec_match_name, so an unknown name
 * gives the same error on each path. codec_read_unit_variant chains the steps: it finds the
 * variant and its payload, then refuses a payload that carries data. The text normalizer stands
 * apart and rewrites loose spellings as camelCase.
 */
#include "zelto/codec/enum_codec.hpp"

#include <cctype>
#include <fmt/format.h>

namespace zelto {

CodecResult<std::size_t> codec_match_name(std::string_view name, std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    return std::unexpected(codec_unknown_variant(name, names));
}

// A bare string gives a null payload pointer, while {"name": x} gives a pointer to x inside `v`.
// That pointer is borrowed, so `v` must outlive the result.
CodecResult<NamedVariant> codec_read_named_variant(const Json& v, std::span<const std::string_view> names) {
    if (v.is_string()) {
        auto i = codec_match_name(v.get_ref<const std::string&>(), names);
        if (!i) return std::unexpected(std::move(i.error()));
        return NamedVariant{*i, nullptr};
    }
    if (v.is_object()) {
        // Empty and multi-key objects are refused before any name is looked at.
        if (v.size() != 1) return std::unexpected(codec_invalid_value_text("map", "map with a single key"));
        auto it = v.begin();
        auto i = codec_match_name(it.key(), names);
        if (!i) return std::unexpected(std::move(i.error()));
        return NamedVariant{*i, &it.value()};
    }
    return std::unexpected(codec_invalid_type(v, "string or map"));
}

// An absent payload and an explicit null both count as unit. An empty object does too, but only in
// a buffered read.
std::optional<CodecError> codec_check_unit_payload(const Json* payload, const ReadCtx& ctx) {
    if (!payload || payload->is_null()) return std::nullopt;
    if (ctx.buffered && payload->is_object() && payload->empty()) return std::nullopt;
    return codec_invalid_type(*payload, "unit");
}

CodecResult<std::size_t> codec_read_unit_variant(const Json& v, std::span<const std::string_view> names,
                                                 const ReadCtx& ctx) {
    auto nv = codec_read_named_variant(v, names);
    if (!nv) return std::unexpected(std::move(nv.error()));
    if (auto e = codec_check_unit_payload(nv->payload, ctx)) return std::unexpected(std::move(*e));
    return nv->index;
}

CodecResult<std::size_t> codec_read_variant_id(const Json& v, std::span<const std::string_view> names,
                                               bool allow_index) {
    if (v.is_string()) return codec_match_name(v.get_ref<const std::string&>(), names);
    // A number stored as signed is taken when it isn't below zero. With three names 2 is valid, 3
    // is an invalid value, and -1 falls through to the type error.
    if (allow_index && (v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0))) {
        auto n = v.get<std::uint64_t>();
        if (n < names.size()) return static_cast<std::size_t>(n);
        return std::unexpected(codec_invalid_value(v, fmt::format("variant index 0 <= i < {}", names.size())));
    }
    return std::unexpected(codec_invalid_type(v, "variant identifier"));
}

namespace {

// Decodes one UTF-8 scalar; malformed bytes pass through as single units.
std::size_t utf8_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    return 1;
}

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// "Foo bar-baz" becomes "fooBarBaz" and "SPACE_BETWEEN" becomes "spaceBetween". Blank or empty
// input gives an empty string.
std::string codec_normalize_enum_text(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && is_space(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && is_space(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string_view t = text.substr(b, e - b);
    // Without any lowercase letter the text is taken as all capitals and lowered; otherwise inner
    // capitals stay, as in "innerHTML".
    bool has_lower = false;
    for (unsigned char c : t)
        if (c >= 'a' && c <= 'z') has_lower = true;
    std::string out;
    bool upper_next = false;
    bool first = true;
    for (std::size_t i = 0; i < t.size();) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        // Clamped so that a sequence cut off at the end isn't read past it.
        std::size_t n = std::min(utf8_len(c), t.size() - i);
        if (c == ' ' || c == '-' || c == '_') {
            // Leading separators raise nothing: "_foo" gives "foo".
            upper_next = !first;
            ++i;
            continue;
        }
        if (n == 1) {
            char ch = static_cast<char>(c);
            if (first)
                ch = static_cast<char>(std::tolower(c));
            else if (upper_next)
                ch = static_cast<char>(std::toupper(c));
            else if (!has_lower)
                ch = static_cast<char>(std::tolower(c));
            out += ch;
        } else {
            out.append(t.substr(i, n));
        }
        first = false;
        upper_next = false;
        i += n;
    }
    return out;
}

}  // namespace zelto
