#pragma once
// Records that embed an internally tagged union in their own object (a paint, an effect or a layer
// with its kind): the record's own fields come from its table, every other member is set aside in
// the order read and the union is read from those, its tag `type` also as a variant index.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/codec/source_read.hpp"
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

namespace codec_detail {

// The index of the tag `type` by name in the object whose `{` stands at `at`, found from the
// object's quotes and brackets alone, reading no value; none for a missing, repeated or unnamed tag,
// a tag that is no string of plain bytes, an escape in any of the object's own keys (one could spell
// `type`), nesting as deep as the `levels` a reader has left there, or text that ends first. Nothing
// else is checked: the read that follows checks every member and meets the tag where it stands, so
// in valid text this finds what a walk over the members would, and in faulty text the read refuses.
// Before the tag, each other key of the object's own is offered to `guess`: an index it gives ends
// the scan there (a guess the read must meet the tag to confirm).
template <class Guess>
std::optional<std::size_t> flat_text_scan(std::string_view t, std::size_t at, int levels,
                                          std::span<const std::string_view> names, Guess&& guess) {
    auto past_blanks = [&](std::size_t i) {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
        return i;
    };
    std::optional<std::size_t> index;
    std::size_t depth = 0;
    bool key_next = false;
    for (std::size_t i = at; i < t.size();) {
        const char c = t[i];
        if (c != '"') {
            if (c == '{' || c == '[') {
                // The depth a walk over the members would refuse, skipping no deeper than a read.
                if (static_cast<int>(++depth) >= levels) return std::nullopt;
                key_next = depth == 1;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return index;
            } else if (c == ',') {
                key_next = depth == 1;
            }
            ++i;
            continue;
        }
        const std::size_t from = i + 1;
        bool escaped = false;
        std::size_t j = json_plain_run(t, from);
        while (j < t.size() && t[j] != '"') {
            if (t[j] == '\\') {
                escaped = true;
                ++j;
            }
            if (j < t.size()) j = json_plain_run(t, j + 1);
        }
        if (j >= t.size()) return std::nullopt;
        i = j + 1;
        const bool key = key_next;
        key_next = false;
        if (!key) continue;
        if (escaped) return std::nullopt;
        if (t.substr(from, j - from) != "type") {
            if (!index)
                if (auto g = guess(t.substr(from, j - from))) return g;
            continue;
        }
        i = past_blanks(i);
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        i = past_blanks(i + 1);
        if (index || i >= t.size() || t[i] != '"') return std::nullopt;
        const std::size_t end = json_plain_run(t, i + 1);
        if (end >= t.size() || t[end] != '"') return std::nullopt;
        auto named = codec_match_name(t.substr(i + 1, end - i - 1), names);
        if (!named) return std::nullopt;
        index = *named;
        i = end + 1;
    }
    return std::nullopt;
}

inline std::optional<std::size_t> flat_text_tag(std::string_view t, std::size_t at, int levels,
                                                std::span<const std::string_view> names) {
    return flat_text_scan(t, at, levels, names, [](std::string_view) { return std::optional<std::size_t>(); });
}

// Every key (and alias) of the record's own, with no variant, then each variant's in the variants'
// order, as `make_kind` reaches them: the first entry of a key is the one that takes it.
template <class T, class MakeKind>
std::vector<std::pair<std::string_view, std::optional<std::size_t>>> flat_kind_keys(const RecordDef<T>& own, MakeKind& make_kind,
                                                                                    std::size_t variants) {
    std::vector<std::pair<std::string_view, std::optional<std::size_t>>> out;
    for (const auto& f : own.fields) {
        out.emplace_back(f.key, std::nullopt);
        if (!f.alias.empty()) out.emplace_back(f.alias, std::nullopt);
    }
    for (std::size_t index = 0; index < variants; ++index)
        (void)make_kind(index, [&]<class K>(const RecordDef<K>& d) -> CodecResult<K> {
            for (const auto& f : d.fields) {
                out.emplace_back(f.key, index);
                if (!f.alias.empty()) out.emplace_back(f.alias, index);
            }
            return std::unexpected(CodecError{});
        });
    return out;
}

// One read of flat_text_one_pass below; `wrong` set where the tag named another kind than one `guess` gave.
template <class T, class V, class MakeKind, class Guess>
std::optional<T> flat_text_read(const RecordDef<T>& own, V T::*kind, std::span<const std::string_view> names,
                                JsonReader& r, const ReadCtx& ctx, MakeKind& make_kind, Guess& guess, bool& wrong) {
    FieldFinder<T> own_fields(own);
    static const RecordDef<T>* const own_first = &own;
    const bool kind_guess = &own == own_first;
    const auto start = r.mark();
    if (!r.begin_object()) return std::nullopt;
    T out = own.defaults;
    Seen own_seen(own.fields.size());
    auto read_own = [&](std::size_t i) { return !own_seen.test_set(i) && r.colon() && !own.fields[i].read_text(out, r, ctx); };
    bool first = true;
    std::string_view key;
    std::optional<std::size_t> index;
    // The tag still to be met among the members (found by the scan, or guessed).
    bool tag_ahead = false, guessed = false;
    if (r.take_key(first, "type")) {
        if (!r.colon() || r.peek() != '"') return std::nullopt;
        auto tag = r.token();
        if (!tag) return std::nullopt;
        auto i = codec_match_name(tag->s, names);
        if (!i) return std::nullopt;
        index = *i;
    } else {
        index = flat_text_scan(r.text(), start.at, start.depth, names, [&](std::string_view k) {
            auto g = guess(k);
            guessed = guessed || g;
            return g;
        });
        if (!index) return std::nullopt;
        tag_ahead = true;
    }
    auto k = make_kind(*index, [&]<class K>(const RecordDef<K>& d) -> CodecResult<K> {
        K body = d.defaults;
        Seen kind_seen(d.fields.size());
        FieldFinder<K> kind_fields(d);
        static const LastingVector<bool> kind_only = keys_not_in(*own_first, d);
        for (;;) {
            std::size_t i = own.fields.size(), j = d.fields.size();
            if (!own_fields.take_expected(r, first, key, i) &&
                !(kind_guess && kind_fields.take_expected(r, first, key, j, &kind_only))) {
                auto more = r.next_key(first, key);
                if (!more) return std::unexpected(CodecError{});
                if (!*more) break;
                i = own_fields.find(key);
                j = i < own.fields.size() || key == "type" ? d.fields.size() : kind_fields.find(key);
            }
            // The record's own members come first, as when the kind's are set aside.
            if (i < own.fields.size()) {
                if (!read_own(i)) return std::unexpected(CodecError{});
                continue;
            }
            if (key == "type") {
                if (!tag_ahead || !r.colon()) return std::unexpected(CodecError{});
                auto tag = r.token();
                if (!tag || tag->kind != FoundValue::Kind::string) return std::unexpected(CodecError{});
                auto named = codec_match_name(tag->s, names);
                if (!named || *named != *index) {
                    wrong = named && guessed;
                    return std::unexpected(CodecError{});
                }
                tag_ahead = false;
                continue;
            }
            if (j < d.fields.size()) {
                if (kind_seen.test_set(j) || !r.colon() || d.fields[j].read_text(body, r, ctx)) return std::unexpected(CodecError{});
            } else if (!r.colon() || !r.skip(true)) {
                return std::unexpected(CodecError{});
            }
        }
        if (tag_ahead) return std::unexpected(CodecError{});
        for (std::size_t j = 0; j < d.fields.size(); ++j)
            if (!kind_seen.test(j) && d.fields[j].absent == Absent::required) return std::unexpected(CodecError{});
        return body;
    });
    if (!k) return std::nullopt;
    for (std::size_t i = 0; i < own.fields.size(); ++i)
        if (!own_seen.test(i) && own.fields[i].absent == Absent::required) return std::nullopt;
    out.*kind = std::move(*k);
    return out;
}

// The written form read in one pass: `type` as a name, the record's own members and the kind's
// straight from the text in any order. Where the tag is not the first member (text with its keys in
// order puts it among them) the kind is the first whose record has the object's first key that
// isn't the record's own (a solid paint's `color`), found by a scan of the object's brackets and
// quotes up to that key, or else the tag's found by the scan of the whole object; either is checked
// where the tag stands, and a kind guessed wrong is read again with the scan's. `make_kind(index,
// body)` builds the union's variant `index` from `body(def)`, which reads that variant's members by
// its table. Anything else, or any fault, gives nothing and the caller reads the object again by
// the general rule (which alone decides what is refused and how).
template <class T, class V, class MakeKind>
std::optional<T> flat_text_one_pass(const RecordDef<T>& own, V T::*kind, std::span<const std::string_view> names,
                                    JsonReader& r, const ReadCtx& ctx, MakeKind make_kind) {
    if (r.peek() != '{') return std::nullopt;
    static const RecordDef<T>* const own_first = &own;
    static const auto keys = lasting_vector(flat_kind_keys(own, make_kind, names.size()));
    const auto start = r.mark();
    const auto deep = r.deep_skips();
    bool may_guess = true, wrong = false;
    auto guess = [&](std::string_view key) -> std::optional<std::size_t> {
        // The table was made from the first record of the type met (nearly every type has one).
        if (!may_guess || &own != own_first) return std::nullopt;
        for (const auto& [k, index] : keys)
            if (k.size() == key.size() && json_same_bytes(k.data(), key.data(), k.size())) return index;
        return std::nullopt;
    };
    auto v = flat_text_read(own, kind, names, r, ctx, make_kind, guess, wrong);
    if (!v && wrong) {
        r.rewind(start);
        may_guess = false;
        v = flat_text_read(own, kind, names, r, ctx, make_kind, guess, wrong);
    }
    // A member passed over as deep as a read may not go: the general rule decides.
    if (r.deep_skips() != deep) return std::nullopt;
    return v;
}

}  // namespace codec_detail

// From the text: an object only ("struct {T}" otherwise); errors of the union are placed at the
// closing brace.
template <class T, class V>
[[nodiscard]] CodecResult<T> codec_read_flat_text(const RecordDef<T>& own, V T::*kind, JsonReader& r, const ReadCtx& ctx,
                                                  std::string_view type_name) {
    const auto start = r.mark();
    auto quick = codec_detail::flat_text_one_pass(own, kind, codec_variant_names<V>(), r, ctx, [](std::size_t index, auto body) {
        return codec_make_variant<V>(index, [&]<class K>(std::type_identity<K>) { return body(RecordTraits<K>::def()); });
    });
    if (quick) return std::move(*quick);
    r.rewind(start);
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
