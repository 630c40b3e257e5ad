#pragma once
// Reading the value forms straight from JSON text and from buffered content, made from the same
// codecs and field tables that read value trees. A codec with no reader of its own for a source
// is given the value as a value tree (read by the text reader, never by a second parser).
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <limits>
#include <vector>

#include "zelto/codec/content.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/enum_names.hpp"

namespace zelto {

template <class Codec>
using codec_value_t =
    typename decltype(Codec::read(std::declval<const Json&>(), std::declval<const ReadCtx&>()))::value_type;

template <class E>
struct EnumCodec;

// ---- unit enumerations and variant names (defined beside the value-tree forms)

// The text form: a name string, or an object whose one key is the name and whose value is null.
[[nodiscard]] CodecResult<std::size_t> codec_text_unit_variant(JsonReader& r, std::span<const std::string_view> names);
// The buffered form: a name, or an object with one key whose value is null or {}.
[[nodiscard]] CodecResult<std::size_t> codec_content_unit_variant(const Content& c, std::span<const std::string_view> names);
// A tag: a name string, or where `allow_index` a variant index.
[[nodiscard]] CodecResult<std::size_t> codec_content_variant_id(const Content& c, std::span<const std::string_view> names,
                                                                bool allow_index);
// A map key that holds a node id: an unsigned decimal number and nothing else.
[[nodiscard]] CodecResult<std::uint64_t> codec_node_id_key(std::string_view key);

namespace codec_detail {

template <class V>
struct is_vector : std::false_type {};
template <class V>
struct is_vector<std::vector<V>> : std::true_type {};
template <class V>
struct is_shared_list : std::false_type {};
template <class V, class S>
struct is_shared_list<SharedList<V, S>> : std::true_type {};
template <class V>
struct is_optional : std::false_type {};
template <class V>
struct is_optional<std::optional<V>> : std::true_type {};
template <class V>
struct is_text_map : std::false_type {};
template <class V>
struct is_text_map<std::map<std::string, V>> : std::true_type {};

// The reader's error for a found value: at the bracket of a container it did not take, else
// at the last byte of the scalar.
inline CodecError place(const JsonReader& r, const FoundValue& f, const CodecError& msg) {
    const bool open = f.kind == FoundValue::Kind::sequence || f.kind == FoundValue::Kind::map;
    return open ? r.error_here(msg) : r.error_taken(msg);
}

template <class V>
constexpr bool is_scalar_v = std::is_same_v<V, bool> || std::is_same_v<V, std::string> || std::is_same_v<V, double> ||
                             std::is_same_v<V, float> || std::is_same_v<V, std::uint8_t> ||
                             std::is_same_v<V, std::uint32_t> || std::is_same_v<V, std::uint64_t> ||
                             std::is_same_v<V, std::int32_t>;

template <class V>
CodecResult<V> scalar(const FoundValue& f) {
    if constexpr (std::is_same_v<V, bool>) return codec_read_bool(f);
    else if constexpr (std::is_same_v<V, std::string>) return codec_read_string(f);
    else if constexpr (std::is_same_v<V, double>) return codec_read_f64(f);
    else if constexpr (std::is_same_v<V, float>) return codec_read_f32(f, F32Range::refuse);
    else if constexpr (std::is_same_v<V, std::int32_t>) return codec_read_i32(f);
    else {
        constexpr std::string_view name = sizeof(V) == 1 ? "u8" : sizeof(V) == 4 ? "u32" : "u64";
        auto r = codec_read_unsigned(f, std::numeric_limits<V>::max(), name);
        if (!r) return std::unexpected(std::move(r.error()));
        return static_cast<V>(*r);
    }
}

// The fields given so far: a word for most records, a list for the few with more than 64 fields.
class Seen {
public:
    explicit Seen(std::size_t n) {
        if (n > 64) many_.resize(n);
    }
    bool test(std::size_t i) const { return many_.empty() ? (few_ >> i) & 1 : many_[i]; }
    // Marks field i; true when it was marked already.
    bool test_set(std::size_t i) {
        const bool was = test(i);
        if (many_.empty())
            few_ |= std::uint64_t{1} << i;
        else
            many_[i] = true;
        return was;
    }

private:
    std::uint64_t few_ = 0;
    std::vector<bool> many_;
};

// The first field that `key` names, by key or alias; the table's size for none.
template <class T>
std::size_t field_index(const RecordDef<T>& d, std::string_view key) {
    std::size_t i = 0;
    while (i < d.fields.size() && d.fields[i].key != key && (d.fields[i].alias.empty() || d.fields[i].alias != key)) ++i;
    return i;
}

// No key or alias of the table names two fields, and every key is plain bytes that a text gives as
// they stand.
template <class T>
bool keys_distinct_and_plain(const RecordDef<T>& d) {
    std::vector<std::string_view> names;
    for (const auto& f : d.fields) {
        for (char c : f.key)
            if (c < 0x20 || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x80) return false;
        names.push_back(f.key);
        if (!f.alias.empty()) names.push_back(f.alias);
    }
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

// The fields of a table whose keys and aliases are distinct, found by a key's length and its first
// and last bytes and then one compare, where field_index compares the key with each field before it.
template <class T>
class FieldIndex {
public:
    explicit FieldIndex(const RecordDef<T>& d) : fields_(d.fields.data()), none_(d.fields.size()) {
        std::size_t n = 0;
        for (const auto& f : d.fields) n += f.alias.empty() ? 1 : 2;
        std::size_t size = 8;
        while (size < 2 * n) size *= 2;
        slots_.assign(size, Slot{{}, none_});
        for (std::size_t i = 0; i < d.fields.size(); ++i) {
            add(d.fields[i].key, i);
            if (!d.fields[i].alias.empty()) add(d.fields[i].alias, i);
        }
    }
    // Made from `d`'s fields (tables are static: the same fields are the same table).
    bool of(const RecordDef<T>& d) const { return d.fields.data() == fields_ && d.fields.size() == none_; }
    // The field `key` names; the table's size for none.
    std::size_t find(std::string_view key) const {
        for (std::size_t h = slot(key);; h = (h + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[h];
            if (s.field == none_) return none_;
            if (s.key.size() == key.size() && json_same_bytes(s.key.data(), key.data(), key.size())) return s.field;
        }
    }

private:
    struct Slot {
        std::string_view key;
        std::size_t field;
    };
    std::size_t slot(std::string_view key) const {
        std::size_t h = key.size();
        if (!key.empty()) h = h * 31 + static_cast<unsigned char>(key.front()) * 7 + static_cast<unsigned char>(key.back());
        return h & (slots_.size() - 1);
    }
    void add(std::string_view key, std::size_t field) {
        std::size_t h = slot(key);
        while (slots_[h].field != none_) h = (h + 1) & (slots_.size() - 1);
        slots_[h] = Slot{key, field};
    }
    const FieldDef<T>* fields_;
    std::size_t none_;
    // Made once for a record's table and kept with it (lasting_alloc.hpp), at its exact size.
    LastingVector<Slot> slots_;
};

// Field lookup for one read of a record, finding what field_index finds. A written record gives its
// members in table order, leaving out only fields its writer may skip, so the fields from the one
// after the last found up to the next that is always written are tried first, where they stand in
// the text; any other key is looked up in the table's index. Both only in a table whose names are
// all distinct, where the first match is the only one.
template <class T>
class FieldFinder {
public:
    explicit FieldFinder(const RecordDef<T>& d) : d_(d), guess_(distinct(d) && index().of(d)) {}
    std::size_t find(std::string_view key) {
        const std::size_t i = guess_ ? index().find(key) : field_index(d_, key);
        if (i < d_.fields.size()) {
            // A key before the one expected: the text is not in table order (a writer's key order,
            // say), so the guesses would only miss from here on.
            if (i < next_) ordered_ = false;
            next_ = i + 1;
        }
        return i;
    }
    // The next member of the object: false at its closing brace, else true with `index` its field
    // (the table's size for none) and `key` its name. A key the guess expects is matched in the
    // text as it stands, which takes what next_key takes and finds the same field.
    [[nodiscard]] CodecResult<bool> next(JsonReader& r, bool& first, std::string_view& key, std::size_t& index) {
        if (take_expected(r, first, key, index)) return true;
        auto more = r.next_key(first, key);
        if (!more || !*more) return more;
        index = find(key);
        return true;
    }
    // Only the guess: a member the guess expects when the text gives it as it stands and, where
    // given, `allowed(index)` holds.
    bool take_expected(JsonReader& r, bool& first, std::string_view& key, std::size_t& index,
                       const LastingVector<bool>* allowed = nullptr) {
        if (!guess_ || !ordered_ || next_ >= d_.fields.size()) return false;
        const bool ok = !allowed || (*allowed)[next_];
        if (ok && r.take_key(first, d_.fields[next_].key)) {
            key = d_.fields[next_].key;
            index = next_++;
            return true;
        }
        // Past the expected field only where its writer may have left it out.
        std::string_view here;
        if (!d_.fields[next_].skip || !r.key_here(first, here)) return false;
        for (std::size_t j = next_ + 1; j < d_.fields.size(); ++j) {
            const auto& f = d_.fields[j];
            if ((!allowed || (*allowed)[j]) && f.key.size() == here.size() &&
                json_same_bytes(f.key.data(), here.data(), here.size()) && r.take_key(first, f.key)) {
                key = f.key;
                index = j;
                next_ = j + 1;
                return true;
            }
            if (!f.skip) break;
        }
        return false;
    }

private:
    // Worked out once, for the first table of the type met (nearly every type has one): the table
    // met first (`d` is taken only by the first call), whether its keys are distinct, its index.
    static const RecordDef<T>& first_of(const RecordDef<T>& d) {
        static const RecordDef<T>* const first = &d;
        return *first;
    }
    static bool distinct(const RecordDef<T>& d) {
        const RecordDef<T>& first = first_of(d);
        static const bool unique = keys_distinct_and_plain(first);
        return &d == &first && unique;
    }
    // Only for a finder that guesses, whose table is the first.
    const FieldIndex<T>& index() const {
        static const FieldIndex<T> made(first_of(d_));
        return made;
    }
    const RecordDef<T>& d_;
    bool guess_;
    bool ordered_ = true;
    std::size_t next_ = 0;
};

// For each field of `d`, whether no field of `own` has its key: where a member's key could be either
// record's, the own record's field takes it.
// Made once for each pair of records and kept (lasting_alloc.hpp).
template <class Own, class T>
LastingVector<bool> keys_not_in(const RecordDef<Own>& own, const RecordDef<T>& d) {
    LastingVector<bool> out(d.fields.size());
    for (std::size_t i = 0; i < d.fields.size(); ++i) out[i] = field_index(own, d.fields[i].key) == own.fields.size();
    return out;
}

// A codec that reads a value from the text into a given place, setting all of it, as read_text
// would give it: a list fills its elements where they stand instead of moving each in.
template <class Codec, class V>
constexpr bool has_read_text_into = requires(JsonReader& r, const ReadCtx& ctx, V& v) {
    { Codec::read_text_into(r, ctx, v) } -> std::same_as<CodecResult<void>>;
};

template <class Codec>
constexpr bool is_pair_codec_v =
    std::is_base_of_v<PairCodec<TupleText>, Codec> || std::is_base_of_v<PairCodec<Array2Text>, Codec>;

template <class Codec>
constexpr std::string_view pair_text() {
    if constexpr (std::is_base_of_v<PairCodec<Array2Text>, Codec>) return Array2Text::kText;
    else return TupleText::kText;
}

}  // namespace codec_detail

template <class Codec, class V = codec_value_t<Codec>>
[[nodiscard]] CodecResult<V> codec_text_read(JsonReader& r, const ReadCtx& ctx);
template <class Codec, class V = codec_value_t<Codec>>
[[nodiscard]] CodecResult<V> codec_content_read(const Content& c, const ReadCtx& ctx);

// ---- records

// What the record reads do with keys no field names: skip them, or keep them for a flattened member.
using Leftover = std::vector<ContentEntry>;

// The object form, at its `{`: a key no field names is handed to `other(key, r)` after its colon,
// which takes the value (the key stays valid until the next string is read).
template <class T, class Other>
[[nodiscard]] CodecResult<T> codec_read_record_object_text(const RecordDef<T>& d, JsonReader& r, const ReadCtx& ctx,
                                                           Other&& other) {
    if (auto b = r.begin_object(); !b) return std::unexpected(std::move(b.error()));
    T out = d.defaults;
    codec_detail::Seen seen(d.fields.size());
    codec_detail::FieldFinder<T> fields(d);
    for (bool first = true;;) {
        std::string_view key;
        std::size_t i = 0;
        auto more = fields.next(r, first, key, i);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) break;
        if (i < d.fields.size()) {
            const std::string_view name = d.fields[i].key;
            if (seen.test_set(i)) return std::unexpected(r.error_taken(codec_duplicate_field(name).within(name)));
            if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
            if (auto e = d.fields[i].read_text(out, r, ctx)) return std::unexpected(std::move(*e).within(name));
        } else {
            if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
            if (auto e = other(key, r); !e) return std::unexpected(std::move(e.error()));
        }
    }
    for (std::size_t i = 0; i < d.fields.size(); ++i)
        if (!seen.test(i) && d.fields[i].absent == Absent::required)
            return std::unexpected(r.error_taken(codec_missing_field(d.fields[i].key).within(d.fields[i].key)));
    return out;
}

template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_text(const RecordDef<T>& d, JsonReader& r, const ReadCtx& ctx,
                                                    Leftover* leftover = nullptr) {
    const int c = r.peek();
    if (c == '{') {
        if (!leftover) return codec_read_record_object_text(d, r, ctx, [](std::string_view, JsonReader& in) { return in.skip(); });
        return codec_read_record_object_text(d, r, ctx, [&](std::string_view key, JsonReader& in) -> CodecResult<void> {
            std::string k(key);
            auto v = in.buffer();
            if (!v) return std::unexpected(std::move(v.error()));
            leftover->push_back(ContentEntry{std::move(k), std::move(*v)});
            return {};
        });
    }
    if (c == '[' && !leftover) {
        if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
        T out = d.defaults;
        bool first = true;
        const std::size_t len = codec_array_len(d);
        for (std::size_t i = 0; i < len; ++i) {
            auto more = r.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) {
                for (std::size_t j = i; j < len; ++j)
                    if (d.fields[j].absent != Absent::defaulted)
                        return std::unexpected(r.error_taken(codec_invalid_length(
                            j, codec_struct_len_text("struct " + std::string(d.name), len))));
                return out;
            }
            if (auto e = d.fields[i].read_text(out, r, ctx)) return std::unexpected(std::move(*e).within(d.fields[i].key));
        }
        if (auto e = r.close_array(); !e) return std::unexpected(std::move(e.error()));
        return out;
    }
    auto tok = r.token();
    if (!tok) return std::unexpected(std::move(tok.error()));
    return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, codec_struct_text(d.name))));
}

