#pragma once
// Enumerations as JSON values: unit enumerations by name, variant identifiers of tagged values,
// and the lower-camel-case normalising of free text.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/codec/value_codec.hpp"
#include "zelto/document/enum_names.hpp"

namespace zelto {

// Index of `name` among `names` (exact, case-sensitive) or the unknown-variant error.
[[nodiscard]] CodecResult<std::size_t> codec_match_name(std::string_view name, std::span<const std::string_view> names);

// A unit enumeration: a name string, or an object with one entry whose key is the name and whose
// value is null (or {} in buffered content). Numbers never select a variant here.
[[nodiscard]] CodecResult<std::size_t> codec_read_unit_variant(const Json& v, std::span<const std::string_view> names,
                                                 const ReadCtx& ctx);

// The name step of an externally tagged value: a string (no payload) or a one-entry object.
struct NamedVariant {
    std::size_t index = 0;
    const Json* payload = nullptr;  // the entry's value; null pointer for the string form
};
[[nodiscard]] CodecResult<NamedVariant> codec_read_named_variant(const Json& v, std::span<const std::string_view> names);
// A unit payload: none, null, or (buffered) an empty object; otherwise "unit".
std::optional<CodecError> codec_check_unit_payload(const Json* payload, const ReadCtx& ctx);

// A variant identifier: a name string, or (where `allow_index`) a non-negative integer below the
// variant count; other kinds expect "variant identifier".
[[nodiscard]] CodecResult<std::size_t> codec_read_variant_id(const Json& v, std::span<const std::string_view> names,
                                               bool allow_index);

// Free text in lower camel case: trimmed, spaces, hyphens and underscores dropped, the letter after
// them upper-cased, the first lower-cased, all lower-cased when the text has no lower-case letter.
std::string codec_normalize_enum_text(std::string_view text);

template <class E>
std::span<const std::string_view> codec_enum_names() {
    return std::span<const std::string_view>(EnumNames<E>::all, EnumNames<E>::count);
}

template <class E>
struct EnumCodec {
    [[nodiscard]] static CodecResult<E> read(const Json& v, const ReadCtx& ctx) {
        auto r = codec_read_unit_variant(v, codec_enum_names<E>(), ctx);
        if (!r) return std::unexpected(std::move(r.error()));
        return static_cast<E>(*r);
    }
    static Json write(E e) { return Json(doc_enum_name(e)); }
    static void write_text(JsonSink& s, E e) { s.string(doc_enum_name(e)); }
};

template <class E>
struct ValueCodec<E, std::enable_if_t<std::is_enum_v<E>>> : EnumCodec<E> {};

// Reads a unit enumeration straight from a JSON value (null payload only).
template <class E>
[[nodiscard]] CodecResult<E> json_de_enum_e(const Json& v) {
    return EnumCodec<E>::read(v, ReadCtx{});
}
// Reads free text as a unit enumeration after normalising it; nothing for a non-string or no match.
template <class E>
std::optional<E> json_de_enum_text_e(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    auto r = json_de_enum_e<E>(Json(codec_normalize_enum_text(v.get_ref<const std::string&>())));
    if (!r) return std::nullopt;
    return *r;
}
template <class E>
Json json_ser_enum_e(E e) {
    return EnumCodec<E>::write(e);
}

}  // namespace zelto
