/*
 * Checks what a refused JSON input or change list reports: a kind, a path to the failing spot and
 * a message text, each asserted on its own. Two small records, Leaf nested in Branch, are
 * described by RecordTraits, and the same bad inputs run through three ways of reading them: a
 * parsed tree, the text directly, and content buffered by JsonReader. Only the text reader adds a
 * line and column, so the shared table strips them before comparing. Further tests go through the
 * model's codecs and the change-list encoder, and the last one builds a path by hand.
 */
#include "zelto/codec/codec_error.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/color_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/source_read.hpp"

#include "source_forms.hpp"

namespace zelto {

struct Leaf {
    double x = 0;
    std::uint8_t level = 0;
    friend bool operator==(const Leaf&, const Leaf&) = default;
};
struct Branch {
    std::string name;
    std::vector<Leaf> leaves;
    std::map<std::string, Leaf> named;
    friend bool operator==(const Branch&, const Branch&) = default;
};
template <>
struct RecordTraits<Leaf> {
    static const RecordDef<Leaf>& def() {
        // Only x is required: {"x": 1} is a whole Leaf, while {"level": 1} fails with a missing x.
        // The 8-bit level makes 300 and -1 range errors rather than type errors.
        static const RecordDef<Leaf> d{"Leaf", {field<Leaf, &Leaf::x>("x", Absent::required), field<Leaf, &Leaf::level>("level")}, {}};
        return d;
    }
};
// Lets Leaf be read as a nested value, which the vector and the map in Branch need. Branch has no
// such codec because the tests only read it as the outermost record.
template <>
struct ValueCodec<Leaf> : RecordCodec<Leaf> {};
template <>
struct RecordTraits<Branch> {
    static const RecordDef<Branch>& def() {
        // "title" is a second accepted key for name, so an input holding both is a duplicate, and
        // the message uses the main name whichever key came second.
        static const RecordDef<Branch> d{"Branch",
                                         {field<Branch, &Branch::name>("name", Absent::required, "title"),
                                          field<Branch, &Branch::leaves>("leaves"), field<Branch, &Branch::named>("named")},
                                         {}};
        return d;
    }
};

namespace {

using K = CodecErrorKind;

// An error is not a text: it doesn't become one, and comparing it with one doesn't compile (the text
// would be taken for an error of the default kind, so kind and path would be compared too).
template <class A, class B>
concept ComparesWith = requires(const A& a, const B& b) { a == b; };
static_assert(!std::is_convertible_v<CodecError, std::string>);
static_assert(!std::is_convertible_v<CodecError, std::string_view>);
static_assert(!ComparesWith<CodecError, std::string>);
static_assert(!ComparesWith<CodecError, std::string_view>);
static_assert(!ComparesWith<CodecError, const char*>);
// The text stands on the left here, because C++20 also tries a comparison with its operands
// swapped, so both orders have to be ruled out.
static_assert(!ComparesWith<std::string, CodecError>);
// Keeps the refusals above meaningful: they would also hold if CodecError had no equality at all.
static_assert(ComparesWith<CodecError, CodecError>);

// Parses the whole text into a tree first and then reads the record from it. A parse error is
// passed on unchanged as the result's error.
CodecResult<Branch> from_tree(std::string_view text) {
    auto v = codec_parse_json(text);
    if (!v) return std::unexpected(v.error());
    return codec_read_record(RecordTraits<Branch>::def(), *v, ReadCtx{});
}
// Reads from the form that JsonReader buffers, the second route that gives messages without a line
// and column.
CodecResult<Branch> from_content(std::string_view text) {
    JsonReader r(text);
    auto c = r.buffer();
    if (!c) return std::unexpected(c.error());
    return codec_read_record_content(RecordTraits<Branch>::def(), *c, ReadCtx{});
}

struct Bad {
    const char* text;
    K kind;
    const char* path;
    const char* message;  // the text form, without the reader's place
};

// Every reader of a record tells the same kind and path for a bad input, and its text is the
// message it always was (the text reader adding its place).
TEST(CodecError, RecordReadersNameTheFailingField) {
    // Paths count elements from 0 and join map keys with a dot, as in leaves[1].x and named.low.x.
    // A missing field is named in the path although the input has no such key. An error about a
    // value as a whole stops at that value: the empty array given for a Leaf fails at leaves[1],
    // and a string given for the Branch itself has an empty path.
    const Bad cases[] = {
        {R"({"leaves": []})", K::missing_field, "name", "missing field `name`"},
        {R"({"name": "a", "title": "b"})", K::duplicate_field, "name", "duplicate field `name`"},
        {R"({"name": 3})", K::wrong_type, "name", "invalid type: integer `3`, expected a string"},
        {R"({"name": "a", "leaves": [{"x": 1}, {"x": "y"}]})", K::wrong_type, "leaves[1].x",
         "invalid type: string \"y\", expected f64"},
        {R"({"name": "a", "leaves": [{"x": 1}, {"level": 1}]})", K::missing_field, "leaves[1].x", "missing field `x`"},
        {R"({"name": "a", "leaves": [{"x": 1, "level": 300}]})", K::out_of_range, "leaves[0].level",
         "invalid value: integer `300`, expected u8"},
        {R"({"name": "a", "leaves": [{"x": 1, "level": -1}]})", K::out_of_range, "leaves[0].level",
         "invalid value: integer `-1`, expected u8"},
        {R"({"name": "a", "named": {"top": {"x": 1}, "low": {"x": true}}})", K::wrong_type, "named.low.x",
         "invalid type: boolean `true`, expected f64"},
        {R"({"name": "a", "leaves": {}})", K::wrong_type, "leaves", "invalid type: map, expected a sequence"},
        {R"({"name": "a", "leaves": [{"x": 1}, []]})", K::wrong_length, "leaves[1]",
         "invalid length 0, expected struct Leaf with 2 elements"},
        {R"("a")", K::wrong_type, "", "invalid type: string \"a\", expected struct Branch"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = from_tree(c.text);
        auto text = codec_read_text<Branch>(c.text);
        auto content = from_content(c.text);
        // These must be fatal checks: calling error() on a result that holds a value is undefined
        // behaviour.
        ASSERT_FALSE(tree);
        ASSERT_FALSE(text);
        ASSERT_FALSE(content);
        EXPECT_EQ(tree.error().kind, c.kind) << codec_error_kind_name(tree.error().kind);
        EXPECT_EQ(tree.error().path, c.path);
        EXPECT_EQ(tree.error().text, c.message);
        EXPECT_EQ(text.error().kind, c.kind) << codec_error_kind_name(text.error().kind);
        EXPECT_EQ(text.error().path, c.path);
        EXPECT_EQ(test::without_place(text.error().text), c.message);
        EXPECT_EQ(content.error().kind, c.kind);
        EXPECT_EQ(content.error().path, c.path);
        EXPECT_EQ(content.error().text, c.message);
    }
}

TEST(CodecError, TheTextReaderTellsSyntaxAndPlace) {
    // Columns count from 1. In the first input the closing brace stands where a value should, at
    // column 10, and the path is already "name" because that key was read. After the trailing
    // comma no new key has begun, so the path is empty. On the second line, 1e999 fills columns 19
    // to 23 and is reported at 24, just past it, while null fills 19 to 22 and is reported at its
    // last character.
    const struct {
        const char* text;
        K kind;
        const char* path;
        const char* message;
    } cases[] = {
        {R"({"name": })", K::syntax, "name", "expected value at line 1 column 10"},
        {R"({"name": "a",})", K::syntax, "", "trailing comma at line 1 column 14"},
        {R"({"name": "a"} x)", K::syntax, "", "trailing characters at line 1 column 15"},
        {"{\"name\": \"a\",\n \"leaves\": [{\"x\": 1e999}]}", K::out_of_range, "leaves[0].x",
         "number out of range at line 2 column 24"},
        {"{\"name\": \"a\",\n \"leaves\": [{\"x\": null}]}", K::wrong_type, "leaves[0].x",
         "invalid type: null, expected f64 at line 2 column 22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = codec_read_text<Branch>(c.text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind) << codec_error_kind_name(r.error().kind);
        EXPECT_EQ(r.error().path, c.path);
        EXPECT_EQ(r.error().text, c.message);
    }
}

// The reader is a template argument, so each instance is a plain function of one signature and
// codecs of different result types fit in one table. The value read is dropped; true only means
// that it was accepted.
template <class T, CodecResult<T> (*Read)(const Json&)>
CodecResult<bool> outcome_of(const Json& v) {
    auto r = Read(v);
    if (!r) return std::unexpected(std::move(r.error()));
    return true;
}

// The codecs of the model: tags, lists of tagged values and their fields.
TEST(CodecError, ModelCodecsNameTheFailingField) {
    // The chosen variant adds nothing to a path: a gradient's stop is stops[0].color. A list at
    // the root starts with a bare index, [1].radius. The gradient also lacks its from, to and
    // width, yet the error inside its stops is the one reported.
    const struct {
        const char* what;
        CodecResult<bool> (*read)(const Json&);
        const char* input;
        K kind;
        const char* path;
        const char* message;
    } cases[] = {
        {"paint", &outcome_of<Paint, json_de_paint_e>,
         R"({"color": [1,0,0]})", K::missing_field, "type", "missing field `type`"},
        {"paint", &outcome_of<Paint, json_de_paint_e>,
         R"({"type": "Solid"})", K::unknown_variant, "type",
         "unknown variant `Solid`, expected one of `solid`, `gradient`, `image`, `pattern`"},
        {"paint", &outcome_of<Paint, json_de_paint_e>,
         R"({"type": "gradient", "kind": "linear", "stops": [{"position": 0.5}]})", K::missing_field, "stops[0].color",
         "missing field `color`"},
        {"paint", &outcome_of<Paint, json_de_paint_e>,
         R"({"type": "pattern", "source": -1})", K::out_of_range, "source", "invalid value: integer `-1`, expected u64"},
        {"paint", &outcome_of<Paint, json_de_paint_e>,
         R"({"type": "solid", "color": [0,0,0], "opacity": "x"})", K::wrong_type, "opacity",
         "invalid type: string \"x\", expected f32"},
        {"colour", &outcome_of<Color, json_de_color_e>,
         R"([1, 0])", K::wrong_length, "", "colour arrays have 3 or 4 components"},
        {"effects",
         &outcome_of<std::vector<Effect>, json_de_vec_effect_e>,
         R"([{"type": "layerBlur", "radius": 2}, {"type": "layerBlur", "radius": "4"}])", K::wrong_type, "[1].radius",
         "invalid type: string \"4\", expected f64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.what, c.input));
        auto r = c.read(json_normalize(json_parse(c.input)));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind) << codec_error_kind_name(r.error().kind);
        EXPECT_EQ(r.error().path, c.path);
        EXPECT_EQ(r.error().text, c.message);
    }
}

TEST(CodecError, TheWireNamesTheChangeThatHasNoText) {
    WireBytes out;
    Json deep = Json::array();
    // Each turn wraps the previous value in one more array, so the result is 601 arrays deep, past
    // the encoder's limit.
    for (int i = 0; i < 600; ++i) deep = Json::array({deep});
    ChangeCreate create;
    create.id = 2;
    // Both entries set the same property, so only the position in the path, props[1], tells which
    // one failed.
    create.props = {{NodeProp::name, Json("a")}, {NodeProp::name, Json::binary({1})}};
    // The first list starts with a delete that encodes without trouble, which shows that the index
    // is the change's place in the list. Binary values are used because JSON text has no form for
    // them.
    const struct {
        std::vector<ChangeOp> list;
        K kind;
        const char* path;
        const char* message;
    } cases[] = {
        {{ChangeDelete{5}, ChangeSet{1, NodeProp::name, Json::binary({1, 2})}}, K::bad_value, "[1].value",
         "the value has no JSON text"},
        {{ChangeSet{1, NodeProp::name, deep}}, K::too_deep, "[0].value", "recursion limit exceeded"},
        {{create}, K::bad_value, "[0].props[1]", "the value has no JSON text"},
    };
    for (const auto& c : cases) {
        auto r = wire_encode_change_list_e(out, c.list);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind) << codec_error_kind_name(r.error().kind);
        EXPECT_EQ(r.error().path, c.path);
        EXPECT_EQ(r.error().text, c.message);
    }
}

TEST(CodecError, PathsJoinFromTheInside) {
    CodecError e = codec_missing_field("x");
    EXPECT_EQ(e.kind, K::missing_field);
    // Each call puts its part in front, so the calls go from the innermost value outwards: x,
    // [2].x, leaves[2].x, [0].leaves[2].x. The returned value is dropped, so the test relies on e
    // being changed in place.
    std::move(e).within("x");
    std::move(e).at_index(2);
    std::move(e).within("leaves");
    std::move(e).at_index(0);
    EXPECT_EQ(e.path, "[0].leaves[2].x");
    // Formatting and streaming print the message alone; code that wants the path must print it
    // itself.
    EXPECT_EQ(fmt::format("{}", e), "missing field `x`");
    std::ostringstream streamed;
    streamed << e;
    EXPECT_EQ(streamed.str(), "missing field `x`");
}

}  // namespace
}  // namespace zelto
