// A file read from text keeps its layer arrays as text and reads them layer by layer: the document
// must come out as the same file read whole into one tree gives it.
#include <gtest/gtest.h>

#include <string>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/format/flat_value.hpp"
#include "zelto/format/native_file.hpp"
#include "rest/rest_children.hpp"
#include "zelto/format/rest/rest_import.hpp"

#include "rest_support.hpp"

namespace zelto {
namespace {

using rest_test::bytes_of;
using rest_test::no_images;

std::string saved(const Document& d) {
    auto bytes = file_save_native(d, std::nullopt, {}, {});
    if (!bytes) throw std::runtime_error(bytes.error().text);
    return std::string(bytes->begin(), bytes->end());
}

// Frames nested `levels` deep below one top-level frame, each holding an instance that points back at
// the component and a link to the next frame.
Json nested_frames(int levels) {
    Json inner = Json::array();
    for (int i = levels; i > 0; --i) {
        const std::string id = "f" + std::to_string(i);
        Json frame = {{"id", id}, {"type", "FRAME"}, {"name", "Level " + std::to_string(i)},
                      {"relativeTransform", {{1, 0, i}, {0, 1, 2 * i}}}, {"size", {{"x", 100 - i}, {"y", 50}}},
                      {"transitionNodeID", "f" + std::to_string(i + 1)}, {"overlayPositionType", "CENTER"},
                      {"children", inner}};
        frame["children"].push_back({{"id", "i" + std::to_string(i)}, {"type", "INSTANCE"}, {"componentId", "c"},
                                     {"componentProperties", {{"Label#1:0", {{"type", "TEXT"}, {"value", id}}}}},
                                     {"relativeTransform", {{1, 0, 0}, {0, 1, 0}}}, {"size", {{"x", 10}, {"y", 10}}}});
        inner = Json::array({frame});
    }
    return inner;
}

Json sample_file() {
    Json component = Json::parse(R"({"id":"c","type":"COMPONENT","name":"Button","relativeTransform":[[1,0,0],[0,1,0]],
        "size":{"x":80,"y":32},"componentPropertyDefinitions":{"Label#1:0":{"type":"TEXT","defaultValue":"Go"}},
        "children":[{"id":"t","type":"TEXT","characters":"Go","style":{"fontFamily":"Inter","fontSize":12},
                     "relativeTransform":[[1,0,4],[0,1,4]],"size":{"x":20,"y":14},
                     "componentPropertyReferences":{"characters":"Label#1:0"}}]})");
    Json first = Json::array({component});
    for (const Json& f : nested_frames(7)) first.push_back(f);
    Json second = Json::parse(R"([{"id":"g","type":"GROUP","children":[
        {"id":"r1","type":"RECTANGLE","relativeTransform":[[1,0,5],[0,1,5]],"size":{"x":3,"y":3},
         "fills":[{"type":"SOLID","color":{"r":1,"g":0,"b":0,"a":0.5}}]},
        {"id":"r1","type":"ELLIPSE","relativeTransform":[[1,0,9],[0,1,9]],"size":{"x":4,"y":4}}]},
        {"type":"WIDGET"}, 7])");
    return Json{{"name", "Nested"},
                {"document", {{"type", "DOCUMENT"},
                              {"children", Json::array({Json{{"type", "CANVAS"}, {"name", "One"}, {"children", first}},
                                                        Json{{"type", "FRAME"}},
                                                        Json{{"type", "CANVAS"}, {"name", "Two"}, {"children", second}}})}}}};
}

TEST(RestTextRead, LayersReadOneAtATimeGiveTheDocumentOfTheWholeTree) {
    const Json nodes_shape = {{"nodes", {{"1:1", {{"document", nested_frames(6)[0]}}}, {"2:2", {{"document", {{"type", "FRAME"}}}}}}}};
    for (const Json& file : {sample_file(), nodes_shape}) {
        const std::string text = file.dump();
        auto from_text = import_rest_file(bytes_of(text), nullptr, no_images());
        ASSERT_TRUE(from_text.has_value()) << from_text.error();
        ASSERT_TRUE(from_text->has_value());
        auto whole = rest_test::import_json(codec_parse_json_nested(text, kRestJsonMaxNesting).value());
        ASSERT_TRUE(whole.has_value()) << whole.error();
        EXPECT_EQ((*from_text)->warnings, whole->warnings);
        EXPECT_FALSE(whole->warnings.empty());
        EXPECT_EQ(saved((*from_text)->document), saved(whole->document));
        EXPECT_GE((*from_text)->document.nodes.size(), 14u);
    }
}

