#pragma once
// Unions named by a single key (externally tagged: a bare name, or an object whose one key names
// the variant and holds its content) and unions with a tag key beside a content key (adjacently
// tagged), read from the text, from buffered content and from value trees.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/tagged_codec.hpp"

namespace zelto {

// ---- the name step of an externally tagged value

// From the text: a name string (nothing follows) or `{`, the name and `:`, leaving the reader at
// the content; once it is read, codec_text_external_close takes the closing brace.
struct ExternalTag {
    std::size_t index = 0;
    bool content = false;
};
[[nodiscard]] CodecResult<ExternalTag> codec_text_external_tag(JsonReader& r, std::span<const std::string_view> names);
// The object must end right after the content ("expected value" otherwise).
[[nodiscard]] CodecResult<void> codec_text_external_close(JsonReader& r);

// From buffered content: a name string, or an object with exactly one entry.
struct ExternalContent {
    std::size_t index = 0;
    const Content* content = nullptr;  // none for the string form
};
[[nodiscard]] CodecResult<ExternalContent> codec_content_external_tag(const Content& c,
                                                                      std::span<const std::string_view> names);

// A variant that holds one value (a newtype variant) names its member and the member's codec:
//   template <> struct NewtypeVariant<K> { static constexpr auto member = &K::m; using Codec = ...; };
// Any other alternative is a unit variant (no fields in its table) or a struct variant.
template <class K>
struct NewtypeVariant;
template <class K>
concept codec_newtype_variant = requires { NewtypeVariant<K>::member; };

// The table of struct variant K under the name the messages give it: "struct variant {T}::{K}"
// and "struct variant {T}::{K} with {n} elements".
template <class K>
const RecordDef<K>& codec_struct_variant_def(std::string_view type_name) {
    static const std::string name = "variant " + std::string(type_name) + "::" + codec_variant_ident(K::kName);
    static const RecordDef<K> d{name, RecordTraits<K>::def().fields, RecordTraits<K>::def().defaults};
    return d;
}

// An externally tagged std::variant V (alternatives carry `kName`) from the text.
template <class V>
[[nodiscard]] CodecResult<V> codec_read_externally_tagged_text(JsonReader& r, const ReadCtx& ctx, std::string_view type_name) {
    auto tag = codec_text_external_tag(r, codec_variant_names<V>());
    if (!tag) return std::unexpected(std::move(tag.error()));
    auto v = codec_make_variant<V>(tag->index, [&]<class K>(std::type_identity<K>) -> CodecResult<K> {
        if constexpr (codec_newtype_variant<K>) {
            if (!tag->content) return std::unexpected(r.error_taken(codec_invalid_type_text("unit variant", "newtype variant")));
            auto x = codec_text_read<typename NewtypeVariant<K>::Codec>(r, ctx);
            if (!x) return std::unexpected(std::move(x.error()));
            K k{};
            k.*NewtypeVariant<K>::member = std::move(*x);
            return k;
        } else {
            const auto& d = RecordTraits<K>::def();
            if (d.fields.empty()) {
                if (tag->content) {
                    auto tok = r.token();
                    if (!tok) return std::unexpected(std::move(tok.error()));
                    if (tok->kind != FoundValue::Kind::null)
                        return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "unit")));
                }
                return d.defaults;
            }
            if (!tag->content) return std::unexpected(r.error_taken(codec_invalid_type_text("unit variant", "struct variant")));
            return codec_read_record_text(codec_struct_variant_def<K>(type_name), r, ctx);
        }
    });
    if (!v) return v;
    if (tag->content)
        if (auto e = codec_text_external_close(r); !e) return std::unexpected(std::move(e.error()));
    return v;
}