// Object form over buffered entries (`skip_key` names an entry taken already, such as a tag).
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_entries(const RecordDef<T>& d, const Leftover& entries, const ReadCtx& ctx,
                                                       std::string_view skip_key = {}, Leftover* leftover = nullptr) {
    T out = d.defaults;
    codec_detail::Seen seen(d.fields.size());
    codec_detail::FieldFinder<T> fields(d);
    for (const auto& [key, value] : entries) {
        if (!skip_key.empty() && key == skip_key) continue;
        const std::size_t i = fields.find(key);
        if (i == d.fields.size()) {
            if (leftover) leftover->push_back(ContentEntry{key, value});
            continue;
        }
        const std::string_view name = d.fields[i].key;
        if (seen.test_set(i)) return std::unexpected(codec_duplicate_field(name).within(name));
        if (auto e = d.fields[i].read_content(out, value, ctx)) return std::unexpected(std::move(*e).within(name));
    }
    for (std::size_t i = 0; i < d.fields.size(); ++i)
        if (!seen.test(i) && d.fields[i].absent == Absent::required)
            return std::unexpected(codec_missing_field(d.fields[i].key).within(d.fields[i].key));
    return out;
}

// Array form over buffered elements from `first`; `short_text` names the form for too few.
template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_items(const RecordDef<T>& d, std::span<const Content> items, const ReadCtx& ctx,
                                                     std::string_view short_text) {
    T out = d.defaults;
    const std::size_t len = codec_array_len(d);
    for (std::size_t i = 0; i < len; ++i) {
        if (i < items.size()) {
            if (auto e = d.fields[i].read_content(out, items[i], ctx)) return std::unexpected(std::move(*e).within(d.fields[i].key));
        } else if (d.fields[i].absent != Absent::defaulted) {
            return std::unexpected(codec_invalid_length(i, short_text));
        }
    }
    if (items.size() > len)
        return std::unexpected(codec_invalid_length(items.size(), codec_in_sequence(len)));
    return out;
}

