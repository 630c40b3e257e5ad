/*
 * Reads and writes text data: styles, runs, lists, paths, line heights and letter spacing. Most
 * types go through field tables, while line height and letter spacing are a `unit` with a `value`
 * and have readers of their own. From the text, a style or run is first tried in one pass that
 * takes the written form directly. Where that fails the reader is rewound and a general road reads
 * the value again and words the error. The one-pass road must therefore never accept what the
 * general road would refuse or read differently.
 */
#include "zelto/codec/text_codec.hpp"

#include <fmt/format.h>

#include <array>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/usize_codec.hpp"

namespace zelto {

namespace {

// The positions are the tags that make_line_height and make_letter_spacing choose by, so the order
// cannot change alone. "auto" has to stay at 0, the `unit_index` given for line heights.
constexpr std::string_view kLineHeightUnits[] = {"auto", "pixels", "percent"};
constexpr std::string_view kLetterSpacingUnits[] = {"pixels", "percent"};

// Adjacently tagged by `unit`/`value`; `Make(index, value)` builds the variant, `unit_index` is the
// index of a variant without payload (or -1).
template <class V, class Make>
[[nodiscard]] CodecResult<V> read_adjacent(const Json& v, const ReadCtx& ctx, std::span<const std::string_view> units,
                             int unit_index, std::string_view type_text, std::string_view unit_text, Make make) {
    // Shared by the object and the array shape. The unit without a payload accepts an absent or
    // null value, so `{"unit":"auto","value":null}` reads as auto; the other units need a number.
    auto content = [&](std::size_t tag, const Json* value) -> CodecResult<V> {
        if (static_cast<int>(tag) == unit_index) {
            if (value && !value->is_null()) return std::unexpected(codec_invalid_type(*value, unit_text));
            return make(tag, 0.0);
        }
        if (!value) return std::unexpected(codec_missing_field("value"));
        auto x = codec_read_f64(*value);
        if (!x) return std::unexpected(x.error());
        return make(tag, *x);
    };
    if (v.is_object()) {
        auto u = v.find("unit");
        if (u == v.end()) return std::unexpected(codec_missing_field("unit"));
        // The unit is read before the value is looked up, so a wrong unit is reported even where
        // the value is missing or wrong too.
        auto tag = codec_read_unit_variant(*u, units, ctx);
        if (!tag) return std::unexpected(std::move(tag.error()));
        auto val = v.find("value");
        return content(*tag, val == v.end() ? nullptr : &*val);
    }
    if (v.is_array()) {
        if (v.empty()) return std::unexpected(codec_invalid_length(0, type_text));
        // An index in place of the unit's name is let through only when the context says the value
        // comes from a buffer.
        auto tag = codec_read_variant_id(v[0], units, ctx.buffered);
        if (!tag) return std::unexpected(std::move(tag.error()));
        if (v.size() < 2) return std::unexpected(codec_invalid_length(1, type_text));
        // The pair is read before the surplus is checked, so in an overlong array a bad value is
        // reported ahead of the length.
        auto r = content(*tag, &v[1]);
        if (!r) return r;
        if (v.size() > 2) return std::unexpected(codec_surplus(v.size(), 2, ctx));
        return r;
    }
    return std::unexpected(codec_invalid_type(v, type_text));
}

// The same union from buffered content. Object: `unit` and `value` in either order, other keys
// dropped; a unit is read when met and a value as soon as its unit is known. Array: [unit or index, value].
template <class V, class Make>
[[nodiscard]] CodecResult<V> read_adjacent_content(const Content& c, std::span<const std::string_view> units,
                                                   int unit_index, std::string_view type_text,
                                                   std::string_view unit_text, Make make) {
    // The same rule as in read_adjacent, with the found value taken from buffered content.
    auto body = [&](std::size_t tag, const Content* value) -> CodecResult<V> {
        if (static_cast<int>(tag) == unit_index) {
            if (value && !value->is_null()) return std::unexpected(codec_invalid_type(codec_found(*value), unit_text));
            return make(tag, 0.0);
        }
        if (!value) return std::unexpected(codec_missing_field("value"));
        auto x = codec_read_f64(codec_found(*value));
        if (!x) return std::unexpected(std::move(x.error()));
        return make(tag, *x);
    };
    if (c.is_object()) {
        std::optional<std::size_t> tag;
        // A value met before its unit cannot be judged yet, so it is only pointed at; it lives in
        // `c`, which outlasts the loop. For `{"value":12,"unit":"pixels"}` `held` points at 12,
        // the unit then gives tag 1, and body makes LineHeightPixels{12}.
        const Content* held = nullptr;
        bool have_value = false;
        std::optional<V> out;
        for (const auto& [k, v] : c.entries) {
            if (k == "unit") {
                // A second `unit` or `value` is an error, while unknown keys may repeat as they
                // like.
                if (tag) return std::unexpected(codec_duplicate_field("unit"));
                auto t = codec_content_unit_variant(v, units);
                if (!t) return std::unexpected(std::move(t.error()));
                tag = *t;
                if (held) {
                    auto r = body(*tag, held);
                    if (!r) return r;
                    out = std::move(*r);
                }
            } else if (k == "value") {
                // `have_value` is kept apart from `held` and `out`, so a repeat is caught whether
                // the first value was held back or already read.
                if (have_value) return std::unexpected(codec_duplicate_field("value"));
                have_value = true;
                if (!tag) {
                    held = &v;
                    continue;
                }
                auto r = body(*tag, &v);
                if (!r) return r;
                out = std::move(*r);
            }
        }
        // A held value without a unit ends here too: the missing unit is what gets reported.
        if (!tag) return std::unexpected(codec_missing_field("unit"));
        if (out) return std::move(*out);
        // The unit is known but no value was met: "auto" is complete like this, and the other
        // units get the missing field error from body.
        return body(*tag, nullptr);
    }
    if (c.is_array()) {
        if (c.items.empty()) return std::unexpected(codec_invalid_length(0, type_text));
        // Content is buffered by nature, so an index is allowed here without asking the context:
        // `[1, 12]` is 12 pixels.
        auto tag = codec_content_variant_id(c.items[0], units, true);
        if (!tag) return std::unexpected(std::move(tag.error()));
        if (c.items.size() < 2) return std::unexpected(codec_invalid_length(1, type_text));
        auto r = body(*tag, &c.items[1]);
        if (!r) return r;
        if (c.items.size() > 2) return std::unexpected(codec_invalid_length(c.items.size(), codec_in_sequence(2)));
        return r;
    }
    return std::unexpected(codec_invalid_type(codec_found(c), type_text));
}

// `tag` is a position in kLineHeightUnits. Whatever is neither 0 nor 1 becomes percent, so a unit
// added to the list needs a case here. The number is ignored for auto.
LineHeight make_line_height(std::size_t tag, double x) {
    if (tag == 0) return LineHeightAuto{};
    if (tag == 1) return LineHeightPixels{x};
    return LineHeightPercent{x};
}
// `tag` is a position in kLetterSpacingUnits, where pixels is 0, unlike in the line height list.
LetterSpacing make_letter_spacing(std::size_t tag, double x) {
    if (tag == 0) return LetterSpacingPixels{x};
    return LetterSpacingPercent{x};
}
constexpr std::string_view kLineHeightType = "adjacently tagged enum LineHeight";
constexpr std::string_view kLetterSpacingType = "adjacently tagged enum LetterSpacing";
constexpr std::string_view kLineHeightAuto = "unit variant LineHeight::Auto";

// A string holding one of `names` as it stands (no escapes), taken; none, nothing taken, for any other value.
std::optional<std::size_t> take_name(JsonReader& r, std::span<const std::string_view> names) {
    // The result is the position in `names`, which callers use directly as a tag or an enum value.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (r.take_quoted(names[i])) return i;
    return std::nullopt;
}

// `out` changes only on success, but the number may have been taken even when false comes back.
// Callers have to go back to their own mark then.
bool take_f64(JsonReader& r, double& out) {
    FoundValue v;
    if (!r.take_number(v)) return false;
    auto x = codec_read_f64(v);
    if (!x) return false;
    out = *x;
    return true;
}

// The written form `{"unit":"…"}` (the unit without a value) or `{"unit":"…","value":number}`
// without blanks, taken in one pass and giving what the buffered rule gives for it; nothing taken
// where the text holds anything else.
template <class V>
bool take_adjacent_written(JsonReader& r, std::span<const std::string_view> units, int unit_index,
                           V (*make)(std::size_t, double), V& out) {
    const auto start = r.mark();
    double x = 0;
    std::optional<std::size_t> tag;
    // For `{"unit":"pixels","value":12}` the name gives tag 1, which is not `unit_index` 0, so the
    // value part is demanded before the closing brace. For `{"unit":"auto"}` the tag is 0 and the
    // brace must follow at once. `{"unit":"auto","value":null}` therefore fails at the brace and
    // is left to the buffered road, which accepts it.
    if (r.take_object_open() && r.take_literal(R"("unit":)") && (tag = take_name(r, units)) &&
        (static_cast<int>(*tag) == unit_index || (r.take_literal(R"(,"value":)") && take_f64(r, x))) &&
        r.take_object_close()) {
        out = make(*tag, x);
        return true;
    }
    // Some parts may have been taken before the failure, and the caller reads the same value again
    // from its start.
    r.rewind(start);
    return false;
}

// The text is buffered whole and read as content; a refusal stands after the value.
template <class V>
[[nodiscard]] CodecResult<V> read_buffered_text(JsonReader& r, const ReadCtx& ctx) {
    auto c = r.buffer();
    if (!c) return std::unexpected(std::move(c.error()));
    auto v = codec_content_read<ValueCodec<V>>(*c, ctx);
    if (!v) return std::unexpected(r.error_taken(v.error()));
    return v;
}

// `unit`, then `value` where the unit carries one.
template <class V>
void write_adjacent_text(JsonSink& s, const V& v) {
    auto o = JsonFrame::object(s);
    o.key("unit").string(doc_variant_name(v));
    std::visit(
        [&](const auto& x) {
            // Chosen at compile time by whether the variant has a `value` member, so auto is
            // written as the unit alone.
            if constexpr (requires { x.value; }) o.key("value").f64(x.value);
        },
        v);
    o.close();
}

// Skip tests for the style and path tables: true leaves the member out in writing.
bool no_look(const TextStyle& s) { return !s.decoration_look; }
bool no_variations(const TextStyle& s) { return s.variations.empty(); }
bool no_style_id(const TextStyle& s) { return !s.style_id; }
bool not_flipped(const TextPath& p) { return !p.flip; }

}  // namespace

CodecResult<LineHeight> ValueCodec<LineHeight>::read(const Json& v, const ReadCtx& ctx) {
    return read_adjacent<LineHeight>(v, ctx, kLineHeightUnits, 0, kLineHeightType, kLineHeightAuto, &make_line_height);
}

// -1 equals no tag, so both letter spacing units demand a number.
CodecResult<LetterSpacing> ValueCodec<LetterSpacing>::read(const Json& v, const ReadCtx& ctx) {
    return read_adjacent<LetterSpacing>(v, ctx, kLetterSpacingUnits, -1, kLetterSpacingType, "", &make_letter_spacing);
}

CodecResult<LineHeight> ValueCodec<LineHeight>::read_content(const Content& c, const ReadCtx&) {
    return read_adjacent_content<LineHeight>(c, kLineHeightUnits, 0, kLineHeightType, kLineHeightAuto,
                                             &make_line_height);
}
CodecResult<LineHeight> ValueCodec<LineHeight>::read_text(JsonReader& r, const ReadCtx& ctx) {
    LineHeight v;
    // The quick form is always an object, so an array or other value goes straight to the buffered
    // road. A failed attempt leaves the reader where it was, and `v` is not used.
    if (r.peek() == '{' && take_adjacent_written(r, kLineHeightUnits, 0, &make_line_height, v)) return v;
    return read_buffered_text<LineHeight>(r, ctx);
}
void ValueCodec<LineHeight>::write_text(JsonSink& s, const LineHeight& v) { write_adjacent_text(s, v); }

CodecResult<LetterSpacing> ValueCodec<LetterSpacing>::read_content(const Content& c, const ReadCtx&) {
    return read_adjacent_content<LetterSpacing>(c, kLetterSpacingUnits, -1, kLetterSpacingType, "",
                                                &make_letter_spacing);
}
CodecResult<LetterSpacing> ValueCodec<LetterSpacing>::read_text(JsonReader& r, const ReadCtx& ctx) {
    LetterSpacing v;
    if (r.peek() == '{' && take_adjacent_written(r, kLetterSpacingUnits, -1, &make_letter_spacing, v)) return v;
    return read_buffered_text<LetterSpacing>(r, ctx);
}
void ValueCodec<LetterSpacing>::write_text(JsonSink& s, const LetterSpacing& v) { write_adjacent_text(s, v); }

Json json_ser_line_height_e(const LineHeight& v) {
    Json o = Json::object();
    o["unit"] = std::string(doc_variant_name(v));
    // At most one of these two tests holds, and for auto neither does, so no `value` is written.
    if (auto* p = std::get_if<LineHeightPixels>(&v)) o["value"] = json_f64(p->value);
    if (auto* p = std::get_if<LineHeightPercent>(&v)) o["value"] = json_f64(p->value);
    return o;
}

Json json_ser_letter_spacing_e(const LetterSpacing& v) {
    Json o = Json::object();
    o["unit"] = std::string(doc_variant_name(v));
    // Both letter spacing variants carry a number, so unlike the line height this one needs no
    // test.
    o["value"] = json_f64(std::visit([](const auto& x) { return x.value; }, v));
    return o;
}

namespace {

// ---- text styles in the written form, read in one pass: each member's value in the shape its
// writer gives it, taken where it stands (true), or nothing taken where it has another (false)

template <class E>
    requires std::is_enum_v<E>
bool take_written(JsonReader& r, const ReadCtx&, E& out) {
    // The position of the name is cast to the enum, so the enumerators have to run from 0 in the
    // order of EnumNames.
    auto i = take_name(r, std::span<const std::string_view>(EnumNames<E>::all, EnumNames<E>::count));
    if (!i) return false;
    out = static_cast<E>(*i);
    return true;
}

// A member that may be absent: null clears what `out` held before, and a string is copied out of
// the reader's view.
bool take_written(JsonReader& r, const ReadCtx&, std::optional<std::string>& out) {
    if (r.take_literal("null")) {
        out.reset();
        return true;
    }
    std::string_view t;
    if (!r.take_string(t)) return false;
    out.emplace(t);
    return true;
}

// Leaves both the reader and `out` alone unless the value is null, so a caller can go on to try
// another shape.
template <class V>
bool take_null(JsonReader& r, std::optional<V>& out) {
    if (!r.take_literal("null")) return false;
    out.reset();
    return true;
}

// Levels a paint list read from buffered content may still take (list, paint, kind, stops, stop,
// colour), with room to spare: within them the read from the text gives what the buffered read gives.
constexpr int kPaintLevels = 16;

// `fills`: null, else a list of paints read where they stand, as the buffered rule reads them.
bool take_written(JsonReader& r, const ReadCtx& body, std::optional<std::vector<Paint>>& out) {
    if (take_null(r, out)) return true;
    // Close to the depth limit the list is left to the buffered road, so that too deep a nesting
    // is judged in one place.
    if (body.depth > kJsonMaxDepth - kPaintLevels) return false;
    auto v = codec_text_read<ValueCodec<std::vector<Paint>>>(r, body);
    // The error is dropped on purpose and the reader may stand inside the list.
    // codec_text_style_one_pass goes back to the value's start and reads it from a buffer, which
    // gives the verdict.
    if (!v) return false;
    out = std::move(*v);
    return true;
}

bool take_written(JsonReader& r, const ReadCtx&, std::string& out) {
    std::string_view t;
    if (!r.take_string(t)) return false;
    out.assign(t);
    return true;
}
// For numbers the reader may have moved on false, as take_f64 says.
bool take_written(JsonReader& r, const ReadCtx&, double& out) { return take_f64(r, out); }
bool take_written(JsonReader& r, const ReadCtx&, LineHeight& out) {
    return take_adjacent_written(r, kLineHeightUnits, 0, &make_line_height, out);
}
bool take_written(JsonReader& r, const ReadCtx&, LetterSpacing& out) {
    return take_adjacent_written(r, kLetterSpacingUnits, -1, &make_letter_spacing, out);
}
// A decoration look in the one-pass road only as null; any look is read from its buffered value.
bool take_written(JsonReader& r, const ReadCtx&, std::optional<DecorationLook>& out) { return take_null(r, out); }
// Variations always come from their buffered value (a repeated axis keeps the later value there).
bool take_written(JsonReader&, const ReadCtx&, std::map<std::string, double>&) { return false; }

// A member of a text style: its field, its written form taken where it stands, and the value it
// takes when left out.
struct StyleMember {
    // `field` also serves the record table, and `take` and `reset` serve the one-pass reader, so
    // both roads work from one entry.
    FieldDef<TextStyle> field;
    bool (*take)(JsonReader&, const ReadCtx&, TextStyle&);
    void (*reset)(TextStyle&, const TextStyle&);
};

// The member pointer is a template argument, so the lambdas capture nothing and turn into plain
// function pointers. Which take_written is called follows from the member's type, so a member of a
// new type needs an overload of its own.
template <auto M>
StyleMember style_member(std::string_view key, bool (*skip)(const TextStyle&) = nullptr) {
    return {field<TextStyle, M>(key, Absent::defaulted, {}, skip),
            +[](JsonReader& r, const ReadCtx& body, TextStyle& s) { return take_written(r, body, s.*M); },
            +[](TextStyle& s, const TextStyle& defaults) { s.*M = defaults.*M; }};
}

// Kept with the record tables (lasting_alloc.hpp): made on whichever thread first read a style.
const LastingVector<StyleMember>& style_members() {
    using S = TextStyle;
    // A member added here reaches the field table and the one-pass reader together. Beyond 16
    // members the one-pass reader gives up on every style, because its `seen` array holds no more.
    // The order is also the one in which its search expects the keys.
    static const LastingVector<StyleMember> m{
        style_member<&S::font_family>("font_family"),
        style_member<&S::font_style>("font_style"),
        style_member<&S::font_size>("font_size"),
        style_member<&S::line_height>("line_height"),
        style_member<&S::letter_spacing>("letter_spacing"),
        style_member<&S::decoration>("decoration"),
        style_member<&S::decoration_look>("decoration_look", &no_look),
        style_member<&S::case_>("case"),
        style_member<&S::fills>("fills"),
        style_member<&S::link>("link"),
        style_member<&S::variations>("variations", &no_variations),
        style_member<&S::style_id>("style_id", &no_style_id),
    };
    return m;
}

}  // namespace

const RecordDef<DecorationLook>& RecordTraits<DecorationLook>::def() {
    using D = DecorationLook;
    static const RecordDef<D> d{"DecorationLook",
                                {field<D, &D::style>("style"), field<D, &D::thickness>("thickness"),
                                 field<D, &D::offset>("offset"), field<D, &D::skip_ink>("skip_ink"),
                                 field<D, &D::color>("color")},
                                {}};
    return d;
}

const RecordDef<TextStyle>& RecordTraits<TextStyle>::def() {
    // Filled from style_members instead of being listed again, so the table and the one-pass
    // reader cannot come to know different members.
    static const RecordDef<TextStyle> d = [] {
        RecordDef<TextStyle> out{"TextStyle", {}, {}};
        out.fields.reserve(style_members().size());
        for (const auto& m : style_members()) out.fields.push_back(m.field);
        return out;
    }();
    return d;
}

const RecordDef<StyleRun>& RecordTraits<StyleRun>::def() {
    // The three members are required; `start` and `end` are sizes and go through UsizeCodec.
    static const RecordDef<StyleRun> d{"StyleRun",
                                       {field<StyleRun, &StyleRun::start, UsizeCodec>("start", Absent::required),
                                        field<StyleRun, &StyleRun::end, UsizeCodec>("end", Absent::required),
                                        field<StyleRun, &StyleRun::style>("style", Absent::required)},
                                       {}};
    return d;
}

const RecordDef<TextPath>& RecordTraits<TextPath>::def() {
    static const RecordDef<TextPath> d{"TextPath",
                                       {field<TextPath, &TextPath::d>("d"), field<TextPath, &TextPath::start>("start"),
                                        field<TextPath, &TextPath::flip>("flip", Absent::defaulted, {}, &not_flipped)},
                                       {}};
    return d;
}

const RecordDef<ParaList>& RecordTraits<ParaList>::def() {
    static const RecordDef<ParaList> d{
        "ParaList", {field<ParaList, &ParaList::list>("list"), field<ParaList, &ParaList::indent>("indent")}, {}};
    return d;
}

const RecordDef<TextData>& RecordTraits<TextData>::def() {
    using T = TextData;
    // The default the skip tests below compare with: a member equal to it is left out, and reading
    // an absent member gives the same default back. Being static, it can be used in the lambdas
    // without a capture, which lets them remain plain functions.
    static const TextData kEmpty{};
    // The tests against 0, false and empty rest on those being the defaults. If such a default
    // changed, a stored 0 would be left out in writing and come back as the new default.
    static const RecordDef<T> d{
        "TextData",
        {field<T, &T::characters>("characters"), field<T, &T::style>("style"),
         field<T, &T::runs>("runs", Absent::defaulted, {}, +[](const T& t) { return t.runs.empty(); }),
         field<T, &T::auto_resize>("auto_resize", Absent::defaulted, {},
                                   +[](const T& t) { return t.auto_resize == kEmpty.auto_resize; }),
         field<T, &T::align_h>("align_h", Absent::defaulted, {}, +[](const T& t) { return t.align_h == kEmpty.align_h; }),
         field<T, &T::align_v>("align_v", Absent::defaulted, {}, +[](const T& t) { return t.align_v == kEmpty.align_v; }),
         field<T, &T::paragraph_spacing>("paragraph_spacing", Absent::defaulted, {},
                                         +[](const T& t) { return t.paragraph_spacing == 0; }),
         field<T, &T::paragraph_indent>("paragraph_indent", Absent::defaulted, {},
                                        +[](const T& t) { return t.paragraph_indent == 0; }),
         field<T, &T::list>("list", Absent::defaulted, {}, +[](const T& t) { return t.list == kEmpty.list; }),
         field<T, &T::paragraphs>("paragraphs", Absent::defaulted, {}, +[](const T& t) { return t.paragraphs.empty(); }),
         field<T, &T::list_spacing>("list_spacing", Absent::defaulted, {}, +[](const T& t) { return t.list_spacing == 0; }),
         field<T, &T::hanging_punctuation>("hanging_punctuation", Absent::defaulted, {},
                                           +[](const T& t) { return !t.hanging_punctuation; }),
         field<T, &T::hanging_list>("hanging_list", Absent::defaulted, {}, +[](const T& t) { return !t.hanging_list; }),
         field<T, &T::leading_trim>("leading_trim", Absent::defaulted, {},
                                    +[](const T& t) { return t.leading_trim == kEmpty.leading_trim; }),
         field<T, &T::max_lines>("max_lines", Absent::defaulted, {}, +[](const T& t) { return t.max_lines == 0; }),
         field<T, &T::features>("features", Absent::defaulted, {}, +[](const T& t) { return t.features.empty(); }),
         field<T, &T::path>("path", Absent::defaulted, {}, +[](const T& t) { return !t.path; })},
        {}};
    return d;
}

// The members in any order (as written, in table order, or in key order as compact text has them),
// any of them left out, with no blanks: each value in its written shape, else read from its own
// buffered value as the buffered rule reads that member. True with all of `s` set as the buffered
// rule sets it; false at the first surprise (a member repeated or unknown, a blank, a value the
// buffered rule refuses), the reader anywhere in the value.
bool codec_text_style_one_pass(JsonReader& r, const ReadCtx& ctx, TextStyle& s) {
    const TextStyle& defaults = RecordTraits<TextStyle>::def().defaults;
    const auto& members = style_members();
    // Entering fails where the nesting is used up. That too is only a false here, and the buffered
    // road words the error.
    auto inner = codec_enter(ctx);
    if (!inner || !r.take_object_open()) return false;
    // The buffered road would read the members with buffered settings, so they are used here as
    // well; otherwise the two roads could differ in what they accept.
    const ReadCtx body = inner->as_buffered();
    std::array<bool, 16> seen{};
    // Guards the indexing of `seen` below.
    if (members.size() > seen.size()) return false;
    bool first = true;
    // The search starts after the member read last, so either order finds each at once or soon.
    std::size_t next = 0;
    // The loop ends where no further key is found. Whether that is the end of the object is
    // settled by take_object_close in the last step.
    for (std::string_view key; r.key_here(first, key);) {
        // In table order, `font_size` at 2 sets `next` to 3 and `line_height` is found with i = 0.
        // In key order, `case` at 7 sets `next` to 8, and `decoration` at 5 is reached by wrapping
        // round, with i = 9. After the last member `next` is 12, which the remainder brings back
        // to 0.
        std::size_t i = 0;
        while (i < members.size() && members[(next + i) % members.size()].field.key != key) ++i;
        if (i == members.size()) return false;
        const std::size_t at = (next + i) % members.size();
        // A repeated key is left to the buffered road, which decides what becomes of it.
        if (seen[at] || !r.take_member(first, members[at].field.key)) return false;
        seen[at] = true;
        next = at + 1;
        const auto value = r.mark();
        if (members[at].take(r, body, s)) continue;
        // A failed take may have moved the reader part of the way into the value, and the buffer
        // has to begin at its start.
        r.rewind(value);
        auto c = r.buffer();
        // read_content gives back an error when there is one, so a true result means the value was
        // refused.
        if (!c || members[at].field.read_content(s, *c, body)) return false;
    }
    // `s` may be an object in use that still holds earlier values. Without this step a member left
    // out of the text would keep its old value instead of the default.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!seen[i]) members[i].reset(s, defaults);
    return r.take_object_close();
}

// `{"start":n,"end":n,"style":…}` (or `end` first, in key order) with no blanks, the style read as
// the style reader reads it.
bool codec_style_run_one_pass(JsonReader& r, const ReadCtx& ctx, StyleRun& run) {
    bool first = true;
    FoundValue start, end;
    // Takes one member with its number and wants it as an unsigned integer; a negative number or a
    // fraction ends the one-pass road.
    const auto number = [&](std::string_view key, FoundValue& v) {
        return r.take_member(first, key) && r.take_number(v) && v.kind == FoundValue::Kind::u64;
    };
    if (!r.take_object_open()) return false;
    // In `{"end":5,"start":0,"style":…}` the first try for `start` fails, so `end` and then
    // `start` are taken instead. `first` is shared by the calls, as it tells take_member whether a
    // comma must come before the key.
    const bool start_first = number("start", start);
    if (!(start_first ? number("end", end) : number("end", end) && number("start", start)) ||
        !r.take_member(first, "style"))
        return false;
    run.start = start.u;
    run.end = end.u;
    // The style has its own fallback, so an unusual but valid style does not send the whole run
    // down the general road. A refused style does, and the error is worded there.
    return ValueCodec<TextStyle>::read_text_into(r, ctx, run.style).has_value() && r.take_object_close();
}

namespace {

// The one-pass road where it reads, else `general` from the same place; `out` set in full either way.
template <class T, class General>
CodecResult<void> one_pass_or(JsonReader& r, const ReadCtx& ctx, T& out, bool (*one_pass)(JsonReader&, const ReadCtx&, T&),
                              General general) {
    r.peek();
    const auto start = r.mark();
    if (one_pass(r, ctx, out)) return {};
    r.rewind(start);
    auto v = general();
    // On an error `out` may be left half filled by the one pass, so callers must not use it then.
    if (!v) return std::unexpected(std::move(v.error()));
    // The general road makes a whole new value, which replaces anything the failed pass had
    // already set.
    out = std::move(*v);
    return {};
}

// Reads into a fresh value and gives it back only on success, so a half-filled one never gets out.
template <class T>
CodecResult<T> read_into_new(JsonReader& r, const ReadCtx& ctx) {
    T out;
    if (auto e = ValueCodec<T>::read_text_into(r, ctx, out); !e) return std::unexpected(std::move(e.error()));
    return out;
}

}  // namespace

CodecResult<void> ValueCodec<TextStyle>::read_text_into(JsonReader& r, const ReadCtx& ctx, TextStyle& out) {
    // The general road for a style buffers the entire value and reads it as content.
    return one_pass_or(r, ctx, out, &codec_text_style_one_pass, [&] { return read_buffered_text<TextStyle>(r, ctx); });
}
CodecResult<TextStyle> ValueCodec<TextStyle>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return read_into_new<TextStyle>(r, ctx);
}

