// JSON text with positions and a nesting limit; library manifests; style and variable writers.
#include <gtest/gtest.h>

#include "normalized_json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/style_codec.hpp"

namespace zelto {
namespace {

using test::J;

TEST(CodecJsonText, ValuesAndNumberKinds) {
    // The input has spaces around it, an escaped accent and a surrogate pair that must join into
    // one character. A number with a fraction or an exponent becomes a float even when it is
    // whole: 1e2 reads as 100.0.
    auto v = codec_parse_json(R"( {"a": [1, -2, 2.0, 1e2, "\u00e9\ud83d\ude00", true, null], "b": {}} )");
    ASSERT_TRUE(v) << v.error();
    EXPECT_TRUE(json_strict_eq(*v, J(R"({"a": [1, -2, 2.0, 100.0, "é😀", true, null], "b": {}})")));
    EXPECT_TRUE((*v)["a"][0].is_number_unsigned());
    EXPECT_TRUE((*v)["a"][1].is_number_integer() && !(*v)["a"][1].is_number_unsigned());
    EXPECT_TRUE((*v)["a"][2].is_number_float());
    // 18446744073709551615 is the largest 64-bit unsigned value. One more no longer fits, so it
    // turns into a float instead of failing.
    EXPECT_TRUE(codec_parse_json("18446744073709551615")->is_number_unsigned());
    EXPECT_TRUE(codec_parse_json("18446744073709551616")->is_number_float());
    // A number too small for a double quietly becomes 0.0, while one too large, such as 1e999 in
    // the next test, is an error.
    EXPECT_EQ(codec_parse_json("1e-400")->get<double>(), 0.0);
}

TEST(CodecJsonText, ErrorsCarryPositions) {
    struct Case {
        const char* text;
        const char* want;
    };
    // Columns count from 1 and start again after a newline. In {"a" 1} the sixth character is the
    // 1 found where a colon was due, hence column 6. When the text ends early, the column is that
    // of the last character read, which is 0 for empty text.
    for (auto [text, want] : std::to_array<Case>({
             {"", "EOF while parsing a value at line 1 column 0"},
             {"[1, 2", "EOF while parsing a list at line 1 column 5"},
             {"{\"a\" 1}", "expected `:` at line 1 column 6"},
             {"[1]\n x", "trailing characters at line 2 column 2"},
             {"[1,]", "trailing comma at line 1 column 4"},
             {"{1: 2}", "key must be a string at line 1 column 2"},
             {"1e999", "number out of range at line 1 column 5"},
             {"\"a\\qb\"", "invalid escape at line 1 column 4"},
             {"nul", "EOF while parsing a value at line 1 column 3"},
             {"nux", "expected ident at line 1 column 3"},
             {"+1", "expected value at line 1 column 1"},
             {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
         })) {
        auto r = codec_parse_json(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().text, want) << text;
        // Checking without building refuses the same text with the same words.
        auto c = codec_check_json(text);
        ASSERT_FALSE(c) << text;
        EXPECT_EQ(c.error().text, want) << text;
    }
    // 127 nested arrays are accepted and the 128th bracket is refused, so a run of 100000 brackets
    // stops at column 128 instead of recursing to its full depth. Parsing and checking must share
    // this limit.
    std::string deep(100000, '[');
    EXPECT_EQ(codec_parse_json(deep).error().text, "recursion limit exceeded at line 1 column 128");
    EXPECT_EQ(codec_check_json(deep).error().text, "recursion limit exceeded at line 1 column 128");
    EXPECT_TRUE(codec_parse_json(std::string(127, '[') + std::string(127, ']')));
    // Passing true refuses a repeated key, at the closing quote of its second appearance, column
    // 12. Without it the last value wins, so `a` is 2.
    EXPECT_EQ(codec_parse_json(R"({"a": 1, "a": 2})", true).error().text, "duplicate field `a` at line 1 column 12");
    EXPECT_EQ((*codec_parse_json(R"({"a": 1, "a": 2})"))["a"], 2);
}

TEST(CodecJsonText, CheckingShowsTheTopLevelMembersRaw) {
    std::vector<std::pair<std::string, std::string>> seen;
    // The callback copies both views into strings, so what is kept doesn't depend on how long the
    // views stay valid.
    auto keep = [&](std::string_view k, std::string_view raw) { seen.emplace_back(k, raw); };
    ASSERT_TRUE(codec_check_json(R"( {"\u0069d" : 7 , "p": {"a": [1, "x"]}, "s": "t\"u", "id": null} )", keep));
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"id", "7"}, {"p", R"({"a": [1, "x"]})"}, {"s", R"("t\"u")"}, {"id", "null"}}));
    // Nested members and values that are not objects show nothing.
    seen.clear();
    ASSERT_TRUE(codec_check_json(R"([{"a": 1}])", keep));
    ASSERT_TRUE(codec_check_json("3", keep));
    EXPECT_TRUE(seen.empty());
    // A later error still fails the whole text.
    EXPECT_EQ(codec_check_json(R"({"a": 1, "b": 1e400})", keep).error().text, "number out of range at line 1 column 20");
}

TEST(CodecLibrary, ManifestRecords) {
    // A record may be an object or an array of values in field order. [13, "Button", true] stops
    // after three of five fields and the rest take defaults. Unknown keys are skipped together
    // with whatever they contain.
    auto m = json_de_library_manifest_e(R"({"id": "L", "version": 3, "components": [{"id": 12}, [13, "Button", true]],
        "styles": [{}, []], "variables": [{"id": "VariableID:1", "collection": "C"}], "collections": [["C", "Colours", 2]],
        "unknown": {"x": [1, 2]}})");
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->components[0], (LibraryAsset{12, "", false, 0, false}));
    EXPECT_EQ(m->components[1], (LibraryAsset{13, "Button", true, 0, false}));
    EXPECT_EQ(m->styles[1], LibraryStyle{});
    EXPECT_EQ(m->collections[0], (LibraryCollection{"C", "Colours", 2, false}));
    auto back = json_de_library_manifest_value_e(json_ser_library_manifest_e(*m));
    EXPECT_EQ(*back, *m);
    // A component must have an id, so both {} and [] fail, with different messages. For styles the
    // same two forms are accepted and give a default record.
    EXPECT_EQ(json_de_library_asset_e(J("{}")).error().text, "missing field `id`");
    EXPECT_EQ(json_de_library_asset_e(J("[]")).error().text, "invalid length 0, expected struct LibraryAsset with 5 elements");
    EXPECT_EQ(json_de_library_asset_e(J(R"({"id": 1, "version": -1})")).error().text, "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(json_de_library_asset_e(J(R"({"id": 1, "version": 1.5})")).error().text,
              "invalid type: floating point `1.5`, expected u64");
    // Repeated keys are caught while the text is being read, which is also why the error carries a
    // position. The errors above come from values that were already parsed and have none.
    EXPECT_EQ(json_de_library_manifest_e(R"({"components": [{"id": 1, "id": 2}]})").error().text,
              "duplicate field `id` at line 1 column 30");
}

