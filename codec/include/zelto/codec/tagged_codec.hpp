#pragma once
// Internally tagged values (a tag key such as `type` beside the variant's fields, or a leading tag
// element in the array form) over std::variant types whose alternatives carry `kName` and have a
// field table in RecordTraits.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/value_codec.hpp"

namespace zelto {

template <class V>
std::span<const std::string_view> codec_variant_names() {
    static const auto names = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::string_view, sizeof...(I)>{std::variant_alternative_t<I, V>::kName...};
    }(std::make_index_sequence<std::variant_size_v<V>>{});
    return names;
}

// "navigate" -> "Navigate": the variant as the array-form texts name it.
std::string codec_variant_ident(std::string_view name);

struct TagSplit {
    std::size_t tag = 0;
    bool array = false;  // the fields follow the tag element
};

// The tag of an object (by `key`) or of an array (its first element); other kinds expect
// `enum_text`. Indexes are accepted where `allow_index`.
[[nodiscard]] CodecResult<TagSplit> codec_split_internal_tag(const Json& v, std::string_view key,
                                               std::span<const std::string_view> names, bool allow_index,
                                               std::string_view enum_text);

// The body of variant K: the object's other keys, or the array's elements after the tag.
template <class K>
[[nodiscard]] CodecResult<K> codec_read_variant_body(const Json& v, bool array, const ReadCtx& ctx, std::string_view type_name) {
    const auto& d = RecordTraits<K>::def();
    if (!array) return codec_read_record_object(d, v, ctx);
    std::string text = "struct variant " + std::string(type_name) + "::" + codec_variant_ident(K::kName);
    return codec_read_record_array(d, v, 1, ctx, codec_struct_len_text(text, d.fields.size()));
}

// Reads an internally tagged variant. The body is read from the buffered copy.
template <class V>
[[nodiscard]] CodecResult<V> codec_read_internally_tagged(const Json& v, const ReadCtx& ctx, std::string_view key,
                                            std::string_view type_name, bool allow_index) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    auto split = codec_split_internal_tag(v, key, codec_variant_names<V>(), allow_index,
                                          "internally tagged enum " + std::string(type_name));
    if (!split) return std::unexpected(std::move(split.error()));
    ReadCtx body = inner->as_buffered();
    return codec_make_variant<V>(split->tag, [&]<class K>(std::type_identity<K>) {
        return codec_read_variant_body<K>(v, split->array, body, type_name);
    });
}

// Writes the tag under `key` and the variant's fields beside it.
template <class V>
void codec_write_internally_tagged(const V& v, Json& obj, std::string_view key) {
    std::visit(
        [&](const auto& alt) {
            using K = std::decay_t<decltype(alt)>;
            obj[std::string(key)] = std::string(K::kName);
            codec_write_fields(RecordTraits<K>::def(), alt, obj);
        },
        v);
}
template <class V>
Json codec_write_internally_tagged(const V& v, std::string_view key) {
    Json o = Json::object();
    codec_write_internally_tagged(v, o, key);
    return o;
}

// The tag under `key` first, then the variant's fields, into an open object: a record that embeds
// the value writes it at its place among its own fields.
template <class V>
void codec_write_internally_tagged_text(JsonFrame& obj, const V& v, std::string_view key) {
    std::visit(
        [&](const auto& alt) {
            using K = std::decay_t<decltype(alt)>;
            obj.key(key).string(K::kName);
            codec_write_fields_text(RecordTraits<K>::def(), alt, obj);
        },
        v);
}
template <class V>
void codec_write_internally_tagged_text(JsonSink& s, const V& v, std::string_view key) {
    auto obj = JsonFrame::object(s);
    codec_write_internally_tagged_text(obj, v, key);
    obj.close();
}

// A record without fields: the unit variants of tagged values.
template <class K>
const RecordDef<K>& codec_unit_record_def() {
    static const RecordDef<K> d{K::kName, {}, K{}};
    return d;
}

}  // namespace zelto