TEST(RestTextRead, TheDeferringReadKeepsElementTextsAndChecksThemInFull) {
    std::vector<std::string_view> parts;
    auto v = codec_parse_json_deferring(R"({"a":{"children":[ {"x":[1]} , 2,"s"]},"children":3,"b":[{"children":[]}]})",
                                        8, "children", parts);
    ASSERT_TRUE(v.has_value()) << v.error().text;
    EXPECT_EQ((*v)["a"]["children"], Json::parse("[0,1,2]"));
    EXPECT_EQ(parts, (std::vector<std::string_view>{R"({"x":[1]})", "2", R"("s")"}));
    EXPECT_EQ((*v)["children"], 3);
    EXPECT_EQ((*v)["b"][0]["children"], Json::array());
    // Faults inside a deferred element are found by the first read, with the place a whole read gives.
    for (const char* bad : {R"({"children":[{"x":tru}]})", R"({"children":[[[[[[[[[1]]]]]]]]]})", R"({"children":[1,]})"}) {
        std::vector<std::string_view> p;
        auto deferred = codec_parse_json_deferring(bad, 8, "children", p);
        auto whole = codec_parse_json_nested(bad, 8);
        ASSERT_FALSE(deferred.has_value()) << bad;
        ASSERT_FALSE(whole.has_value()) << bad;
        EXPECT_EQ(deferred.error().text, whole.error().text) << bad;
        EXPECT_EQ(deferred.error().kind, whole.error().kind) << bad;
    }
}

// An object of `n` members "k0".."k{n-1}" whose values are their numbers, then the given members.
std::string wide_object(int n, const std::string& tail) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + tail + "}";
}

// The flat read gives the value tree the text reader gives, numbers of the same kinds and the last of
// repeated keys, in small objects and in ones large enough to find keys through an index.
TEST(RestTextRead, TheFlatReadGivesTheReadersTree) {
    const std::string cases[] = {
        "null", "true", "0", "-0", "-0.0", "18446744073709551615", "-9223372036854775808", "1.5e300", "1.0",
        R"("t\u00e4\n\"\\\ud83d\ude00")", "[]", "{}", R"([1,[2,[3,{}]],{"a":[]}])",
        R"({"b":1,"a":{"x":[true,false,null]},"":"empty key"})",
        R"({"a":1,"b":2,"a":{"again":true}})",
        R"({"a":{"k":1},"a":[1,2]})",
        wide_object(40, R"(,"k3":"late","k0":[0],"k39":{"x":1})"),
        wide_object(16, R"(,"k15":"at the edge","k0":"first")"),
        wide_object(17, R"(,"k16":"just past","k2":null)"),
        " \n {\"blanks\" : [ 1 , 2 ] } \t",
    };
    for (const std::string& text : cases) {
        auto want = codec_parse_json_nested(text, kRestJsonMaxNesting);
        ASSERT_TRUE(want.has_value()) << text;
        FlatJson tree;
        auto got = rest_read_json_text(tree, text, kRestJsonMaxNesting);
        ASSERT_TRUE(got.has_value()) << text << ": " << got.error().text;
        EXPECT_TRUE(json_strict_eq(tree.to_json(*got), *want)) << text << "\n" << tree.to_json(*got).dump();
    }
    // A repeated key of a large object leaves one member in its first place.
    FlatJson tree;
    const FlatValue wide(tree, rest_read_json_text(tree, wide_object(40, R"(,"k3":"late")"), 8).value());
    EXPECT_EQ(wide.size(), 40u);
    EXPECT_EQ(wide[3].text(), "late");
    EXPECT_EQ(wide.find("k3").text(), "late");
}