// The same from buffered content (the forms and messages of a set-aside value).
template <class V>
[[nodiscard]] CodecResult<V> codec_read_externally_tagged_content(const Content& c, const ReadCtx& ctx,
                                                                  std::string_view type_name) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    const ReadCtx body = inner->as_buffered();
    auto tag = codec_content_external_tag(c, codec_variant_names<V>());
    if (!tag) return std::unexpected(std::move(tag.error()));
    const Content* p = tag->content;
    return codec_make_variant<V>(tag->index, [&]<class K>(std::type_identity<K>) -> CodecResult<K> {
        if constexpr (codec_newtype_variant<K>) {
            if (!p) return std::unexpected(codec_invalid_type_text("unit variant", "newtype variant"));
            auto x = codec_content_read<typename NewtypeVariant<K>::Codec>(*p, body);
            if (!x) return std::unexpected(std::move(x.error()));
            K k{};
            k.*NewtypeVariant<K>::member = std::move(*x);
            return k;
        } else {
            const auto& d = RecordTraits<K>::def();
            if (d.fields.empty()) {
                if (p && !p->is_null() && !(p->is_object() && p->entries.empty()))
                    return std::unexpected(codec_invalid_type(codec_found(*p), "unit"));
                return d.defaults;
            }
            if (!p) return std::unexpected(codec_invalid_type_text("unit variant", "struct variant"));
            const auto& sd = codec_struct_variant_def<K>(type_name);
            if (p->is_object()) return codec_read_record_entries(sd, p->entries, body);
            if (p->is_array())
                return codec_read_record_items(sd, std::span<const Content>(p->items), body,
                                               codec_struct_len_text("struct " + std::string(sd.name), sd.fields.size()));
            return std::unexpected(codec_invalid_type(codec_found(*p), "struct variant"));
        }
    });
}

// The same from a value tree: a struct variant's content is an object or an array, as in every setting.
template <class V>
[[nodiscard]] CodecResult<V> codec_read_externally_tagged(const Json& v, const ReadCtx& ctx, std::string_view type_name) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    auto tag = codec_read_named_variant(v, codec_variant_names<V>());
    if (!tag) return std::unexpected(std::move(tag.error()));
    const Json* p = tag->payload;
    return codec_make_variant<V>(tag->index, [&]<class K>(std::type_identity<K>) -> CodecResult<K> {
        if constexpr (codec_newtype_variant<K>) {
            if (!p) return std::unexpected(codec_invalid_type_text("unit variant", "newtype variant"));
            auto x = NewtypeVariant<K>::Codec::read(*p, *inner);
            if (!x) return std::unexpected(std::move(x.error()));
            K k{};
            k.*NewtypeVariant<K>::member = std::move(*x);
            return k;
        } else {
            const auto& d = RecordTraits<K>::def();
            if (d.fields.empty()) {
                if (auto e = codec_check_unit_payload(p, ctx)) return std::unexpected(std::move(*e));
                return d.defaults;
            }
            if (!p) return std::unexpected(codec_invalid_type_text("unit variant", "struct variant"));
            const auto& sd = codec_struct_variant_def<K>(type_name);
            if (p->is_object()) return codec_read_record_object(sd, *p, *inner);
            if (p->is_array())
                return codec_read_record_array(sd, *p, 0, *inner,
                                               codec_struct_len_text("struct " + std::string(sd.name), sd.fields.size()));
            return std::unexpected(codec_invalid_type(*p, "struct variant"));
        }
    });
}

// ---- adjacently tagged values

// The keys and names of an adjacently tagged union; "adjacently tagged enum {name}" in messages.
struct AdjacentForm {
    std::string_view tag_key;
    std::string_view content_key;
    std::string_view type_name;
    std::span<const std::string_view> names;

    std::string expected() const { return "adjacently tagged enum " + std::string(type_name); }
};