template <class T>
[[nodiscard]] CodecResult<T> codec_read_record_content(const RecordDef<T>& d, const Content& c, const ReadCtx& ctx,
                                                       Leftover* leftover = nullptr) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    const ReadCtx body = inner->as_buffered();
    if (c.is_object()) return codec_read_record_entries(d, c.entries, body, {}, leftover);
    if (c.is_array() && !leftover)
        return codec_read_record_items(d, std::span<const Content>(c.items), body,
                                       codec_struct_len_text("struct " + std::string(d.name), codec_array_len(d)));
    return std::unexpected(codec_invalid_type(codec_found(c), codec_struct_text(d.name)));
}

// ---- internally tagged unions

template <class V>
std::span<const std::string_view> codec_variant_names();
std::string codec_variant_ident(std::string_view name);

// From buffered content: the tag by `key` in an object (indexes where `allow_index`), or the first
// element of an array; the variant's record from the rest.
template <class V>
[[nodiscard]] CodecResult<V> codec_read_internally_tagged_content(const Content& c, const ReadCtx& ctx, std::string_view key,
                                                                  std::string_view type_name, bool allow_index) {
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    const ReadCtx body = inner->as_buffered();
    const auto names = codec_variant_names<V>();
    const Content* tag = nullptr;
    std::span<const Content> rest;
    if (c.is_object()) {
        for (const auto& [k, v] : c.entries) {
            if (k != key) continue;
            if (tag) return std::unexpected(codec_duplicate_field(key).within(key));
            tag = &v;
        }
        if (!tag) return std::unexpected(codec_missing_field(key).within(key));
    } else if (c.is_array()) {
        if (c.items.empty()) return std::unexpected(codec_missing_field(key).within(key));
        tag = &c.items[0];
        rest = std::span<const Content>(c.items).subspan(1);
    } else {
        return std::unexpected(codec_invalid_type(codec_found(c), "internally tagged enum " + std::string(type_name)));
    }
    auto index = codec_content_variant_id(*tag, names, allow_index);
    if (!index) return std::unexpected(std::move(index.error()).within(key));
    return codec_make_variant<V>(*index, [&]<class K>(std::type_identity<K>) {
        const auto& d = RecordTraits<K>::def();
        return c.is_object() ? codec_read_record_entries(d, c.entries, body, key)
                             : codec_read_record_items(d, rest, body,
                                                       codec_struct_len_text("struct variant " + std::string(type_name) +
                                                                                 "::" + codec_variant_ident(K::kName),
                                                                             d.fields.size()));
    });
}

