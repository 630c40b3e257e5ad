// The text reader: syntax messages and their places, the nesting limit, the skip, numbers,
// buffered content, and records, unions and enumerations read from text and from content.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <variant>

#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/tagged_codec.hpp"

namespace zelto {

// A record with each kind of field: required, aliased, optional, list, enumeration, 32-bit float.
struct Probe {
    std::uint64_t id = 0;
    std::string name;
    double x = 0;
    float f = 0;
    // Both null and an absent key read as nullopt in the object form; the array form needs the
    // position filled.
    std::optional<std::uint32_t> opt;
    std::vector<std::uint8_t> list;
    StrokeJoin join = StrokeJoin::Miter;

    friend bool operator==(const Probe&, const Probe&) = default;
};

// Ties Probe to its field list. The order here is the order of the array form, so moving an entry
// changes what a position means, and the number of entries gives the "7 elements" in the messages.
// In an object only id has to be present. name also answers to title, but messages call it name
// under either key.
template <>
struct RecordTraits<Probe> {
    static const RecordDef<Probe>& def() {
        // Built on the first call and kept for the rest of the run, so the returned reference
        // stays valid.
        static const RecordDef<Probe> d{"Probe",
                                        {field<Probe, &Probe::id>("id", Absent::required),
                                         field<Probe, &Probe::name>("name", Absent::defaulted, "title"),
                                         field<Probe, &Probe::x>("x"), field<Probe, &Probe::f>("f"),
                                         field<Probe, &Probe::opt>("opt", Absent::optional),
                                         field<Probe, &Probe::list>("list"), field<Probe, &Probe::join>("join")},
                                        {}};
        return d;
    }
};

// An internally tagged union of two variants.
struct Alpha {
    // The tag that selects this type in the union. A numeric tag goes by the position in AB
    // instead, where Alpha is 0 and Beta is 1.
    static constexpr std::string_view kName = "alpha";
    std::uint32_t n = 0;
    friend bool operator==(const Alpha&, const Alpha&) = default;
};
struct Beta {
    static constexpr std::string_view kName = "beta";
    std::string s;
    friend bool operator==(const Beta&, const Beta&) = default;
};
template <>
struct RecordTraits<Alpha> {
    static const RecordDef<Alpha>& def() {
        static const RecordDef<Alpha> d{"Alpha", {field<Alpha, &Alpha::n>("n")}, {}};
        return d;
    }
};
template <>
struct RecordTraits<Beta> {
    static const RecordDef<Beta>& def() {
        static const RecordDef<Beta> d{"Beta", {field<Beta, &Beta::s>("s", Absent::required)}, {}};
        return d;
    }
};
using AB = std::variant<Alpha, Beta>;

namespace {

// Success becomes the string "ok", so a text that is wrongly accepted shows up as a plain mismatch
// against the expected message.
std::string text_error(std::string_view text) {
    auto v = codec_parse_json(text);
    return v ? std::string("ok") : v.error().text;
}

CodecResult<Probe> probe_text(std::string_view text) { return codec_read_text<Probe>(text); }
// Buffers the whole value first and reads the record from the copy in memory. A syntax or nesting
// fault therefore comes from buffer() and carries a place, while a fault of the record itself has
// none. finish() is not called, so text after the value goes unnoticed.
CodecResult<Probe> probe_content(std::string_view text) {
    JsonReader r(text);
    auto c = r.buffer();
    if (!c) return std::unexpected(c.error());
    return codec_read_record_content(RecordTraits<Probe>::def(), *c, ReadCtx{});
}
// The parse result is dereferenced unchecked, so the text must be valid JSON; cases with broken
// syntax leave this source out.
CodecResult<Probe> probe_tree(std::string_view text) {
    return codec_read_record(RecordTraits<Probe>::def(), *codec_parse_json(text), ReadCtx{});
}
std::string err(const CodecResult<Probe>& r) { return r ? std::string("ok") : r.error().text; }

// For texts that should parse. A failure is recorded and an empty Content returned, so the calling
// test goes on to its other checks.
Content buffered(std::string_view text) {
    JsonReader r(text);
    auto c = r.buffer();
    EXPECT_TRUE(c) << c.error();
    return c ? *c : Content{};
}

TEST(JsonReader, SyntaxMessagesAndPlaces) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Columns count from 1. A text that ends early reports its last character, so "[1, 2" gives 5
    // and the empty text gives 0, and a newline restarts the column at 0 on the next line. A wrong
    // character reports itself: in {"a" 1} the 1 stands at column 6. A number out of range reports
    // the character after it: [1e999] gives 7, the bracket. A lone surrogate is placed at the last
    // hex digit read.
    const Case cases[] = {
        {"[1, 2", "EOF while parsing a list at line 1 column 5"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"{\"a\": 1", "EOF while parsing an object at line 1 column 7"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"[1,\n", "EOF while parsing a value at line 2 column 0"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\n  \"a\": tru\n}", "expected ident at line 2 column 11"},
        {"[nulx]", "expected ident at line 1 column 5"},
        {"[fals", "EOF while parsing a value at line 1 column 5"},
        {"{\"a\":t", "EOF while parsing a value at line 1 column 6"},
        {"+1", "expected value at line 1 column 1"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"'a'", "expected value at line 1 column 1"},
        {"[NaN]", "expected value at line 1 column 2"},
        {"\"a\\qb\"", "invalid escape at line 1 column 4"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"01", "invalid number at line 1 column 2"},
        {"1.", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"[1e999]", "number out of range at line 1 column 7"},
        {"[1.8e308]", "number out of range at line 1 column 9"},
        {"[1" + std::string(309, '0') + "]", "number out of range at line 1 column 312"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"{1: 2}", "key must be a string at line 1 column 2"},
        {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\uD800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1]\n x", "trailing characters at line 2 column 2"},
        {std::string(128, '['), "recursion limit exceeded at line 1 column 128"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_error(c.text), c.error) << c.text;
    // The same faults in a skipped value, where nothing is built.
    for (const auto& c : cases)
        if (c.error.find("recursion") == std::string::npos) {
            // The nesting case is left out because skip() has no such limit: 128 open brackets
            // would end there as an unfinished list.
            JsonReader r(c.text);
            auto s = r.skip();
            // skip() stops at the end of the value, so "[1]\n x" fails only in finish(). On
            // failure finish() is called a second time for its message and has to give the same
            // error again.
            std::string got = s ? (r.finish() ? "ok" : r.finish().error().text) : s.error().text;
            EXPECT_EQ(got, c.error) << "skip " << c.text;
        }
    // Numbers near the double's ends pass, in a read and in a skip.
    for (const std::string& ok : std::vector<std::string>{"[1.7976931348623157e308, -1e308, 1e-400, 0.0000001e-999, 123456789012345678901234567890]",
                           "[1" + std::string(308, '0') + ", 0." + std::string(400, '0') + "1e700]"}) {
        // The range is judged on digits and exponent together: 1 with 308 zeros is 1e308 and fits,
        // and 400 zeros after the point with e700 come to 1e299, although 1e700 alone would
        // overflow. Numbers too small become zero instead of failing.
        EXPECT_TRUE(codec_parse_json(ok)) << ok;
        JsonReader r(ok);
        EXPECT_TRUE(r.skip() && r.finish()) << ok;
    }
    // A surrogate pair is one character.
    EXPECT_EQ(codec_parse_json("\"\\uD83D\\uDE00\"")->get<std::string>(), "\xF0\x9F\x98\x80");
}

TEST(JsonReader, NestingLimitAndSkip) {
    // n opening brackets and then n closing ones, so the innermost array is empty and the depth is
    // exactly n.
    auto nest = [](int n) { return std::string(static_cast<std::size_t>(n), '[') + std::string(static_cast<std::size_t>(n), ']'); };
    EXPECT_TRUE(codec_parse_json(nest(127)));
    EXPECT_EQ(text_error(nest(128)), "recursion limit exceeded at line 1 column 128");
    {
        const std::string t = nest(128);
        JsonReader r(t);
        EXPECT_EQ(r.buffer().error().text, "recursion limit exceeded at line 1 column 128");
    }
    // An unlisted key is skipped at any depth; a known one, or a buffered value, is held to the limit.
    std::string deep = nest(1000);
    EXPECT_EQ(err(probe_text(R"({"id": 1, "other": )" + deep + "}")), "ok");
    // The object is level one and 19 characters come before the brackets, so the 127th bracket
    // opens level 128 at column 19 + 127 = 146.
    EXPECT_EQ(err(probe_content(R"({"id": 1, "other": )" + deep + "}")),
              "recursion limit exceeded at line 1 column 146");
    // A free value under a known key: the map takes the first level.
    const std::string free = R"({"a": )" + deep + "}";
    JsonReader fr(free);
    auto free_map = codec_text_read<ValueCodec<std::map<std::string, Json>>>(fr, ReadCtx{});
    // Six characters come before the brackets here, and 6 + 127 = 133.
    EXPECT_EQ(free_map.error().text,
              "recursion limit exceeded at line 1 column 133");
    // A long run of brackets costs bits, not stack; it ends as the text ends.
    std::string run(std::size_t{1} << 22, '[');
    // 2^22 is 4194304, the column of the last bracket, so the whole run was read before the fault.
    JsonReader r(run);
    EXPECT_EQ(r.skip().error().text, "EOF while parsing a list at line 1 column 4194304");
    // An object inside the arrays and arrays inside the object: each closing mark must match the
    // kind of its own level, so counting the depth alone would not do.
    const std::string wide = std::string(100000, '[') + "{\"a\":[1,{}]}" + std::string(100000, ']');
    JsonReader ok(wide);
    EXPECT_TRUE(ok.skip());
    EXPECT_TRUE(ok.finish());
}

TEST(JsonReader, Numbers) {
    struct Case {
        const char* text;
        Content::Kind kind;
    };
    // The kind follows from the spelling and the size. Whole numbers without a sign are u64 and
    // negative ones i64; one step past either range, such as 2^64, turns to f64. A point or an
    // exponent makes an f64 even of a whole value, as in 2.0 and 1e3.
    const Case cases[] = {{"0", Content::Kind::u64},
                          {"-0", Content::Kind::u64},
                          {"18446744073709551615", Content::Kind::u64},
                          {"18446744073709551616", Content::Kind::f64},
                          {"-9223372036854775808", Content::Kind::i64},
                          {"-9223372036854775809", Content::Kind::f64},
                          {"2.0", Content::Kind::f64},
                          {"1e3", Content::Kind::f64},
                          {"1e-400", Content::Kind::f64}};
    for (const auto& c : cases) EXPECT_EQ(buffered(c.text).kind, c.kind) << c.text;
    // The integer spelling loses the sign of zero; "-0.0" in the list below keeps it.
    EXPECT_EQ(buffered("-0").u, 0u);
    EXPECT_EQ(buffered("18446744073709551615").u, UINT64_MAX);
    EXPECT_EQ(buffered("-9223372036854775808").i, INT64_MIN);
    EXPECT_EQ(buffered("1e-400").f, 0.0);
    // Ids never pass through a double: the largest u64 stays exact.
    EXPECT_EQ(codec_parse_json("[18446744073709551615]")->at(0).get<std::uint64_t>(), UINT64_MAX);
    EXPECT_TRUE(codec_parse_json("-0")->is_number_unsigned());
    // Floats read to the nearest double, by the quick path and the long one alike.
    for (const char* t : {"0.1", "1.5", "-2.25e-3", "123.456", "0.30000001192092896", "1.7976931348623157e308",
                          "4.9e-324", "3.4028235677973366e38", "123456789012345678901234567890e-10", "9007199254740993.0",
                          "0.000000000000000000000000001", "1e22", "1e23", "-0.0"}) {
        double want = 0;
        // The standard library's conversion is the reference. 9007199254740993.0 is 2^53 + 1,
        // halfway between two doubles, and 1e22 is the last power of ten a double holds exactly,
        // so the list covers ties and both sides of that limit.
        std::from_chars(t, t + std::strlen(t), want);
        Content c = buffered(t);
        EXPECT_EQ(c.kind, Content::Kind::f64) << t;
        // Compares bits because == would let 0.0 pass for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.f), std::bit_cast<std::uint64_t>(want)) << t;
    }
}

TEST(JsonReader, ContentKeepsOrderDuplicatesAndKinds) {
    Content c = buffered(R"({"b": 1, "a": -1, "b": 1.5, "s": "x\ny", "n": null, "l": [true, {}]})");
    ASSERT_TRUE(c.is_object());
    // Both entries named b count. The entry at index 2 is the second of them, still in its place
    // in the text.
    ASSERT_EQ(c.entries.size(), 6u);
    EXPECT_EQ(c.entries[0].first, "b");
    EXPECT_EQ(c.entries[2].first, "b");
    EXPECT_EQ(c.entries[0].second.kind, Content::Kind::u64);
    EXPECT_EQ(c.entries[1].second.kind, Content::Kind::i64);
    EXPECT_EQ(c.entries[2].second.kind, Content::Kind::f64);
    // The raw literal holds a backslash and an n, and the expected string a real newline: buffered
    // strings are already unescaped.
    EXPECT_EQ(c.entries[3].second.s, "x\ny");
    EXPECT_TRUE(c.entries[4].second.is_null());
    EXPECT_EQ(c.entries[5].second.items.size(), 2u);
    // One description for every source.
    EXPECT_EQ(codec_describe(c.entries[2].second), "floating point `1.5`");
    EXPECT_EQ(codec_describe(c.entries[3].second), codec_describe(Json("x\ny")));
    EXPECT_EQ(codec_describe(buffered("3")), "integer `3`");
    EXPECT_EQ(codec_describe(buffered("2.0")), "floating point `2.0`");
}

TEST(TextRecords, ObjectForm) {
    // title fills name through the alias, while Name matches nothing, since keys are
    // case-sensitive, and is skipped. f is absent and stays 0.
    auto p = probe_text(R"({"id": 7, "title": "t", "x": 3, "Name": "skipped", "opt": null, "list": [1, 2], "join": "bevel"})");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(*p, (Probe{7, "t", 3.0, 0, std::nullopt, {1, 2}, StrokeJoin::Bevel}));
    struct Case {
        const char* text;
        const char* text_error;
        const char* content_error;
    };
    // The content message is the text message without its place. A duplicate is refused at the end
    // of its second key (column 14 in the first case), before the value is read; a missing field
    // is reported at the closing brace. A null does not stand for an empty list.
    const Case cases[] = {
        {R"({"id": 1, "id": 2})", "duplicate field `id` at line 1 column 14", "duplicate field `id`"},
        {R"({"id": 1, "name": "a", "title": "b"})", "duplicate field `name` at line 1 column 30", "duplicate field `name`"},
        {R"({"Id": 1})", "missing field `id` at line 1 column 9", "missing field `id`"},
        {R"({"id": 3.0})", "invalid type: floating point `3.0`, expected u64 at line 1 column 10",
         "invalid type: floating point `3.0`, expected u64"},
        {R"({"id": -1})", "invalid value: integer `-1`, expected u64 at line 1 column 9", "invalid value: integer `-1`, expected u64"},
        {R"({"id": 1, "list": null})", "invalid type: null, expected a sequence at line 1 column 22",
         "invalid type: null, expected a sequence"},
        {R"({"id": 1, "list": [256]})", "invalid value: integer `256`, expected u8 at line 1 column 22",
         "invalid value: integer `256`, expected u8"},
        {R"({"id": 1, "x": "3"})", "invalid type: string \"3\", expected f64 at line 1 column 18",
         "invalid type: string \"3\", expected f64"},
        {R"({"id": 1, "f": 1e39})",
         "invalid value: floating point `1000000000000000000000000000000000000000.0`, expected f32 at line 1 column 19",
         "invalid value: floating point `1000000000000000000000000000000000000000.0`, expected f32"},
        {R"({"id": 1, "join": "Miter"})", "unknown variant `Miter`, expected one of `miter`, `bevel`, `round` at line 1 column 25",
         "unknown variant `Miter`, expected one of `miter`, `bevel`, `round`"},
        {R"("probe")", "invalid type: string \"probe\", expected struct Probe at line 1 column 7",
         "invalid type: string \"probe\", expected struct Probe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(err(probe_text(c.text)), c.text_error) << c.text;
        EXPECT_EQ(err(probe_content(c.text)), c.content_error) << c.text;
    }
    // A float field takes an integer; the value tree keeps an overflowing f32 as infinity.
    EXPECT_EQ(probe_text(R"({"id": 1, "x": 3})")->x, 3.0);
    // 1e39 fits a double but exceeds the largest f32, about 3.4e38; the two other sources refuse
    // the same text above.
    EXPECT_TRUE(std::isinf(probe_tree(R"({"id": 1, "f": 1e39})")->f));
}

// Floats in error texts: the shortest plain decimal that reads back, ".0" on whole numbers.
TEST(TextRecords, FloatsInErrorTextsArePlainDecimals) {
    struct Case {
        double v;
        const char* want;
    };
    // No exponent is printed at either end of the range: 1.5e-7 becomes 0.00000015 and 1e20 is
    // written out in full.
    for (const auto& [v, want] : std::to_array<Case>({{1e20, "100000000000000000000.0"},
                                                      {1e-06, "0.000001"},
                                                      {1.5e-7, "0.00000015"},
                                                      {3, "3.0"},
                                                      {0.1, "0.1"},
                                                      {-2.5, "-2.5"},
                                                      {-0.0, "-0.0"},
                                                      {123456789012345680.0, "123456789012345680.0"}}))
        EXPECT_EQ(codec_float_text(v), want) << want;
    // A 1 and 308 zeros make 309 digits, and ".0" brings the length to 311.
    EXPECT_EQ(codec_float_text(1e308).size(), 311u);
    // The message shows the value and not its spelling: 1e-6 in the text is reported as 0.000001.
    EXPECT_EQ(err(probe_text(R"({"id": 1e-6})")), "invalid type: floating point `0.000001`, expected u64 at line 1 column 11");
}

TEST(TextRecords, ArrayForm) {
    // A null message means that the source is not tried, which is needed where the text is not
    // valid JSON.
    struct Case {
        const char* text;
        const char* text_error;
        const char* content_error;
        const char* tree_error;
    };
    // With eight elements each source answers in its own way. Text stops after the seventh and
    // looks past the comma: another value gives trailing characters at the 9 in column 35, a
    // closing bracket gives a trailing comma. Content and tree already hold all the elements and
    // report the length 8.
    const Case cases[] = {
        {"[]", "invalid length 0, expected struct Probe with 7 elements at line 1 column 2",
         "invalid length 0, expected struct Probe with 7 elements", "invalid length 0, expected struct Probe with 7 elements"},
        {R"([1, "n", 2, 0, null, [], "round", 9])", "trailing characters at line 1 column 35", "invalid length 8, expected 7 elements in sequence",
         "invalid length 8, expected fewer elements in array"},
        {R"([1, "n", 2, 0, null, [], "round",])", "trailing comma at line 1 column 34", nullptr, nullptr},
        // Too few: the optional field has no default in the array form.
        {R"([1, "n", 2, 0])", "invalid length 4, expected struct Probe with 7 elements at line 1 column 14",
         "invalid length 4, expected struct Probe with 7 elements", "invalid length 4, expected struct Probe with 7 elements"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(err(probe_text(c.text)), c.text_error) << c.text;
        if (c.content_error) {
            EXPECT_EQ(err(probe_content(c.text)), c.content_error) << c.text;
        }
        if (c.tree_error) {
            EXPECT_EQ(err(probe_tree(c.text)), c.tree_error) << c.text;
        }
    }
    // 0.5 is exact in 32 bits, so f can be compared with == after the trip.
    const char* full = R"([1, "n", 2, 0.5, 4, [3], "round"])";
    Probe want{1, "n", 2.0, 0.5f, 4u, {3}, StrokeJoin::Round};
    EXPECT_EQ(*probe_text(full), want);
    EXPECT_EQ(*probe_content(full), want);
    EXPECT_EQ(*probe_tree(full), want);
}

TEST(TextRecords, LeftoverEntriesForAFlattenedMember) {
    // Probe takes id and x; type and both s entries match none of its fields and go to rest, in
    // order and with the repeat kept. Without the last argument such keys are skipped.
    JsonReader r(R"({"id": 1, "type": "beta", "s": "x", "s": "y", "x": 2})");
    Leftover rest;
    auto p = codec_read_record_text(RecordTraits<Probe>::def(), r, ReadCtx{}, &rest);
    ASSERT_TRUE(p) << p.error();
    // Must stop the test on failure, because rest[2] is read next.
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[2].first, "s");
    // The member reads its own keys from what is left; its duplicate is its own fault.
    Content obj;
    // The leftovers are bare entries, so the kind has to be set for them to be read as an object
    // again.
    obj.kind = Content::Kind::object;
    obj.entries = rest;
    EXPECT_EQ(codec_read_internally_tagged_content<AB>(obj, ReadCtx{}, "type", "AB", true).error().text, "duplicate field `s`");
    JsonReader arr("[1]");
    // When leftovers are asked for, the array form is refused outright, because its elements have
    // no keys that could be left over. The same text without rest would be a matter of length.
    EXPECT_EQ(codec_read_record_text(RecordTraits<Probe>::def(), arr, ReadCtx{}, &rest).error().text,
              "invalid type: sequence, expected struct Probe at line 1 column 1");
}

TEST(TextUnions, InternallyTagged) {
    auto text = [](std::string_view t) {
        JsonReader r(t);
        return codec_read_internally_tagged_text<AB>(r, ReadCtx{}, "type", "AB");
    };
    auto content = [](std::string_view t) {
        return codec_read_internally_tagged_content<AB>(buffered(t), ReadCtx{}, "type", "AB", true);
    };
    // The tag may follow the members, so s has to be held until the variant is known. The unknown
    // key extra is ignored.
    EXPECT_EQ(*text(R"({"s": "x", "type": "beta", "extra": 1})"), AB(Beta{"x"}));
    // In the array form the tag comes first and the variant's fields follow by position.
    EXPECT_EQ(*text(R"(["alpha", 4])"), AB(Alpha{4}));
    // A variant index only inside buffered content.
    EXPECT_EQ(*content(R"({"type": 1, "s": "x"})"), AB(Beta{"x"}));
    // The fault lies in the tag at column 10 but is placed at the closing brace, column 21,
    // because the object is read to its end before the tag is judged.
    EXPECT_EQ(text(R"({"type": 1, "s": "x"})").error().text, "invalid type: integer `1`, expected variant identifier at line 1 column 21");
    EXPECT_EQ(content(R"({"type": 2})").error().text, "invalid value: integer `2`, expected variant index 0 <= i < 2");
    EXPECT_EQ(content(R"({"type": "beta", "type": "beta", "s": ""})").error().text, "duplicate field `type`");
    EXPECT_EQ(content(R"({"s": ""})").error().text, "missing field `type`");
    EXPECT_EQ(content("[]").error().text, "missing field `type`");
    EXPECT_EQ(content(R"(["gamma"])").error().text, "unknown variant `gamma`, expected `alpha` or `beta`");
    // The tag is not counted: ["beta"] has length 0 and ["alpha", 1, 2] in the next check has
    // length 2.
    EXPECT_EQ(content(R"(["beta"])").error().text, "invalid length 0, expected struct variant AB::Beta with 1 element");
    EXPECT_EQ(content(R"(["alpha", 1, 2])").error().text, "invalid length 2, expected 1 element in sequence");
    EXPECT_EQ(text("3").error().text, "invalid type: integer `3`, expected internally tagged enum AB at line 1 column 1");
}

TEST(TextUnions, Untagged) {
    // The readers are tried in the order given and the first success wins. 2 is taken as a number,
    // while "abc" fails there and goes on to the second reader, which returns its length, 3.
    auto as_number = [](const Content& c) { return codec_content_read<ValueCodec<double>>(c, ReadCtx{}); };
    // The return type has to be spelled out, because the error and the plain double are different
    // types and could not be deduced as one.
    auto as_text_length = [](const Content& c) -> CodecResult<double> {
        auto s = codec_content_read<ValueCodec<std::string>>(c, ReadCtx{});
        if (!s) return std::unexpected(s.error());
        return static_cast<double>(s->size());
    };
    EXPECT_EQ(*codec_read_untagged_content<double>(buffered("2"), "ColorRepr", as_number, as_text_length), 2.0);
    EXPECT_EQ(*codec_read_untagged_content<double>(buffered("\"abc\""), "ColorRepr", as_number, as_text_length), 3.0);
    JsonReader r("[1]");
    // When each reader fails, their own messages give way to a single one, placed at the end of
    // the value (column 3).
    EXPECT_EQ(codec_read_untagged_text<double>(r, "ColorRepr", as_number, as_text_length).error().text,
              "data did not match any variant of untagged enum ColorRepr at line 1 column 3");
}

TEST(UnitEnums, FromTextAndContent) {
    // Gives back the variant's name or the error message as one string, so a single expected
    // column in the table serves for both outcomes.
    auto text = [](std::string_view t) -> std::string {
        JsonReader r(t);
        auto v = codec_text_read<ValueCodec<StrokeJoin>>(r, ReadCtx{});
        if (!v) return v.error().text;
        return std::string(doc_enum_name(*v));
    };
    auto content = [](std::string_view t) -> std::string {
        auto v = codec_content_read<ValueCodec<StrokeJoin>>(buffered(t), ReadCtx{});
        if (!v) return v.error().text;
        return std::string(doc_enum_name(*v));
    };
    struct Case {
        const char* text;
        const char* from_text;
        const char* from_content;
    };
    // An enumeration is a string or an object with one key and null. The sources part in three
    // ways: content also takes {} in place of null; text meets a second key as an unexpected comma
    // at column 15, where content sees the number of entries; and for 1, null or [] text says only
    // that it expected a value, where content names what it found. Texts that cannot be buffered
    // have no content message.
    const Case cases[] = {
        {R"("bevel")", "bevel", "bevel"},
        {R"( { "bevel" : null } )", "bevel", "bevel"},
        {R"({"bevel": {}})", "invalid type: map, expected unit at line 1 column 11", "bevel"},
        {R"({"bevel": 1})", "invalid type: integer `1`, expected unit at line 1 column 11", "invalid type: integer `1`, expected unit"},
        {R"({"bevel": "x"})", "invalid type: string \"x\", expected unit at line 1 column 13",
         "invalid type: string \"x\", expected unit"},
        {R"({"bevel": null, "miter": null})", "expected value at line 1 column 15",
         "invalid value: map, expected map with a single key"},
        {"{}", "expected value at line 1 column 2", "invalid value: map, expected map with a single key"},
        {R"({"bevel" null})", "expected `:` at line 1 column 10", nullptr},
        {R"("Miter")", "unknown variant `Miter`, expected one of `miter`, `bevel`, `round` at line 1 column 7",
         "unknown variant `Miter`, expected one of `miter`, `bevel`, `round`"},
        {"null", "expected value at line 1 column 1", "invalid type: null, expected string or map"},
        {"1", "expected value at line 1 column 1", "invalid type: integer `1`, expected string or map"},
        {"[]", "expected value at line 1 column 1", "invalid type: sequence, expected string or map"},
        {"", "EOF while parsing a value at line 1 column 0", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.text), c.from_text) << c.text;
        if (c.from_content) {
            EXPECT_EQ(content(c.text), c.from_content) << c.text;
        }
    }
    // With two names the message joins them by "or"; with three, as for StrokeJoin, it lists them
    // after "one of".
    JsonReader r(R"("start")");
    EXPECT_EQ(codec_text_read<ValueCodec<ContentAlign>>(r, ReadCtx{}).error().text,
              "unknown variant `start`, expected `auto` or `spaceBetween` at line 1 column 7");
    JsonReader first(R"("passThrough")"), last(R"("luminosity")");
    // Checks the first and last names against their enumerator numbers, 0 and 18, so a name list
    // that has shifted against the enumerators fails here.
    EXPECT_EQ(static_cast<int>(*codec_text_read<ValueCodec<BlendMode>>(first, ReadCtx{})), 0);
    EXPECT_EQ(static_cast<int>(*codec_text_read<ValueCodec<BlendMode>>(last, ReadCtx{})), 18);
}

TEST(NodeIdKeys, FromTextAndContent) {
    // The key goes between the quotes as it is, so it must need no escaping. The result is the key
    // as read, or the message; the value 5 only completes the object.
    auto text = [](std::string_view key) -> std::string {
        std::string t = "{\"" + std::string(key) + "\": 5}";
        JsonReader r(t);
        auto m = codec_read_id_map_text<std::uint32_t>(r, ReadCtx{});
        if (!m) return m.error().text;
        return std::to_string(m->begin()->first);
    };
    auto content = [](std::string_view key) -> std::string {
        auto m = codec_read_id_map_content<std::uint32_t>(buffered("{\"" + std::string(key) + "\": 5}"), ReadCtx{});
        if (!m) return m.error().text;
        return std::to_string(m->begin()->first);
    };
    struct Case {
        const char* key;
        const char* from_text;
        const char* from_content;
    };
    // Keys are u64 even though the values are u32: 4294967297 is 2^32 + 1 and would become 1 if
    // cut to 32 bits. The content of the quotes must be one JSON integer and nothing else, so a
    // leading zero, a leading space and the letter in 12a are all refused. The opening quote is at
    // column 2, so a fault in the key's first character is at column 3.
    const Case cases[] = {
        {"12", "12", "12"},
        {"4294967297", "4294967297", "4294967297"},
        {"012", "invalid number at line 1 column 4", "invalid number"},
        {"-1", "invalid value: integer `-1`, expected u64 at line 1 column 4", "invalid value: integer `-1`, expected u64"},
        {"1.5", "invalid type: floating point `1.5`, expected u64 at line 1 column 5",
         "invalid type: floating point `1.5`, expected u64"},
        {"12a", "expected `\"` at line 1 column 5", "expected `\"`"},
        {"abc", "invalid value: expected key to be a number in quotes at line 1 column 3",
         "invalid value: expected key to be a number in quotes"},
        {"", "invalid value: expected key to be a number in quotes at line 1 column 3",
         "invalid value: expected key to be a number in quotes"},
        {" 1", "invalid value: expected key to be a number in quotes at line 1 column 3",
         "invalid value: expected key to be a number in quotes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.key), c.from_text) << c.key;
        EXPECT_EQ(content(c.key), c.from_content) << c.key;
    }
    // A key given twice keeps the later value.
    JsonReader r(R"({"1": 1, "1": 2})");
    // Unlike a record, which refuses a repeated field, the map lets the second entry replace the
    // first.
    EXPECT_EQ(codec_read_id_map_text<std::uint32_t>(r, ReadCtx{})->at(1), 2u);
}

}  // namespace
}  // namespace zelto