// The manifest's four lists read from text: defaults, positional records and their refusals.
TEST(CodecLibrary, ManifestListsFromText) {
    // `Id` differs from `id` in case, so it counts as an unknown key: it neither replaces the 7
    // nor is refused as a duplicate. The collections list may be missing altogether.
    auto m = json_de_library_manifest_e(R"({"components": [{"id": 7, "Id": 9}], "styles": [{}, [], ["S:1", "Brand"]],
        "variables": [["VariableID:1", "V", "C:1", "COLOR", 4, true]]})");
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->components, (std::vector<LibraryAsset>{{7, "", false, 0, false}}));
    EXPECT_EQ(m->styles, (std::vector<LibraryStyle>{{}, {}, {"S:1", "Brand", "", 0, false}}));
    EXPECT_EQ(m->variables, (std::vector<LibraryVariable>{{"VariableID:1", "V", "C:1", "COLOR", 4, true}}));
    struct Case {
        const char* text;
        const char* want;
    };
    for (auto [text, want] : std::to_array<Case>({
             {R"({"components": [{}]})", "missing field `id`"},
             {R"({"components": [[]]})", "invalid length 0, expected struct LibraryAsset with 5 elements"},
             {R"({"components": [{"id": 1, "id": 2}]})", "duplicate field `id`"},
             {R"({"components": null})", "invalid type: null, expected a sequence"},
             {R"({"components": [3]})", "invalid type: integer `3`, expected struct LibraryAsset"},
             {R"({"styles": [{"name": null}]})", "invalid type: null, expected a string"},
             {R"({"collections": [{"published": null}]})", "invalid type: null, expected a boolean"},
             {R"({"components": [{"id": 1, "version": 2.0}]})", "invalid type: floating point `2.0`, expected u64"},
             {R"({"variables": [["a", "b", "c", "d", 1, true, "x"]]})", "trailing characters"},
             {R"({"components": [{"id": 1},]})", "trailing comma"},
         })) {
        auto r = json_de_library_manifest_e(text);
        ASSERT_FALSE(r) << text;
        // Only the start is compared, because errors from text may go on to give a position, which
        // this table leaves out.
        EXPECT_TRUE(r.error().text.starts_with(want)) << text << " -> " << r.error();
    }
}

TEST(CodecStyles, WrittenForms) {
    // The empty description is still written as "", but the empty set of bindings gives no `bound`
    // key.
    Style paint{"S:1", "Brand", "", StylePaint{{doc_solid_paint(Color{1, 0, 0, 1})}}, {}};
    Json p = json_ser_style_e(paint);
    EXPECT_EQ(p["type"], "paint");
    EXPECT_EQ(p["description"], "");
    EXPECT_FALSE(p.contains("bound"));
    EXPECT_EQ(p["paints"].size(), 1u);
    Style text{"S:2", "Body", "d", StyleText{}, {{"fontSize", "VariableID:1"}}};
    Json t = json_ser_style_e(text);
    EXPECT_TRUE(t["style"].is_object());
    EXPECT_EQ(t["bound"].size(), 1u);
    StyleRefs refs;
    refs.fill = "S:1";
    // All five references are written each time, with null for those not set.
    EXPECT_TRUE(json_strict_eq(json_ser_style_refs_e(refs),
                               J(R"({"fill": "S:1", "stroke": null, "effect": null, "grid": null, "text": null})")));
    EXPECT_TRUE(json_strict_eq(json_ser_variables_e(Variables{}), J(R"({"collections": [], "variables": []})")));
    Variable v;
    v.id = "VariableID:1";
    v.values["C:1/mode1"] = VariableAlias{"VariableID:2"};
    // An empty scopes list is set on purpose and must be written as [], while the members left
    // unset below get no key.
    v.scopes = std::vector<std::string>{};
    Json vj = json_ser_variable_e(v);
    EXPECT_TRUE(json_strict_eq(vj["scopes"], Json::array()));
    EXPECT_FALSE(vj.contains("hiddenFromPublishing") || vj.contains("extends") || vj.contains("overrides"));
    EXPECT_TRUE(json_strict_eq(vj["values"]["C:1/mode1"], J(R"({"type": "alias", "value": "VariableID:2"})")));
    EXPECT_FALSE(json_ser_collection_e(Collection{"C:1", "Theme", {}, std::nullopt}).contains("extends"));
}

}  // namespace
}  // namespace zelto
