// Variable bindings of layers: keys per property, paints and stops, effects and grids, text
// style, group collapse, checks against the layer and the variables, and styles taking them over.
#include <gtest/gtest.h>

#include "rest_support.hpp"
#include "rest/rest_bindings.hpp"

namespace zelto {
namespace {

using namespace rest_test;

constexpr const char* kVariables = R"({"variableCollections":{"c":{"modes":[{"modeId":"m"}]}},"variables":{
    "n":{"resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m":1}},
    "n2":{"resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m":2}},
    "col":{"resolvedType":"COLOR","variableCollectionId":"c","valuesByMode":{"m":{"r":1,"g":0,"b":0}}},
    "b":{"resolvedType":"BOOLEAN","variableCollectionId":"c","valuesByMode":{"m":true}},
    "s":{"resolvedType":"STRING","variableCollectionId":"c","valuesByMode":{"m":"x"}}}})";

struct Bound {
    TextMap bound;
    std::vector<std::string> warnings;
};

Bound bind(const char* node, bool with_variables = true) {
    Json layer = Json::parse(node);
    layer["relativeTransform"] = Json::parse("[[1,0,0],[0,1,0]]");
    Json root = one_page(Json::array({layer}));
    if (with_variables) root["meta"] = Json::parse(kVariables);
    auto r = import_ok(root);
    return {top(r)->bound(), r.warnings};
}

constexpr const char* kSolid = R"({"type":"SOLID","color":{"r":0,"g":0,"b":0}})";

std::string with_solid(std::string text) {
    for (std::size_t at; (at = text.find("SOLID_PAINT")) != std::string::npos;) text.replace(at, 11, kSolid);
    return text;
}

TEST(RestBindings, NodeLevelKeys) {
    struct Case {
        std::string node;
        TextMap want;
        std::vector<std::string> warnings;
    } cases[] = {
        {R"({"type":"RECTANGLE","boundVariables":{"size":{"x":{"type":"VARIABLE_ALIAS","id":"n"},"y":3}}})", {{"width", "n"}}, {}},
        {with_solid(R"({"type":"RECTANGLE","fills":[SOLID_PAINT],"boundVariables":{"fills":[{"type":"VARIABLE_ALIAS","id":"col"}]}})"),
         {{"fill", "col"}}, {}},
        {with_solid(R"({"type":"RECTANGLE","fills":[SOLID_PAINT,SOLID_PAINT],"boundVariables":{"fills":[{"type":"VARIABLE_ALIAS","id":"col"}]}})"),
         {}, {"variables bound to `fills` are not supported and were skipped"}},
        {R"({"type":"RECTANGLE","boundVariables":{"rectangleCornerRadii":{
            "RECTANGLE_TOP_LEFT_CORNER_RADIUS":{"type":"VARIABLE_ALIAS","id":"n"},"RECTANGLE_TOP_RIGHT_CORNER_RADIUS":{"type":"VARIABLE_ALIAS","id":"n"},
            "RECTANGLE_BOTTOM_LEFT_CORNER_RADIUS":{"type":"VARIABLE_ALIAS","id":"n"},"RECTANGLE_BOTTOM_RIGHT_CORNER_RADIUS":{"type":"VARIABLE_ALIAS","id":"n"}}}})",
         {{"cornerRadius", "n"}}, {}},
        {R"({"type":"RECTANGLE","boundVariables":{"topLeftRadius":{"type":"VARIABLE_ALIAS","id":"n"},
            "topRightRadius":{"type":"VARIABLE_ALIAS","id":"n"},"bottomLeftRadius":{"type":"VARIABLE_ALIAS","id":"n"}}})",
         {{"topLeftRadius", "n"}, {"topRightRadius", "n"}, {"bottomLeftRadius", "n"}}, {}},
        {R"({"type":"FRAME","layoutMode":"HORIZONTAL","boundVariables":{"paddingLeft":{"type":"VARIABLE_ALIAS","id":"n"},
            "paddingRight":{"type":"VARIABLE_ALIAS","id":"n"},"paddingTop":{"type":"VARIABLE_ALIAS","id":"n"},
            "paddingBottom":{"type":"VARIABLE_ALIAS","id":"n2"},"itemSpacing":{"type":"VARIABLE_ALIAS","id":"n"}}})",
         {{"paddingHorizontal", "n"}, {"paddingTop", "n"}, {"paddingBottom", "n2"}, {"gap", "n"}}, {}},
        {R"({"type":"FRAME","boundVariables":{"paddingLeft":{"type":"VARIABLE_ALIAS","id":"n"}}})", {},
         {"variable bindings to properties the layer doesn't have were skipped"}},
        {R"({"type":"RECTANGLE","boundVariables":{"visible":{"type":"VARIABLE_ALIAS","id":"n"}}})", {},
         {"variable bindings whose variable type doesn't fit the property were skipped"}},
        {R"({"type":"RECTANGLE","boundVariables":{"opacity":{"type":"VARIABLE_ALIAS","id":"lib"}}})", {},
         {"variable bindings to variables that aren't in the variables JSON (library variables) were skipped"}},
        {R"({"type":"RECTANGLE","boundVariables":{"effects":[],"layoutGrids":[],"zzz":1}})", {},
         {"variables bound to `effects` are not supported and were skipped",
          "variables bound to `layoutGrids` are not supported and were skipped",
          "variables bound to `zzz` are not supported and were skipped"}},
        {R"({"type":"TEXT","characters":"a","boundVariables":{"fontSize":[{"type":"VARIABLE_ALIAS","id":"n"},{"type":"VARIABLE_ALIAS","id":"n2"}],
            "fontFamily":[{"type":"VARIABLE_ALIAS","id":"s"},{"type":"VARIABLE_ALIAS","id":"s"}],"lineHeight":[]}})",
         {{"fontFamily", "s"}}, {"variables bound to `fontSize` are not supported and were skipped"}},
        {R"({"type":"TEXT","characters":"a","boundVariables":{"fontSize":{"type":"VARIABLE_ALIAS","id":"n"}},
            "style":{"boundVariables":{"fontSize":{"type":"VARIABLE_ALIAS","id":"n2"},"letterSpacing":{"type":"VARIABLE_ALIAS","id":"n2"},"textCase":{}}}})",
         {{"fontSize", "n"}, {"letterSpacing", "n2"}}, {"variables bound to `textCase` are not supported and were skipped"}},
        {R"({"type":"RECTANGLE","boundVariables":{"characters":{"type":"VARIABLE_ALIAS","id":"s"}}})", {},
         {"variable bindings to properties the layer doesn't have were skipped"}},
    };
    for (const Case& c : cases) {
        auto got = bind(c.node.c_str());
        EXPECT_EQ(got.bound, c.want) << c.node;
        EXPECT_EQ(got.warnings, c.warnings) << c.node;
    }
}