// From the text. `from_text(index, reader)` reads the content where it stands once the tag is
// known; a content met before the tag is buffered and given to `from_content(index, content)`.
// Object form: other keys skipped, either key twice a duplicate, no tag (or nothing) "missing
// field" of the tag, no content that of the content key. Array form: [tag name, content].
template <class V, class FromText, class FromContent>
[[nodiscard]] CodecResult<V> codec_read_adjacently_tagged_text(JsonReader& r, const AdjacentForm& f, FromText from_text,
                                                               FromContent from_content) {
    const int c = r.peek();
    if (c == '{') {
        if (auto b = r.begin_object(); !b) return std::unexpected(std::move(b.error()));
        std::optional<std::size_t> tag;
        std::optional<Content> pending;
        std::optional<V> out;
        bool have_content = false;
        for (bool first = true;;) {
            std::string_view key;
            auto more = r.next_key(first, key);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
            if (key == f.tag_key) {
                if (tag) return std::unexpected(r.error_taken(codec_duplicate_field(f.tag_key).within(f.tag_key)));
                if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
                auto t = codec_text_unit_variant(r, f.names);
                if (!t) return std::unexpected(std::move(t.error()).within(f.tag_key));
                tag = *t;
                if (pending) {
                    auto v = from_content(*tag, *pending);
                    if (!v) return std::unexpected(r.error_taken(std::move(v.error()).within(f.content_key)));
                    out.emplace(std::move(*v));
                    pending.reset();
                }
            } else if (key == f.content_key) {
                if (have_content)
                    return std::unexpected(r.error_taken(codec_duplicate_field(f.content_key).within(f.content_key)));
                have_content = true;
                if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
                if (tag) {
                    auto v = from_text(*tag, r);
                    if (!v) return std::unexpected(std::move(v.error()).within(f.content_key));
                    out.emplace(std::move(*v));
                } else {
                    auto b = r.buffer();
                    if (!b) return std::unexpected(std::move(b.error()));
                    pending.emplace(std::move(*b));
                }
            } else {
                if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
                if (auto e = r.skip(); !e) return std::unexpected(std::move(e.error()));
            }
        }
        if (!tag) return std::unexpected(r.error_taken(codec_missing_field(f.tag_key).within(f.tag_key)));
        if (!have_content)
            return std::unexpected(r.error_taken(codec_missing_field(f.content_key).within(f.content_key)));
        return std::move(*out);
    }
    if (c == '[') {
        if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
        bool first = true;
        auto more = r.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return std::unexpected(r.error_taken(codec_invalid_length(0, f.expected())));
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        if (tok->kind != FoundValue::Kind::string)
            return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "variant identifier")));
        auto tag = codec_match_name(tok->s, f.names);
        if (!tag) return std::unexpected(r.error_taken(tag.error()));
        more = r.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return std::unexpected(r.error_taken(codec_invalid_length(1, f.expected())));
        auto v = from_text(*tag, r);
        if (!v) return std::unexpected(std::move(v.error()));
        if (auto e = r.close_array(); !e) return std::unexpected(std::move(e.error()));
        return v;
    }
    auto tok = r.token();
    if (!tok) return std::unexpected(std::move(tok.error()));
    return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, f.expected())));
}

// The tag of an adjacently tagged value inside buffered content: a name (string or one-key
// object) or a variant index.
[[nodiscard]] CodecResult<std::size_t> codec_content_adjacent_tag(const Content& c, std::span<const std::string_view> names);