// From the text: the value is buffered whole, then read as above with names only for the tag;
// a failure is placed after the value.
template <class V>
[[nodiscard]] CodecResult<V> codec_read_internally_tagged_text(JsonReader& r, const ReadCtx& ctx, std::string_view key,
                                                               std::string_view type_name) {
    const int c = r.peek();
    if (c != '{' && c != '[') {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        return std::unexpected(r.error_taken(codec_invalid_type(*tok, "internally tagged enum " + std::string(type_name))));
    }
    auto content = r.buffer();
    if (!content) return std::unexpected(std::move(content.error()));
    auto v = codec_read_internally_tagged_content<V>(*content, ctx, key, type_name, false);
    if (!v) return std::unexpected(r.error_taken(v.error()));
    return v;
}

// ---- untagged unions: each form tried in order on the buffered value

template <class V, class... Forms>
[[nodiscard]] CodecResult<V> codec_read_untagged_content(const Content& c, std::string_view type_name, Forms... forms) {
    std::optional<V> out;
    ((out ? void() : [&] {
        if (auto r = forms(c)) out.emplace(std::move(*r));
    }()),
     ...);
    if (!out) return std::unexpected(codec_untagged(type_name));
    return std::move(*out);
}
template <class V, class... Forms>
[[nodiscard]] CodecResult<V> codec_read_untagged_text(JsonReader& r, std::string_view type_name, Forms... forms) {
    auto content = r.buffer();
    if (!content) return std::unexpected(std::move(content.error()));
    auto v = codec_read_untagged_content<V>(*content, type_name, forms...);
    if (!v) return std::unexpected(r.error_taken(v.error()));
    return v;
}

