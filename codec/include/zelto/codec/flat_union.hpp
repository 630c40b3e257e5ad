#pragma once
// Records that embed an internally tagged union in their own object (a paint with its kind, an
// effect with its kind): the record's own fields come from its table, every other member is set
// aside in the order read and the union is read from those, its tag `type` also as a variant index.
#include <string>
#include <string_view>
#include <utility>

#include "zelto/codec/tagged_codec.hpp"
#include "zelto/codec/value_codec.hpp"

namespace zelto {

// The union from the set-aside members of an object.
template <class V>
[[nodiscard]] CodecResult<V> codec_read_flat_kind(Leftover&& rest, const ReadCtx& ctx, std::string_view type_name) {
    Content c;
    c.kind = Content::Kind::object;
    c.entries = std::move(rest);
    return codec_read_internally_tagged_content<V>(c, ctx, "type", type_name, true);
}

// From the text: an object only ("struct {T}" otherwise); errors of the union are placed at the
// closing brace.
template <class T, class V>
[[nodiscard]] CodecResult<T> codec_read_flat_text(const RecordDef<T>& own, V T::*kind, JsonReader& r, const ReadCtx& ctx,
                                                  std::string_view type_name) {
    Leftover rest;
    auto out = codec_read_record_text(own, r, ctx, &rest);
    if (!out) return out;
    auto k = codec_read_flat_kind<V>(std::move(rest), ctx, type_name);
    if (!k) return std::unexpected(r.error_taken(k.error()));
    (*out).*kind = std::move(*k);
    return out;
}

// From buffered content: an object only.
template <class T, class V>
[[nodiscard]] CodecResult<T> codec_read_flat_content(const RecordDef<T>& own, V T::*kind, const Content& c,
                                                     const ReadCtx& ctx, std::string_view type_name) {
    if (!c.is_object()) return std::unexpected(codec_invalid_type(codec_found(c), codec_struct_text(own.name)));
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    Leftover rest;
    auto out = codec_read_record_entries(own, c.entries, inner->as_buffered(), {}, &rest);
    if (!out) return out;
    auto k = codec_read_flat_kind<V>(std::move(rest), *inner, type_name);
    if (!k) return std::unexpected(std::move(k.error()));
    (*out).*kind = std::move(*k);
    return out;
}

// From a value tree: an object only; the union reads the whole object and skips the record's own keys.
template <class T, class V>
[[nodiscard]] CodecResult<T> codec_read_flat(const RecordDef<T>& own, V T::*kind, const Json& v, const ReadCtx& ctx,
                                             std::string_view type_name) {
    if (!v.is_object()) return std::unexpected(codec_invalid_type(v, codec_struct_text(own.name)));
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    auto out = codec_read_record_object(own, v, *inner);
    if (!out) return out;
    auto k = codec_read_internally_tagged<V>(v, *inner, "type", type_name, true);
    if (!k) return std::unexpected(std::move(k.error()));
    (*out).*kind = std::move(*k);
    return out;
}

// `type` and the kind's fields first, then the record's own fields.
template <class T, class V>
void codec_write_flat_text(JsonSink& s, const RecordDef<T>& own, V T::*kind, const T& t) {
    auto obj = JsonFrame::object(s);
    codec_write_internally_tagged_text(obj, t.*kind, "type");
    codec_write_fields_text(own, t, obj);
    obj.close();
}
template <class T, class V>
Json codec_write_flat(const RecordDef<T>& own, V T::*kind, const T& t) {
    Json o = codec_write_internally_tagged(t.*kind, "type");
    codec_write_fields(own, t, o);
    return o;
}

}  // namespace zelto
