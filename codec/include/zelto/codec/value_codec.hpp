#pragma once
// The shared machinery of every JSON value conversion: read context, value forms of members,
// field tables of records and their object, array and writer walks. The readers straight from text
// and from buffered content are in source_read.hpp, for the translation units that read text.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/base/lasting_alloc.hpp"
#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/json_depth.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/doc_value.hpp"
#include "zelto/document/shared_list.hpp"

namespace zelto {

// Lists reserve room for no more than this many bytes before their elements are read.
inline constexpr std::size_t kCodecReserveBytes = std::size_t{1} << 20;

// What a number beyond the 32-bit range becomes when read into an f32: an infinity of its sign, or
// refused (invalid value, "f32") as where a document is read.
enum class F32Range : std::uint8_t { widen, refuse };

// How a value reaches its reader. `buffered`: it sits inside a tagged or flattened record, where
// tags may be variant indexes, unit payloads may be {} and surplus elements read "{n} elements in sequence".
// `f32`: the rule for numbers beyond the 32-bit range read straight from a value tree.
struct ReadCtx {
    bool buffered = false;
    int depth = 0;
    F32Range f32 = F32Range::widen;

    ReadCtx as_buffered() const { return {true, depth, f32}; }
};

// The collaborative store's reads: a peer's 1e39 in an opacity is refused, never kept as an
// infinity that no document can save and that would travel on as null.
inline constexpr ReadCtx kStoreRead{false, 0, F32Range::refuse};

// One level deeper, or the recursion-limit error.
[[nodiscard]] inline std::expected<ReadCtx, CodecError> codec_enter(const ReadCtx& ctx) {
    if (ctx.depth >= kJsonMaxDepth) return std::unexpected(codec_too_deep());
    ReadCtx inner = ctx;
    ++inner.depth;
    return inner;
}

// ---- writing numbers

inline Json json_f64(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
// Widened exactly: 0.3f is written 0.30000001192092896.
inline Json json_f32(float v) { return json_f64(static_cast<double>(v)); }
inline Json json_u64(std::uint64_t v) { return Json(v); }
Json json_ser_f64x2_e(double a, double b);
Json json_ser_f64x4_e(const std::array<double, 4>& v);

// Adds a key to an object being written (keys are unique per record, so no lookup first).
inline void codec_put(Json& obj, std::string_view key, Json value) {
    obj.get_ref<Json::object_t&>().insert_or_assign(std::string(key), std::move(value));
}

// The text of `v` by Codec: its own text writer, or else its value form through the sink (the
// hand-written codecs that have no text writer yet; their objects come out in byte order of keys).
template <class Codec, class V>
void codec_write_text(JsonSink& s, const V& v) {
    if constexpr (requires { Codec::write_text(s, v); })
        Codec::write_text(s, v);
    else
        s.value(Codec::write(v));
}

// ---- reading numbers and scalars

[[nodiscard]] CodecResult<double> codec_read_f64(const Json& v);
[[nodiscard]] CodecResult<float> codec_read_f32(const Json& v);
[[nodiscard]] CodecResult<std::uint64_t> codec_read_unsigned(const Json& v, std::uint64_t max, std::string_view type_name);
[[nodiscard]] CodecResult<std::int32_t> codec_read_i32(const Json& v);
[[nodiscard]] CodecResult<bool> codec_read_bool(const Json& v);
[[nodiscard]] CodecResult<std::string> codec_read_string(const Json& v);
[[nodiscard]] CodecResult<float> codec_read_f32(const Json& v, F32Range range);
// The same from any source's found value. A document source refuses a number beyond the 32-bit
// range (invalid value, "f32"); a value tree keeps it as an infinity unless its read says otherwise.
[[nodiscard]] CodecResult<double> codec_read_f64(const FoundValue& v);
[[nodiscard]] CodecResult<float> codec_read_f32(const FoundValue& v, F32Range range);
[[nodiscard]] CodecResult<std::uint64_t> codec_read_unsigned(const FoundValue& v, std::uint64_t max, std::string_view type_name);
[[nodiscard]] CodecResult<std::int32_t> codec_read_i32(const FoundValue& v);
[[nodiscard]] CodecResult<bool> codec_read_bool(const FoundValue& v);
[[nodiscard]] CodecResult<std::string> codec_read_string(const FoundValue& v);
// Exactly two numbers; `expected` names the form ("a tuple of size 2" or "an array of length 2").
[[nodiscard]] CodecResult<Point> codec_read_pair(const Json& v, const ReadCtx& ctx, std::string_view expected);
// A value tree's scalar as its buffered content describes it: integers from 0 up are unsigned,
// anything without a content form is null.
[[nodiscard]] FoundValue codec_tree_found(const Json& v);
// The surplus-elements error of an array read whole (direct) or from the buffered copy.
CodecError codec_surplus(std::size_t len, std::size_t taken, const ReadCtx& ctx);

// ---- value forms by member type

template <class V, class = void>
struct ValueCodec;

template <>
struct ValueCodec<bool> {
    [[nodiscard]] static CodecResult<bool> read(const Json& v, const ReadCtx&) { return codec_read_bool(v); }
    static Json write(bool v) { return Json(v); }
    static void write_text(JsonSink& s, bool v) { s.boolean(v); }
};
template <>
struct ValueCodec<std::string> {
    [[nodiscard]] static CodecResult<std::string> read(const Json& v, const ReadCtx&) { return codec_read_string(v); }
    static Json write(const std::string& v) { return Json(v); }
    static void write_text(JsonSink& s, const std::string& v) { s.string(v); }
};
template <>
struct ValueCodec<double> {
    [[nodiscard]] static CodecResult<double> read(const Json& v, const ReadCtx&) { return codec_read_f64(v); }
    static Json write(double v) { return json_f64(v); }
    static void write_text(JsonSink& s, double v) { s.f64(v); }
};
template <>
struct ValueCodec<float> {
    [[nodiscard]] static CodecResult<float> read(const Json& v, const ReadCtx& ctx) { return codec_read_f32(v, ctx.f32); }
    static Json write(float v) { return json_f32(v); }
    static void write_text(JsonSink& s, float v) { s.f32(v); }
};
template <>
struct ValueCodec<std::uint8_t> {
    [[nodiscard]] static CodecResult<std::uint8_t> read(const Json& v, const ReadCtx&) {
        auto r = codec_read_unsigned(v, 0xff, "u8");
        if (!r) return std::unexpected(r.error());
        return static_cast<std::uint8_t>(*r);
    }
    static Json write(std::uint8_t v) { return Json(static_cast<std::uint64_t>(v)); }
    static void write_text(JsonSink& s, std::uint8_t v) { s.u64(v); }
};
template <>
struct ValueCodec<std::uint32_t> {
    [[nodiscard]] static CodecResult<std::uint32_t> read(const Json& v, const ReadCtx&) {
        auto r = codec_read_unsigned(v, 0xffffffffu, "u32");
        if (!r) return std::unexpected(r.error());
        return static_cast<std::uint32_t>(*r);
    }
    static Json write(std::uint32_t v) { return Json(static_cast<std::uint64_t>(v)); }
    static void write_text(JsonSink& s, std::uint32_t v) { s.u64(v); }
};
template <>
struct ValueCodec<std::uint64_t> {
    [[nodiscard]] static CodecResult<std::uint64_t> read(const Json& v, const ReadCtx&) {
        return codec_read_unsigned(v, std::numeric_limits<std::uint64_t>::max(), "u64");
    }
    static Json write(std::uint64_t v) { return Json(v); }
    static void write_text(JsonSink& s, std::uint64_t v) { s.u64(v); }
};
template <>
struct ValueCodec<std::int32_t> {
    [[nodiscard]] static CodecResult<std::int32_t> read(const Json& v, const ReadCtx&) { return codec_read_i32(v); }
    static Json write(std::int32_t v) { return json_int(v); }
    static void write_text(JsonSink& s, std::int32_t v) {
        if (v >= 0)
            s.u64(static_cast<std::uint64_t>(v));
        else
            s.i64(v);
    }
};
// Any JSON value, kept as it is.
template <>
struct ValueCodec<Json> {
    [[nodiscard]] static CodecResult<Json> read(const Json& v, const ReadCtx&) { return json_normalize(v); }
    static Json write(const Json& v) { return v; }
    static void write_text(JsonSink& s, const Json& v) { s.value(v); }
};
// A value the model keeps opaque: the same form as any JSON value.
template <>
struct ValueCodec<DocValue> {
    [[nodiscard]] static CodecResult<DocValue> read(const Json& v, const ReadCtx&) { return DocValue(json_normalize(v)); }
    static Json write(const DocValue& v) { return v.json(); }
    static void write_text(JsonSink& s, const DocValue& v) { s.value(v.json()); }
};

// A pair of floats; the expectation text differs between tuples and fixed arrays.
struct TupleText {
    static constexpr std::string_view kText = "a tuple of size 2";
};
struct Array2Text {
    static constexpr std::string_view kText = "an array of length 2";
};
template <class Text = TupleText>
struct PairCodec {
    [[nodiscard]] static CodecResult<Point> read(const Json& v, const ReadCtx& ctx) { return codec_read_pair(v, ctx, Text::kText); }
    static Json write(const Point& p) { return json_ser_f64x2_e(p.x, p.y); }
    static void write_text(JsonSink& s, const Point& p) {
        auto a = JsonFrame::array(s);
        a.element().f64(p.x);
        a.element().f64(p.y);
        a.close();
    }
};
template <>
struct ValueCodec<Point> : PairCodec<TupleText> {};

// Four floats (padding): "an array of length 4".
template <>
struct ValueCodec<std::array<double, 4>> {
    [[nodiscard]] static CodecResult<std::array<double, 4>> read(const Json& v, const ReadCtx& ctx);
    static Json write(const std::array<double, 4>& v) { return json_ser_f64x4_e(v); }
    static void write_text(JsonSink& s, const std::array<double, 4>& v) {
        auto a = JsonFrame::array(s);
        for (double x : v) a.element().f64(x);
        a.close();
    }
};

template <class V>
struct ValueCodec<std::optional<V>> {
    [[nodiscard]] static CodecResult<std::optional<V>> read(const Json& v, const ReadCtx& ctx) {
        if (v.is_null()) return std::optional<V>{};
        auto r = ValueCodec<V>::read(v, ctx);
        if (!r) return std::unexpected(std::move(r.error()));
        return std::optional<V>(std::move(*r));
    }
    static Json write(const std::optional<V>& v) { return v ? ValueCodec<V>::write(*v) : Json(nullptr); }
    static void write_text(JsonSink& s, const std::optional<V>& v) {
        if (v)
            codec_write_text<ValueCodec<V>>(s, *v);
        else
            s.null();
    }
};

// Elements read in order; the first failure is the list's. Room is reserved up front, capped.
template <class V, class ElemCodec = ValueCodec<V>>
[[nodiscard]] CodecResult<std::vector<V>> codec_read_list(const Json& v, const ReadCtx& ctx) {
    if (!v.is_array()) return std::unexpected(codec_invalid_type(v, "a sequence"));
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    std::vector<V> out;
    out.reserve(std::min(v.size(), kCodecReserveBytes / sizeof(V)));
    for (const auto& e : v) {
        auto r = ElemCodec::read(e, *inner);
        if (!r) return std::unexpected(std::move(r.error()).at_index(out.size()));
        out.push_back(std::move(*r));
    }
    return out;
}
template <class V, class ElemCodec = ValueCodec<V>, class List = std::vector<V>>
Json codec_write_list(const List& v) {
    Json a = Json::array();
    a.get_ref<Json::array_t&>().reserve(v.size());
    for (const auto& e : v) a.push_back(ElemCodec::write(e));
    return a;
}

template <class V, class ElemCodec = ValueCodec<V>, class List = std::vector<V>>
void codec_write_list_text(JsonSink& s, const List& v) {
    auto a = JsonFrame::array(s, v.empty());
    for (const auto& e : v) codec_write_text<ElemCodec>(a.element(), e);
    a.close();
}

template <class V>
struct ValueCodec<std::vector<V>> {
    [[nodiscard]] static CodecResult<std::vector<V>> read(const Json& v, const ReadCtx& ctx) { return codec_read_list<V>(v, ctx); }
    static Json write(const std::vector<V>& v) { return codec_write_list<V>(v); }
    static void write_text(JsonSink& s, const std::vector<V>& v) { codec_write_list_text<V>(s, v); }
};

// A shared list is written and read as the plain list it holds.
template <class V, class S>
struct ValueCodec<SharedList<V, S>> {
    using List = SharedList<V, S>;
    [[nodiscard]] static CodecResult<List> read(const Json& v, const ReadCtx& ctx) {
        auto r = codec_read_list<V>(v, ctx);
        if (!r) return std::unexpected(std::move(r.error()));
        return List(std::move(*r));
    }
    static Json write(const List& v) { return codec_write_list<V, ValueCodec<V>, List>(v); }
    static void write_text(JsonSink& s, const List& v) { codec_write_list_text<V, ValueCodec<V>, List>(s, v); }
};

template <class V>
struct ValueCodec<std::map<std::string, V>> {
    [[nodiscard]] static CodecResult<std::map<std::string, V>> read(const Json& v, const ReadCtx& ctx) {
        if (!v.is_object()) return std::unexpected(codec_invalid_type(v, "a map"));
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        std::map<std::string, V> out;
        for (const auto& [k, e] : v.items()) {
            auto r = ValueCodec<V>::read(e, *inner);
            if (!r) return std::unexpected(std::move(r.error()).within(k));
            out.emplace(k, std::move(*r));
        }
        return out;
    }
    static Json write(const std::map<std::string, V>& m) {
        Json o = Json::object();
        for (const auto& [k, e] : m) o[k] = ValueCodec<V>::write(e);
        return o;
    }
    // A std::map iterates in byte order of its keys.
    static void write_text(JsonSink& s, const std::map<std::string, V>& m) {
        auto o = JsonFrame::object(s, m.empty());
        for (const auto& [k, e] : m) codec_write_text<ValueCodec<V>>(o.key(k), e);
        o.close();
    }
};

// ---- field tables

// What an absent member becomes: an error, the record's default, or none (an optional member;
// in the array form a missing optional member is an error like a required one).
enum class Absent : std::uint8_t { required, defaulted, optional };

class JsonReader;
struct Content;

template <class T>
struct FieldDef {
    std::string_view key;
    std::string_view alias;
    Absent absent = Absent::defaulted;
    std::optional<CodecError> (*read)(T&, const Json&, const ReadCtx&) = nullptr;
    // The same field straight from the text (errors placed) and from buffered content.
    std::optional<CodecError> (*read_text)(T&, JsonReader&, const ReadCtx&) = nullptr;
    std::optional<CodecError> (*read_content)(T&, const Content&, const ReadCtx&) = nullptr;
    // From a value tree as its buffered content would read (tree_field sets it); none: the content
    // is built for it.
    std::optional<CodecError> (*read_tree)(T&, const Json&, const ReadCtx&) = nullptr;
    void (*write)(const T&, Json&, std::string_view) = nullptr;
    // The value alone as text (the record writer writes the key).
    void (*write_text)(const T&, JsonSink&) = nullptr;
    // Left out of the written object when this says so.
    bool (*skip)(const T&) = nullptr;
    // The key needs no escape (json_key_plain), found once where the table is built.
    bool key_plain = false;
};

// The separator and the key of a field being written.
template <class T>
JsonSink& codec_field_key(JsonFrame& obj, const FieldDef<T>& f) {
    return f.key_plain ? obj.plain_key(f.key) : obj.key(f.key);
}

// A record's fields, kept for the program's life with the other tables (lasting_alloc.hpp).
template <class T>
using FieldTable = LastingVector<FieldDef<T>>;

// A record's field table in declaration order and the value its absent members take.
template <class T>
struct RecordDef {
    std::string_view name;  // "TextStyle": the texts "struct TextStyle" and "struct TextStyle with 12 elements"
    FieldTable<T> fields;
    T defaults{};
    // The array form's members: the first this many fields (0: all). Fields added later are the object
    // form's alone, so an array means what it always meant.
    std::size_t array_fields = 0;
};
template <class T>
std::size_t codec_array_len(const RecordDef<T>& d) {
    return d.array_fields == 0 || d.array_fields > d.fields.size() ? d.fields.size() : d.array_fields;
}

namespace codec_detail {
template <class C, class V>
C class_of(V C::*);
template <class C, class V>
V value_of(V C::*);
}  // namespace codec_detail

template <auto M>
using member_class_t = decltype(codec_detail::class_of(M));
template <auto M>
using member_value_t = decltype(codec_detail::value_of(M));

template <class T, auto M, class Codec>
std::optional<CodecError> codec_field_read_text(T& t, JsonReader& r, const ReadCtx& ctx);
template <class T, auto M, class Codec>
std::optional<CodecError> codec_field_read_content(T& t, const Content& c, const ReadCtx& ctx);

// One field of record T stored in member M, read and written by Codec. T may be a class derived
// from the member's own class (the shadow and blur variants share their record).
template <class T, auto M, class Codec = ValueCodec<member_value_t<M>>>
FieldDef<T> field(std::string_view key, Absent absent = Absent::defaulted, std::string_view alias = {},
                  bool (*skip)(const T&) = nullptr) {
    FieldDef<T> f;
    f.key = key;
    f.alias = alias;
    f.absent = absent;
    f.read = +[](T& t, const Json& j, const ReadCtx& c) -> std::optional<CodecError> {
        auto r = Codec::read(j, c);
        if (!r) return std::move(r.error());
        t.*M = std::move(*r);
        return std::nullopt;
    };
    f.read_text = &codec_field_read_text<T, M, Codec>;
    f.read_content = &codec_field_read_content<T, M, Codec>;
    f.write = +[](const T& t, Json& o, std::string_view k) { codec_put(o, k, Codec::write(t.*M)); };
    f.write_text = +[](const T& t, JsonSink& s) { codec_write_text<Codec>(s, t.*M); };
    f.skip = skip;
    f.key_plain = json_key_plain(key);
    return f;
}

std::string codec_struct_text(std::string_view name);
std::string codec_struct_len_text(std::string_view prefix, std::size_t fields);

// Object form: keys by exact name or alias, unknown keys skipped, a field twice is a duplicate,
// absent fields settled in declaration order.
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_object(const RecordDef<T>& d, const Json& obj, const ReadCtx& ctx) {
    T out = d.defaults;
    std::vector<bool> seen(d.fields.size());
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& k = it.key();
        for (std::size_t i = 0; i < d.fields.size(); ++i) {
            const auto& f = d.fields[i];
            if (f.key != k && (f.alias.empty() || f.alias != k)) continue;
            if (seen[i]) return std::unexpected(codec_duplicate_field(f.key).within(f.key));
            seen[i] = true;
            if (auto e = f.read(out, it.value(), ctx)) return std::unexpected(std::move(*e).within(f.key));
            break;
        }
    }
    for (std::size_t i = 0; i < d.fields.size(); ++i)
        if (!seen[i] && d.fields[i].absent == Absent::required)
            return std::unexpected(codec_missing_field(d.fields[i].key).within(d.fields[i].key));
    return out;
}

// Array form: element i is field i; a missing field without a default fails with its index;
// `short_text` is the expectation for too few elements.
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_array(const RecordDef<T>& d, const Json& arr, std::size_t first,
                                       const ReadCtx& ctx, std::string_view short_text) {
    T out = d.defaults;
    std::size_t given = arr.size() > first ? arr.size() - first : 0;
    const std::size_t len = codec_array_len(d);
    for (std::size_t i = 0; i < len; ++i) {
        const auto& f = d.fields[i];
        if (i < given) {
            if (auto e = f.read(out, arr[first + i], ctx)) return std::unexpected(std::move(*e).within(f.key));
        } else if (f.absent != Absent::defaulted) {
            return std::unexpected(codec_invalid_length(i, short_text));
        }
    }
    if (given > len) {
        return std::unexpected(ctx.buffered ? codec_invalid_length(given, codec_in_sequence(len))
                                            : codec_invalid_length(arr.size(), "fewer elements in array"));
    }
    return out;
}

// A record from an object or an array; any other kind expects "struct {T}".
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record(const RecordDef<T>& d, const Json& v, const ReadCtx& ctx) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    if (v.is_object()) return codec_read_record_object(d, v, *inner);
    if (v.is_array())
        return codec_read_record_array(d, v, 0, *inner, codec_struct_len_text("struct " + std::string(d.name), codec_array_len(d)));
    return std::unexpected(codec_invalid_type(v, codec_struct_text(d.name)));
}

