// Unit enumerations, variant tags and node-id keys from the text and from buffered content.
#include <charconv>
#include <fmt/format.h>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/union_read.hpp"

namespace zelto {

// The external tag's name, then nothing but null for a unit.
CodecResult<std::size_t> codec_text_unit_variant(JsonReader& r, std::span<const std::string_view> names) {
    // A tag without content is a bare name and the reading ends there. With content, as in
    // {"A":null}, the object is still open, so the value has to be taken and the object closed
    // before the index counts; a second key makes close_object fail.
    auto tag = codec_text_external_tag(r, names);
    if (!tag) return std::unexpected(std::move(tag.error()));
    if (!tag->content) return tag->index;
    auto tok = r.token();
    if (!tok) return std::unexpected(std::move(tok.error()));
    if (tok->kind != FoundValue::Kind::null) return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "unit")));
    if (auto e = r.close_object(); !e) return std::unexpected(std::move(e.error()));
    return tag->index;
}

// The key is matched before its value is looked at, so an unknown name is the error reported even
// when the value is wrong too. Besides null, an empty object passes as a unit here.
CodecResult<std::size_t> codec_content_unit_variant(const Content& c, std::span<const std::string_view> names) {
    if (c.kind == Content::Kind::string) return codec_match_name(c.s, names);
    if (c.is_object()) {
        // An empty map stops here as well, which is what makes entries[0] valid below.
        if (c.entries.size() != 1) return std::unexpected(codec_invalid_value_text("map", "map with a single key"));
        auto i = codec_match_name(c.entries[0].first, names);
        if (!i) return i;
        const Content& v = c.entries[0].second;
        if (v.is_null() || (v.is_object() && v.entries.empty())) return i;
        return std::unexpected(codec_invalid_type(codec_found(v), "unit"));
    }
    return std::unexpected(codec_invalid_type(codec_found(c), "string or map"));
}

CodecResult<std::size_t> codec_content_variant_id(const Content& c, std::span<const std::string_view> names,
                                                  bool allow_index) {
    if (c.kind == Content::Kind::string) return codec_match_name(c.s, names);
    if (allow_index && c.kind == Content::Kind::u64) {
        // With three names, 2 is taken and 3 is refused with "variant index 0 <= i < 3". The
        // comparison is made on the full 64-bit value, before the cast.
        if (c.u < names.size()) return static_cast<std::size_t>(c.u);
        return std::unexpected(codec_invalid_value(codec_found(c), fmt::format("variant index 0 <= i < {}", names.size())));
    }
    return std::unexpected(codec_invalid_type(codec_found(c), "variant identifier"));
}

// Reads a map key as an unsigned id under JSON's number rules, so " 1", "+1" and "01" are syntax
// errors. A well-formed number that is no u64 gets a type or range error instead.
CodecResult<std::uint64_t> codec_node_id_key(std::string_view key) {
    auto is_digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (key.empty() || (key[0] != '-' && !is_digit(key[0])))
        return std::unexpected(json_syntax_error(JsonSyntax::key_not_number));
    std::size_t i = key[0] == '-' ? 1 : 0;
    const std::size_t digits = i;
    while (i < key.size() && is_digit(key[i])) ++i;
    // `digits` marks where the digits start, after any minus. "-" has none, and "-07" has two
    // starting with 0; both are refused, while "0" and "-0" go on.
    if (i == digits || (key[digits] == '0' && i - digits > 1))
        return std::unexpected(json_syntax_error(JsonSyntax::invalid_number));
    std::size_t end = i;
    bool is_float = false;
    if (end < key.size() && (key[end] == '.' || key[end] == 'e' || key[end] == 'E')) {
        is_float = true;
        while (end < key.size() && key[end] != '"' && !(key[end] == ' ')) ++end;
    }
    if (is_float) {
        double d = 0;
        auto [p, ec] = std::from_chars(key.data(), key.data() + end, d);
        // The whole stretch must be one number: "1e" stops short of the end and is a syntax error,
        // while "1.5" parses and is then refused as a float.
        if (ec != std::errc{} || p != key.data() + end)
            return std::unexpected(json_syntax_error(JsonSyntax::invalid_number));
        FoundValue f;
        f.kind = FoundValue::Kind::f64;
        f.f = d;
        return std::unexpected(codec_invalid_type(f, "u64"));
    }
    if (end != key.size()) return std::unexpected(json_syntax_error(JsonSyntax::expected_quote));
    FoundValue f;
    if (key[0] == '-') {
        std::int64_t v = 0;
        auto [p, ec] = std::from_chars(key.data(), key.data() + end, v);
        // Past the i64 range the number is reported as a float. The string copy gives strtod the
        // terminating null that a string_view doesn't promise.
        if (ec != std::errc{}) {
            f.kind = FoundValue::Kind::f64;
            f.f = std::strtod(std::string(key).c_str(), nullptr);
            return std::unexpected(codec_invalid_type(f, "u64"));
        }
        // "-0" is the one negative spelling accepted; "-5" is out of range for u64.
        if (v == 0) return std::uint64_t{0};
        f.kind = FoundValue::Kind::i64;
        f.i = v;
        return std::unexpected(codec_out_of_range(f, "u64"));
    }
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(key.data(), key.data() + end, v);
    // 18446744073709551615 still fits; one more overflows and is reported as a float of the wrong
    // type, not as out of range.
    if (ec != std::errc{}) {
        f.kind = FoundValue::Kind::f64;
        f.f = std::strtod(std::string(key).c_str(), nullptr);
        return std::unexpected(codec_invalid_type(f, "u64"));
    }
    return v;
}

}  // namespace zelto