// ---- maps keyed by node id

template <class V, class Codec = ValueCodec<V>>
[[nodiscard]] CodecResult<std::map<std::uint64_t, V>> codec_read_id_map_text(JsonReader& r, const ReadCtx& ctx) {
    if (r.peek() != '{') {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "a map")));
    }
    if (auto b = r.begin_object(); !b) return std::unexpected(std::move(b.error()));
    std::map<std::uint64_t, V> out;
    for (bool first = true;;) {
        std::uint64_t id = 0;
        auto more = r.next_id_key(first, id);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) return out;
        if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
        auto v = codec_text_read<Codec>(r, ctx);
        if (!v) return std::unexpected(std::move(v.error()).within(std::to_string(id)));
        out.insert_or_assign(id, std::move(*v));
    }
}
template <class V, class Codec = ValueCodec<V>>
[[nodiscard]] CodecResult<std::map<std::uint64_t, V>> codec_read_id_map_content(const Content& c, const ReadCtx& ctx) {
    if (!c.is_object()) return std::unexpected(codec_invalid_type(codec_found(c), "a map"));
    auto inner = codec_enter(ctx);
    if (!inner) return std::unexpected(inner.error());
    std::map<std::uint64_t, V> out;
    for (const auto& [k, e] : c.entries) {
        auto id = codec_node_id_key(k);
        if (!id) return std::unexpected(std::move(id.error()).within(k));
        auto v = codec_content_read<Codec>(e, inner->as_buffered());
        if (!v) return std::unexpected(std::move(v.error()).within(k));
        out.insert_or_assign(*id, std::move(*v));
    }
    return out;
}