TEST(RestBindings, PaintsStopsEffectsAndGrids) {
    auto one = bind(with_solid(R"({"type":"RECTANGLE","fills":[{"type":"SOLID","color":{"r":0,"g":0,"b":0},
        "boundVariables":{"color":{"type":"VARIABLE_ALIAS","id":"col"}}}]})").c_str());
    EXPECT_EQ(one.bound, (TextMap{{"fill", "col"}}));
    auto two = bind(with_solid(R"({"type":"RECTANGLE","fills":[SOLID_PAINT,{"type":"SOLID","color":{"r":0,"g":0,"b":0},
        "boundVariables":{"color":{"type":"VARIABLE_ALIAS","id":"col"}}}]})").c_str());
    EXPECT_EQ(two.bound, (TextMap{{"fills/1/color", "col"}}));
    auto stops = bind(R"({"type":"RECTANGLE","fills":[{"type":"GRADIENT_LINEAR",
        "gradientHandlePositions":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}],"gradientStops":[
        {"position":0,"color":{"r":0,"g":0,"b":0,"a":1},"boundVariables":{"color":{"type":"VARIABLE_ALIAS","id":"col"}}},
        {"position":0.5,"color":{"r":0,"g":0,"b":0,"a":1}},
        {"position":1,"color":{"r":0,"g":0,"b":0,"a":1},"boundVariables":{"color":{"type":"VARIABLE_ALIAS","id":"col"}}}]}]})");
    EXPECT_EQ(stops.bound, (TextMap{{"fills/0/stops/0/color", "col"}, {"fills/0/stops/2/color", "col"}}));
    EXPECT_TRUE(stops.warnings.empty());
    auto effects = bind(R"({"type":"RECTANGLE","effects":[
        {"type":"LAYER_BLUR","radius":4,"boundVariables":{"radius":{"type":"VARIABLE_ALIAS","id":"n"},"showShadowBehindNode":{"type":"VARIABLE_ALIAS","id":"b"}}}],
        "layoutGrids":[{"pattern":"COLUMNS","count":3,"gutterSize":10,"boundVariables":{"gutterSize":{"type":"VARIABLE_ALIAS","id":"n2"}}}]})");
    EXPECT_EQ(effects.bound, (TextMap{{"effects/0/radius", "n"}}));
    EXPECT_EQ(effects.warnings, std::vector<std::string>{"variables bound to `effects` are not supported and were skipped"});
    // A rectangle has no grids: the counts differ, so its grid bindings are passed over silently.
    auto grids = bind(R"({"type":"FRAME","layoutGrids":[{"pattern":"COLUMNS","count":3,"gutterSize":10,
        "boundVariables":{"gutterSize":{"type":"VARIABLE_ALIAS","id":"n2"},"count":{"type":"VARIABLE_ALIAS","id":"n"}}}]})");
    EXPECT_EQ(grids.bound, (TextMap{{"layoutGrids/0/count", "n"}, {"layoutGrids/0/gutter", "n2"}}));
    auto mismatch = bind(R"({"type":"RECTANGLE","effects":[{"type":"LAYER_BLUR","radius":4},{"type":"LAYER_BLUR","radius":4},
        {"type":"UNKNOWN","boundVariables":{"radius":{"type":"VARIABLE_ALIAS","id":"n"}}}]})");
    EXPECT_TRUE(mismatch.bound.empty());
}