// From buffered content; the tag may be a variant index, a surplus element reads "in sequence".
template <class V, class FromContent>
[[nodiscard]] CodecResult<V> codec_read_adjacently_tagged_content(const Content& c, const AdjacentForm& f,
                                                                  FromContent from_content) {
    if (c.is_object()) {
        const Content* tag = nullptr;
        const Content* content = nullptr;
        for (const auto& [k, v] : c.entries) {
            if (k == f.tag_key) {
                if (tag) return std::unexpected(codec_duplicate_field(f.tag_key).within(f.tag_key));
                tag = &v;
            } else if (k == f.content_key) {
                if (content) return std::unexpected(codec_duplicate_field(f.content_key).within(f.content_key));
                content = &v;
            }
        }
        if (!tag) return std::unexpected(codec_missing_field(f.tag_key).within(f.tag_key));
        auto index = codec_content_adjacent_tag(*tag, f.names);
        if (!index) return std::unexpected(std::move(index.error()).within(f.tag_key));
        if (!content) return std::unexpected(codec_missing_field(f.content_key).within(f.content_key));
        auto out = from_content(*index, *content);
        if (!out) return std::unexpected(std::move(out.error()).within(f.content_key));
        return out;
    }
    if (c.is_array()) {
        if (c.items.size() < 2) return std::unexpected(codec_invalid_length(c.items.size(), f.expected()));
        auto index = codec_content_variant_id(c.items[0], f.names, true);
        if (!index) return std::unexpected(std::move(index.error()));
        auto v = from_content(*index, c.items[1]);
        if (!v) return v;
        if (c.items.size() > 2) return std::unexpected(codec_invalid_length(c.items.size(), codec_in_sequence(2)));
        return v;
    }
    return std::unexpected(codec_invalid_type(codec_found(c), f.expected()));
}

// From a value tree (keys unique already); where buffered the tag may be a variant index.
template <class V, class FromTree>
[[nodiscard]] CodecResult<V> codec_read_adjacently_tagged(const Json& v, const ReadCtx& ctx, const AdjacentForm& f,
                                                          FromTree from_tree) {
    if (v.is_object()) {
        auto t = v.find(std::string(f.tag_key));
        if (t == v.end()) return std::unexpected(codec_missing_field(f.tag_key).within(f.tag_key));
        auto tag = ctx.buffered && t->is_number() ? codec_read_variant_id(*t, f.names, true)
                                                  : codec_read_unit_variant(*t, f.names, ctx);
        if (!tag) return std::unexpected(std::move(tag.error()).within(f.tag_key));
        auto val = v.find(std::string(f.content_key));
        if (val == v.end()) return std::unexpected(codec_missing_field(f.content_key).within(f.content_key));
        auto out = from_tree(*tag, *val);
        if (!out) return std::unexpected(std::move(out.error()).within(f.content_key));
        return out;
    }
    if (v.is_array()) {
        if (v.empty()) return std::unexpected(codec_invalid_length(0, f.expected()));
        auto tag = codec_read_variant_id(v[0], f.names, ctx.buffered);
        if (!tag) return std::unexpected(std::move(tag.error()));
        if (v.size() < 2) return std::unexpected(codec_invalid_length(1, f.expected()));
        auto r = from_tree(*tag, v[1]);
        if (!r) return r;
        if (v.size() > 2) return std::unexpected(codec_surplus(v.size(), 2, ctx));
        return r;
    }
    return std::unexpected(codec_invalid_type(v, f.expected()));
}

// ---- free JSON values

// A free value from a value tree may nest no deeper than the levels a read has left.
[[nodiscard]] std::optional<CodecError> codec_check_free_depth(const Json& v, const ReadCtx& ctx);
// A value tree as buffered content, refused past the levels the read has left (the conversion then
// never goes deeper than a read from text could).
[[nodiscard]] CodecResult<Content> codec_tree_content(const Json& v, const ReadCtx& ctx);
// The same for a value tree from outside text (an import): no deeper than 128 levels, else
// "recursion limit exceeded".
[[nodiscard]] CodecResult<Content> json_value_to_content(const Json& v);

// A free value (a set-variable value, an instance's property value) held as the model's opaque
// value: from a tree within the depth the read has left; the text and buffered sources hold their
// own limit while they read it.
struct FreeValueCodec : ValueCodec<DocValue> {
    [[nodiscard]] static CodecResult<DocValue> read(const Json& v, const ReadCtx& ctx) {
        if (auto e = codec_check_free_depth(v, ctx)) return std::unexpected(std::move(*e));
        return ValueCodec<DocValue>::read(v, ctx);
    }
};

}  // namespace zelto