// ---- the dispatch: a codec's own reader, the generic forms by value type, or the value tree

template <class Codec, class V>
CodecResult<V> codec_text_read(JsonReader& r, const ReadCtx& ctx) {
    using namespace codec_detail;
    if constexpr (requires { Codec::read_text(r, ctx); }) {
        return Codec::read_text(r, ctx);
    } else if constexpr (std::is_base_of_v<RecordCodec<V>, Codec>) {
        return codec_read_record_text(RecordTraits<V>::def(), r, ctx);
    } else if constexpr (std::is_enum_v<V> && std::is_base_of_v<EnumCodec<V>, Codec>) {
        auto i = codec_text_unit_variant(r, std::span<const std::string_view>(EnumNames<V>::all, EnumNames<V>::count));
        if (!i) return std::unexpected(std::move(i.error()));
        return static_cast<V>(*i);
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_scalar_v<V>) {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        auto v = scalar<V>(*tok);
        if (!v) return std::unexpected(place(r, *tok, v.error()));
        return v;
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_optional<V>::value) {
        if (r.peek() == 'n') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            return V{};
        }
        auto v = codec_text_read<ValueCodec<typename V::value_type>>(r, ctx);
        if (!v) return std::unexpected(std::move(v.error()));
        return V(std::move(*v));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_shared_list<V>::value) {
        // Read in place as the plain list, so a refusal names the same place.
        auto v = codec_text_read<ValueCodec<std::vector<typename V::value_type>>>(r, ctx);
        if (!v) return std::unexpected(std::move(v.error()));
        return V(std::move(*v));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_vector<V>::value) {
        using E = typename V::value_type;
        if (r.peek() != '[') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            return std::unexpected(place(r, *tok, codec_invalid_type(*tok, "a sequence")));
        }
        if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
        V out;
        for (bool first = true;;) {
            auto more = r.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return out;
            if constexpr (has_read_text_into<ValueCodec<E>, E>) {
                if (auto e = ValueCodec<E>::read_text_into(r, ctx, out.emplace_back()); !e)
                    return std::unexpected(std::move(e.error()).at_index(out.size() - 1));
            } else {
                auto e = codec_text_read<ValueCodec<E>>(r, ctx);
                if (!e) return std::unexpected(std::move(e.error()).at_index(out.size()));
                out.push_back(std::move(*e));
            }
        }
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_text_map<V>::value) {
        using E = typename V::mapped_type;
        if (r.peek() != '{') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            return std::unexpected(place(r, *tok, codec_invalid_type(*tok, "a map")));
        }
        if (auto b = r.begin_object(); !b) return std::unexpected(std::move(b.error()));
        V out;
        for (bool first = true;;) {
            std::string_view k;
            auto more = r.next_key(first, k);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return out;
            std::string key(k);
            if (auto e = r.colon(); !e) return std::unexpected(std::move(e.error()));
            auto e = codec_text_read<ValueCodec<E>>(r, ctx);
            if (!e) return std::unexpected(std::move(e.error()).within(key));
            out.insert_or_assign(std::move(key), std::move(*e));
        }
    } else {
        // Points, fixed arrays, free values and hand-written codecs: the value tree, then their reader.
        auto tree = r.value_tree();
        if (!tree) return std::unexpected(std::move(tree.error()));
        auto v = Codec::read(*tree, ctx);
        if (!v) return std::unexpected(r.error_taken(v.error()));
        return v;
    }
}

