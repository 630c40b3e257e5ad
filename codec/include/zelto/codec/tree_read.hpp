#pragma once
// Reading a value tree the way its buffered content reads, without building the content: the same
// values and the same refusals. The generic forms (records, lists, optionals, scalars) and codecs
// with a `read_tree` of their own walk the tree; any other codec is given the member's content.
// The caller has checked the tree's depth (codec_tree_within) first, as the conversion would.
// A field walks the tree where its table made it by tree_field.
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zelto/codec/content.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/value_codec.hpp"

namespace zelto {

// Null as the content sees it (anything without a content form is).
inline bool codec_tree_is_null(const Json& v) { return codec_tree_found(v).kind == FoundValue::Kind::null; }
// No container of `v` stands deeper than the levels the read has left (what codec_tree_content refuses).
[[nodiscard]] bool codec_tree_within(const Json& v, const ReadCtx& ctx);

template <class Codec, class V = codec_value_t<Codec>>
[[nodiscard]] CodecResult<V> codec_tree_read(const Json& v, const ReadCtx& ctx);

// Members not named by a record's fields, kept by reference for a flattened member.
struct TreeEntry {
    std::string_view key;
    const Json* value = nullptr;
};
using TreeLeftover = std::vector<TreeEntry>;

namespace codec_detail {

// One object-form read of a record, member by member (the tree's keys are unique).
template <class T>
class TreeRecord {
public:
    TreeRecord(const RecordDef<T>& d, const ReadCtx& ctx)
        : d_(d), ctx_(ctx), out_(d.defaults), seen_(d.fields.size()), fields_(d) {}
    std::optional<CodecError> member(std::string_view key, const Json& value, TreeLeftover* leftover) {
        const std::size_t i = fields_.find(key);
        if (i == d_.fields.size()) {
            if (leftover) leftover->push_back(TreeEntry{key, &value});
            return std::nullopt;
        }
        const auto& f = d_.fields[i];
        if (seen_.test_set(i)) return codec_duplicate_field(f.key).within(f.key);
        auto e = f.read_tree ? f.read_tree(out_, value, ctx_) : f.read_content(out_, content_from_json(value), ctx_);
        if (e) std::move(*e).within(f.key);
        return e;
    }
    CodecResult<T> finish() {
        for (std::size_t i = 0; i < d_.fields.size(); ++i)
            if (!seen_.test(i) && d_.fields[i].absent == Absent::required)
                return std::unexpected(codec_missing_field(d_.fields[i].key).within(d_.fields[i].key));
        return std::move(out_);
    }

private:
    const RecordDef<T>& d_;
    ReadCtx ctx_;
    T out_;
    Seen seen_;
    FieldFinder<T> fields_;
};

}  // namespace codec_detail

// The object form over an object's members.
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_tree_object(const RecordDef<T>& d, const Json& obj, const ReadCtx& ctx,
                                                           TreeLeftover* leftover = nullptr) {
    codec_detail::TreeRecord<T> rec(d, ctx);
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (auto e = rec.member(it.key(), it.value(), leftover)) return std::unexpected(std::move(*e));
    return rec.finish();
}

// The object form over members set aside (`skip_key` names one taken already, such as a tag).
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_tree_entries(const RecordDef<T>& d, const TreeLeftover& entries,
                                                            const ReadCtx& ctx, std::string_view skip_key = {}) {
    codec_detail::TreeRecord<T> rec(d, ctx);
    for (const auto& e : entries) {
        if (!skip_key.empty() && e.key == skip_key) continue;
        if (auto err = rec.member(e.key, *e.value, nullptr)) return std::unexpected(std::move(*err));
    }
    return rec.finish();
}

// As codec_read_record_content.
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_tree(const RecordDef<T>& d, const Json& v, const ReadCtx& ctx,
                                                    TreeLeftover* leftover = nullptr) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    const ReadCtx body = inner->as_buffered();
    if (v.is_object()) return codec_read_record_tree_object(d, v, body, leftover);
    if (v.is_array() && !leftover) {
        // Rare for a tree handed over; the content's own reader words the short and long forms.
        return codec_read_record_content(d, content_from_json(v), ctx);
    }
    return std::unexpected(codec_invalid_type(codec_tree_found(v), codec_struct_text(d.name)));
}

// A list whose elements go through `Elem`, one level down, as a list of content reads.
template <class Elem, class E = codec_value_t<Elem>>
[[nodiscard]] CodecResult<std::vector<E>> codec_tree_read_list(const Json& v, const ReadCtx& ctx) {
    if (!v.is_array()) return std::unexpected(codec_invalid_type(codec_tree_found(v), "a sequence"));
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    std::vector<E> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        auto e = codec_tree_read<Elem>(item, *inner);
        if (!e) return std::unexpected(std::move(e.error()).at_index(out.size()));
        out.push_back(std::move(*e));
    }
    return out;
}

template <class Codec, class V>
CodecResult<V> codec_tree_read(const Json& v, const ReadCtx& ctx) {
    using namespace codec_detail;
    const ReadCtx b = ctx.as_buffered();
    if constexpr (requires { Codec::read_tree(v, b); }) {
        return Codec::read_tree(v, b);
    } else if constexpr (requires(const Content& c) { Codec::read_content(c, b); }) {
        return codec_content_read<Codec>(content_from_json(v), b);
    } else if constexpr (std::is_base_of_v<RecordCodec<V>, Codec>) {
        return codec_read_record_tree(RecordTraits<V>::def(), v, b);
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_scalar_v<V>) {
        return scalar<V>(codec_tree_found(v));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_optional<V>::value) {
        if (codec_tree_is_null(v)) return V{};
        auto r = codec_tree_read<ValueCodec<typename V::value_type>>(v, b);
        if (!r) return std::unexpected(std::move(r.error()));
        return V(std::move(*r));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_shared_list<V>::value) {
        auto r = codec_tree_read_list<ValueCodec<typename V::value_type>>(v, b);
        if (!r) return std::unexpected(std::move(r.error()));
        return V(std::move(*r));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_vector<V>::value) {
        return codec_tree_read_list<ValueCodec<typename V::value_type>>(v, b);
    } else {
        return codec_content_read<Codec>(content_from_json(v), b);
    }
}

template <class T, auto M, class Codec>
std::optional<CodecError> codec_field_read_tree(T& t, const Json& v, const ReadCtx& ctx) {
    auto r = codec_tree_read<Codec>(v, ctx);
    if (!r) return std::move(r.error());
    t.*M = std::move(*r);
    return std::nullopt;
}

// A field as `field` makes it, read from value trees by the walk above.
template <class T, auto M, class Codec = ValueCodec<member_value_t<M>>>
FieldDef<T> tree_field(std::string_view key, Absent absent = Absent::defaulted, std::string_view alias = {},
                       bool (*skip)(const T&) = nullptr) {
    FieldDef<T> f = field<T, M, Codec>(key, absent, alias, skip);
    f.read_tree = &codec_field_read_tree<T, M, Codec>;
    return f;
}

}  // namespace zelto