// Faults give the text reader's errors and kinds, at the same places; nesting is limited as there.
TEST(RestTextRead, TheFlatReadFailsAsTheReaderDoes) {
    const std::string cases[] = {
        "", "{", R"({"a":})", R"({"a":1,})", "[1,]", R"({"a" 1})", "tru", R"("\x")", "\"a\nb\"", "01",
        "1e999", R"({"a":1}x)", R"({1:2})", R"(["\ud800"])", "[[[[[[[[1]]]]]]]]", "[[[[[[[1]]]]]]]",
        R"({"children":[{"x":tru}]})", R"({"children":[[[[[[[[[1]]]]]]]]]})", R"({"children":[1,]})",
    };
    for (const std::string& text : cases) {
        auto want = codec_parse_json_nested(text, 7);
        FlatJson tree;
        std::vector<std::string_view> parts;
        auto got = rest_read_json_text(tree, text, 7);
        auto deferred = rest_read_json_text(tree, text, 7, "children", &parts);
        ASSERT_EQ(got.has_value(), want.has_value()) << text;
        ASSERT_EQ(deferred.has_value(), want.has_value()) << text;
        if (want) continue;
        EXPECT_EQ(got.error().text, want.error().text) << text;
        EXPECT_EQ(got.error().kind, want.error().kind) << text;
        EXPECT_EQ(deferred.error().text, want.error().text) << text;
        EXPECT_EQ(deferred.error().kind, want.error().kind) << text;
    }
}

// Arrays under the deferred key keep their elements as texts, as the text reader's deferring read
// keeps them.
TEST(RestTextRead, TheFlatReadDefersTheNamedArrays) {
    const std::string text = R"({"a":{"children":[ {"x":[1]} , 2,"s"]},"children":3,"b":[{"children":[]}]})";
    std::vector<std::string_view> want_parts, parts;
    auto want = codec_parse_json_deferring(text, 8, "children", want_parts);
    ASSERT_TRUE(want.has_value());
    FlatJson tree;
    auto got = rest_read_json_text(tree, text, 8, "children", &parts);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    EXPECT_TRUE(json_strict_eq(tree.to_json(*got), *want)) << tree.to_json(*got).dump();
    EXPECT_EQ(parts, want_parts);
}

// A text-table of text styles with more entries than are walked: every override finds its entry,
// from text as from the tree.
TEST(RestTextRead, LargeOverrideTablesResolveEveryId) {
    Json table = Json::object();
    for (int i = 1; i <= 40; ++i) table[std::to_string(i)] = {{"fontSize", 10 + i}};
    Json ids = Json::array();
    std::string chars;
    for (int i = 1; i <= 40; ++i) {
        ids.push_back(i);
        chars += 'a';
    }
    ids.push_back(99);  // no entry
    chars += 'b';
    const Json file = {{"document", {{"type", "DOCUMENT"}, {"children", Json::array({{{"type", "CANVAS"},
        {"children", Json::array({{{"type", "TEXT"}, {"characters", chars}, {"style", {{"fontSize", 8}}},
                                   {"characterStyleOverrides", ids}, {"styleOverrideTable", table},
                                   {"relativeTransform", {{1, 0, 0}, {0, 1, 0}}}, {"size", {{"x", 10}, {"y", 10}}}}})}}})}}}};
    const std::string text = file.dump();
    auto from_text = import_rest_file(bytes_of(text), nullptr, no_images());
    ASSERT_TRUE(from_text.has_value() && from_text->has_value());
    auto whole = rest_test::import_json(file);
    ASSERT_TRUE(whole.has_value());
    for (const Document* d : {&(*from_text)->document, &whole->document}) {
        const Node* page = doc_node(*d, d->pages.front());
        const auto* t = doc_node(*d, page->children.at(0))->as<TextData>();
        ASSERT_TRUE(t);
        ASSERT_EQ(t->runs.size(), 40u);
        EXPECT_EQ(t->runs[0].style.font_size, 11);
        EXPECT_EQ(t->runs[39].style.font_size, 50);
        EXPECT_EQ(t->runs[39].end, 40u);
    }
    EXPECT_EQ((*from_text)->warnings, whole->warnings);
    EXPECT_EQ(whole->warnings, std::vector<std::string>{"text style overrides refer to missing table entries"});
}

}  // namespace
}  // namespace zelto