template <class Codec, class V>
CodecResult<V> codec_content_read(const Content& c, const ReadCtx& ctx) {
    using namespace codec_detail;
    const ReadCtx b = ctx.as_buffered();
    if constexpr (requires { Codec::read_content(c, b); }) {
        return Codec::read_content(c, b);
    } else if constexpr (std::is_base_of_v<RecordCodec<V>, Codec>) {
        return codec_read_record_content(RecordTraits<V>::def(), c, b);
    } else if constexpr (std::is_enum_v<V> && std::is_base_of_v<EnumCodec<V>, Codec>) {
        auto i = codec_content_unit_variant(c, std::span<const std::string_view>(EnumNames<V>::all, EnumNames<V>::count));
        if (!i) return std::unexpected(std::move(i.error()));
        return static_cast<V>(*i);
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_scalar_v<V>) {
        return scalar<V>(codec_found(c));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_optional<V>::value) {
        if (c.is_null()) return V{};
        auto v = codec_content_read<ValueCodec<typename V::value_type>>(c, b);
        if (!v) return std::unexpected(std::move(v.error()));
        return V(std::move(*v));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_shared_list<V>::value) {
        auto v = codec_content_read<ValueCodec<std::vector<typename V::value_type>>>(c, b);
        if (!v) return std::unexpected(std::move(v.error()));
        return V(std::move(*v));
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_vector<V>::value) {
        using E = typename V::value_type;
        if (!c.is_array()) return std::unexpected(codec_invalid_type(codec_found(c), "a sequence"));
        auto inner = codec_enter(b);
        if (!inner) return std::unexpected(inner.error());
        V out;
        out.reserve(c.items.size());
        for (const auto& item : c.items) {
            auto e = codec_content_read<ValueCodec<E>>(item, *inner);
            if (!e) return std::unexpected(std::move(e.error()).at_index(out.size()));
            out.push_back(std::move(*e));
        }
        return out;
    } else if constexpr (std::is_same_v<Codec, ValueCodec<V>> && is_text_map<V>::value) {
        using E = typename V::mapped_type;
        if (!c.is_object()) return std::unexpected(codec_invalid_type(codec_found(c), "a map"));
        auto inner = codec_enter(b);
        if (!inner) return std::unexpected(inner.error());
        V out;
        for (const auto& [k, item] : c.entries) {
            auto e = codec_content_read<ValueCodec<E>>(item, *inner);
            if (!e) return std::unexpected(std::move(e.error()).within(k));
            out.insert_or_assign(k, std::move(*e));
        }
        return out;
    } else {
        return Codec::read(content_to_json(c), b);
    }
}

template <class T, auto M, class Codec>
std::optional<CodecError> codec_field_read_text(T& t, JsonReader& r, const ReadCtx& ctx) {
    if constexpr (codec_detail::has_read_text_into<Codec, member_value_t<M>>) {
        if (auto e = Codec::read_text_into(r, ctx, t.*M); !e) return std::move(e.error());
    } else {
        auto v = codec_text_read<Codec>(r, ctx);
        if (!v) return std::move(v.error());
        t.*M = std::move(*v);
    }
    return std::nullopt;
}

template <class T, auto M, class Codec>
std::optional<CodecError> codec_field_read_content(T& t, const Content& c, const ReadCtx& ctx) {
    auto v = codec_content_read<Codec>(c, ctx);
    if (!v) return std::move(v.error());
    t.*M = std::move(*v);
    return std::nullopt;
}

// A record with a field table, from text (the whole text: one value and blanks) or buffered content.
template <class T>
[[nodiscard]] CodecResult<T> codec_read_text(std::string_view text) {
    JsonReader r(text);
    auto v = codec_read_record_text(RecordTraits<T>::def(), r, ReadCtx{});
    if (!v) return v;
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return v;
}

}  // namespace zelto
