#pragma once
// Records that exist only as command results: written through the same field tables as the
// document records, never read back. Their tables carry writers only, so `codec_read_record`
// must not be called on them.
#include <initializer_list>
#include <string_view>
#include <variant>

#include "zelto/codec/tagged_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/enum_names.hpp"

namespace zelto {

// A write-only field of record T stored in member M, written by Codec::write.
template <class T, auto M, class Codec = ValueCodec<member_value_t<M>>>
FieldDef<T> out_field(std::string_view key, bool (*skip)(const T&) = nullptr) {
    FieldDef<T> f;
    f.key = key;
    f.write = +[](const T& t, Json& o, std::string_view k) { codec_put(o, k, Codec::write(t.*M)); };
    f.write_text = +[](const T& t, JsonSink& s) { codec_write_text<Codec>(s, t.*M); };
    f.skip = skip;
    f.key_plain = json_key_plain(key);
    return f;
}

// The table of write-only record T: its name and its fields in writing order. Built on the first
// call and kept, so each record's `RecordTraits<T>::def()` is its one caller.
template <class T>
const RecordDef<T>& codec_out_record(std::string_view name, std::initializer_list<FieldDef<T>> fields) {
    static const RecordDef<T> d{name, FieldTable<T>(fields), T{}};
    return d;
}

// The value form of a write-only record with a table in RecordTraits<T>.
template <class T>
struct RecordWriteCodec {
    static Json write(const T& t) { return codec_write_record(RecordTraits<T>::def(), t); }
    static void write_text(JsonSink& s, const T& t) { codec_write_record_text(s, RecordTraits<T>::def(), t); }
};

// The value form of a write-only variant tagged by the key Tag::kKey beside its fields.
template <class V, class Tag>
struct InternalTagWriteCodec {
    static Json write(const V& v) { return codec_write_internally_tagged(v, Tag::kKey); }
    static void write_text(JsonSink& s, const V& v) { codec_write_internally_tagged_text(s, v, Tag::kKey); }
};

// The JSON names of an enumeration of the codec's own records, in enumerator order.
#define ZELTO_CODEC_ENUM_NAMES(E, ...)                           \
    template <>                                                  \
    struct EnumNames<E> {                                        \
        static constexpr std::string_view all[] = {__VA_ARGS__}; \
        static constexpr std::size_t count = std::size(all);     \
    }

// Declares the table of a write-only record T, defined in a .cpp (usually by `codec_out_record`).
#define ZELTO_CODEC_RECORD_TABLE(T)       \
    template <>                           \
    struct RecordTraits<T> {              \
        static const RecordDef<T>& def(); \
    }

// Declares the table of a write-only record T and its value form.
#define ZELTO_CODEC_WRITE_ONLY(T) \
    ZELTO_CODEC_RECORD_TABLE(T);  \
    template <>                   \
    struct ValueCodec<T> : RecordWriteCodec<T> {}

// Skip tests shared by the tables: empty texts and lists, absent values, false flags.
template <class T, auto M>
bool skip_if_empty(const T& t) {
    return (t.*M).empty();
}
template <class T, auto M>
bool skip_if_none(const T& t) {
    return !(t.*M).has_value();
}
template <class T, auto M>
bool skip_if_false(const T& t) {
    return !(t.*M);
}

}  // namespace zelto