CodecResult<void> ValueCodec<StyleRun>::read_text_into(JsonReader& r, const ReadCtx& ctx, StyleRun& out) {
    // A run's general road reads the record from the text directly, without buffering the run as a
    // whole.
    return one_pass_or(r, ctx, out, &codec_style_run_one_pass,
                       [&] { return codec_read_record_text(RecordTraits<StyleRun>::def(), r, ctx); });
}
CodecResult<StyleRun> ValueCodec<StyleRun>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return read_into_new<StyleRun>(r, ctx);
}

Json json_ser_decoration_look_e(const DecorationLook& v) { return RecordCodec<DecorationLook>::write(v); }
Json json_ser_text_style_e(const TextStyle& v) { return RecordCodec<TextStyle>::write(v); }
Json json_ser_style_run_e(const StyleRun& v) { return RecordCodec<StyleRun>::write(v); }
Json json_ser_text_path_e(const TextPath& v) { return RecordCodec<TextPath>::write(v); }
Json json_ser_para_list_e(const ParaList& v) { return RecordCodec<ParaList>::write(v); }
Json json_ser_text_data_e(const TextData& v) { return RecordCodec<TextData>::write(v); }

// The tree entries read with default settings, so an index in place of a unit's name is judged as
// for unbuffered input.
CodecResult<LineHeight> json_de_line_height_e(const Json& v) { return ValueCodec<LineHeight>::read(v, {}); }
CodecResult<LetterSpacing> json_de_letter_spacing_e(const Json& v) { return ValueCodec<LetterSpacing>::read(v, {}); }
CodecResult<DecorationLook> json_de_decoration_look_e(const Json& v) { return RecordCodec<DecorationLook>::read(v, {}); }
CodecResult<TextStyle> json_de_text_style_e(const Json& v) { return RecordCodec<TextStyle>::read(v, {}); }
CodecResult<StyleRun> json_de_style_run_e(const Json& v) { return RecordCodec<StyleRun>::read(v, {}); }
CodecResult<TextPath> json_de_text_path_e(const Json& v) { return RecordCodec<TextPath>::read(v, {}); }
CodecResult<ParaList> json_de_para_list_e(const Json& v) { return RecordCodec<ParaList>::read(v, {}); }
CodecResult<TextData> json_de_text_data_e(const Json& v) { return RecordCodec<TextData>::read(v, {}); }

// These three give an optional, so a value that does not fit yields nothing and carries no reason.
std::optional<TextCase> json_de_text_case_text(const Json& v) { return json_de_enum_text_e<TextCase>(v); }
std::optional<TextAlignH> json_de_text_align_h_text(const Json& v) { return json_de_enum_text_e<TextAlignH>(v); }
std::optional<AutoResize> json_de_auto_resize_text(const Json& v) { return json_de_enum_text_e<AutoResize>(v); }

}  // namespace zelto