// Every field not skipped, under its first name.
template <class T>
void codec_write_fields(const RecordDef<T>& d, const T& t, Json& obj) {
    for (const auto& f : d.fields) {
        if (f.skip && f.skip(t)) continue;
        f.write(t, obj, f.key);
    }
}
template <class T>
Json codec_write_record(const RecordDef<T>& d, const T& t) {
    Json o = Json::object();
    codec_write_fields(d, t, o);
    return o;
}

// Every field not skipped into an open object, in declaration order. A field without a text writer
// goes through its value form.
template <class T>
void codec_write_fields_text(const RecordDef<T>& d, const T& t, JsonFrame& obj) {
    for (const auto& f : d.fields) {
        if (f.skip && f.skip(t)) continue;
        JsonSink& s = codec_field_key(obj, f);
        if (f.write_text) {
            f.write_text(t, s);
        } else {
            Json o = Json::object();
            f.write(t, o, f.key);
            s.value(o[std::string(f.key)]);
        }
    }
}
template <class T>
void codec_write_record_text(JsonSink& s, const RecordDef<T>& d, const T& t) {
    auto obj = JsonFrame::object(s);
    codec_write_fields_text(d, t, obj);
    obj.close();
}

// A record type whose table is given by `RecordTraits<T>::def()`.
template <class T>
struct RecordTraits;

template <class T>
struct RecordCodec {
    [[nodiscard]] static CodecResult<T> read(const Json& v, const ReadCtx& ctx) {
        return codec_read_record(RecordTraits<T>::def(), v, ctx);
    }
    static Json write(const T& t) { return codec_write_record(RecordTraits<T>::def(), t); }
    static void write_text(JsonSink& s, const T& t) { codec_write_record_text(s, RecordTraits<T>::def(), t); }
};

}  // namespace zelto

// Building a variant alternative by index, shared by every reader.
namespace zelto {

// Alternative `index` of V, built by `make(std::type_identity<K>{})` (a CodecResult<K>) for its type K.
template <class V, class Make>
[[nodiscard]] CodecResult<V> codec_make_variant(std::size_t index, Make&& make) {
    CodecResult<V> out = std::unexpected(CodecError{});
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((index == I ? (void)[&] {
            using K = std::variant_alternative_t<I, V>;
            auto r = make(std::type_identity<K>{});
            if (r)
                out = V(std::in_place_index<I>, std::move(*r));
            else
                out = std::unexpected(std::move(r.error()));
        }()
                     : void()),
         ...);
    }(std::make_index_sequence<std::variant_size_v<V>>{});
    return out;
}

}  // namespace zelto