TEST(RestBindings, WithoutVariableDefinitionsEveryBindingIsCounted) {
    auto got = bind(R"({"type":"RECTANGLE","boundVariables":{"opacity":{"type":"VARIABLE_ALIAS","id":"n"},
        "size":{"x":{"type":"VARIABLE_ALIAS","id":"n"},"y":{"type":"VARIABLE_ALIAS","id":"n"}}}})", false);
    EXPECT_TRUE(got.bound.empty());
    EXPECT_EQ(got.warnings, std::vector<std::string>{
                                "variable bindings were skipped: the file JSON has no variable definitions (pass the local "
                                "variables JSON as `variables`, or embed its `meta` next to the file JSON) (\u00d73)"});
}

TEST(RestBindings, ExplicitModesJoinTheLayer) {
    Json root = one_page(Json::parse(R"([{"type":"FRAME","relativeTransform":[[1,0,0],[0,1,0]],"explicitVariableModes":{"c":"m","zz":"m"}}])"));
    root["meta"] = Json::parse(kVariables);
    auto r = import_ok(root);
    EXPECT_EQ(top(r)->var_modes(), (TextMap{{"c", "m"}}));
    EXPECT_EQ(r.warnings, std::vector<std::string>{"variable modes of collections that aren't in the variables JSON were skipped"});
}

TEST(RestBindings, StylePaths) {
    struct Case {
        const char* kind;
        const char* field;
        std::optional<std::string> want;
    } cases[] = {
        {"fill", "fill", "fills/0/color"},          {"fill", "fills/0", "fills/0/color"},
        {"fill", "fills/2/color", "fills/2/color"}, {"stroke", "stroke", "fills/0/color"},
        {"stroke", "strokes/1/color", "fills/1/color"}, {"stroke", "strokes/", std::nullopt},
        {"effect", "effects/0/radius", "effects/0/radius"}, {"grid", "layoutGrids/0/size", "layoutGrids/0/size"},
        {"text", "fontSize", "fontSize"},           {"text", "paragraphSpacing", std::nullopt},
        {"fill", "width", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rest_style_binding_path(c.kind, c.field), c.want) << c.kind << " " << c.field;
}

TEST(RestBindings, TheFirstUserOfAStyleHandsItsBindingsOver) {
    const char* bound_fill = R"({"type":"SOLID","color":{"r":0,"g":0,"b":0},"boundVariables":{"color":{"type":"VARIABLE_ALIAS","id":"%s"}}})";
    const auto rect = [&](const char* id, const char* variable) {
        char paint[256];
        std::snprintf(paint, sizeof paint, bound_fill, variable);
        Json j = Json::parse(std::string(R"({"type":"RECTANGLE","id":")") + id + R"(","styles":{"fill":"S:1"},"fills":[)" +
                             paint + "]}");
        j["relativeTransform"] = Json::parse("[[1,0,0],[0,1,0]]");
        return j;
    };
    Json root = one_page(Json::array({rect("1:1", "col"), rect("1:2", "col"), rect("1:3", "col2")}));
    Json vars = Json::parse(kVariables);
    vars["variables"]["col2"] = vars["variables"]["col"];
    root["meta"] = vars;
    root["styles"] = Json::parse(R"({"S:1":{"name":"Red","styleType":"FILL"}})");
    auto r = import_ok(root);
    const Style* style = doc_style_find(*r.document.styles, "S:1");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->bound, (TextMap{{"fills/0/color", "col"}}));
    EXPECT_TRUE(top(r, 0)->bound().empty());
    EXPECT_TRUE(top(r, 1)->bound().empty());
    EXPECT_EQ(top(r, 2)->bound(), (TextMap{{"fill", "col2"}}));
}

TEST(RestBindings, StyleDefinitionsKeepTheirOwnBindings) {
    Json root = one_page(Json::array());
    root["meta"] = Json::parse(kVariables);
    root["styleDefinitions"] = Json::parse(R"([{"id":"S:2","styleType":"FILL","node":{"fills":[{"type":"SOLID","color":{"r":0,"g":0,"b":0},
        "boundVariables":{"color":{"type":"VARIABLE_ALIAS","id":"col"}}}]}},
        {"id":"S:3","styleType":"TEXT","node":{"style":{"fontSize":12,"boundVariables":{"fontSize":{"type":"VARIABLE_ALIAS","id":"n"},
         "paragraphSpacing":{"type":"VARIABLE_ALIAS","id":"n"}}}}}])");
    auto r = import_ok(root);
    EXPECT_EQ(doc_style_find(*r.document.styles, "S:2")->bound, (TextMap{{"fills/0/color", "col"}}));
    EXPECT_EQ(doc_style_find(*r.document.styles, "S:3")->bound, (TextMap{{"fontSize", "n"}}));
}

}  // namespace
}  // namespace zelto
