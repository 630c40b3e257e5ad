// A file read from text keeps its layer arrays as text and reads them layer by layer: the document
// must come out as the same file read whole into one tree gives it.
#include <gtest/gtest.h>

#include <string>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/format/rest/rest_import.hpp"

#include "rest_support.hpp"

namespace zelto {
namespace {

using rest_test::no_images;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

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

}  // namespace
}  // namespace zelto
