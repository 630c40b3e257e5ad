// Effects, layout grids and style definitions of REST files.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "rest_support.hpp"
#include "rest/rest_effects.hpp"

namespace zelto {
namespace {

using namespace rest_test;

// Checks how effects, layout grids and style definitions are read, above all with missing,
// out-of-range or unknown values. The effect and grid readers are called directly on a small JSON
// object, while style definitions go through a whole file import. Bad entries are dropped from the
// result, so the indexes checked are positions among the kept entries, not in the input.
TEST(RestEffects, KindsDefaultsAndUnsupportedTypes) {
    RestImport im;
    auto effects = rest_read_effects(im, flat(Json::parse(R"({"effects":[
        {"type":"DROP_SHADOW","radius":-3,"offset":{"x":2},"blendMode":"PASS_THROUGH","visible":false},
        {"type":"LAYER_BLUR","radius":50000},
        {"type":"NOISE","noiseSizeVector":{"x":2,"y":3},"noiseType":"DUOTONE"},
        {"type":"TEXTURE","noiseSizeVector":{"x":2,"y":2}},
        {"type":"GLASS","depth":0},
        {"type":"SPARKLE"}, {"radius":3}, 4]})")));
    // Eight entries go in and five remain. SPARKLE is dropped with a warning; the object without a
    // type and the bare number go silently.
    ASSERT_EQ(effects.size(), 5u);
    const auto& drop = std::get<DropShadow>(effects[0].kind);
    EXPECT_EQ(drop.radius, 0);
    // An offset without y is replaced as a whole, so x = 2 is not kept on its own.
    EXPECT_EQ(drop.offset, (Point{0, 0}));
    EXPECT_EQ(drop.color, (Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(drop.blend, BlendMode::normal);
    EXPECT_FALSE(effects[0].visible);
    // Radii are held to a range: 50000 comes down to 10000, and the -3 above went up to 0.
    EXPECT_EQ(std::get<LayerBlur>(effects[1].kind).radius, 10000);
    const auto& noise = std::get<Noise>(effects[2].kind);
    EXPECT_EQ(noise.mode, NoiseMode::duo);
    EXPECT_EQ(noise.size, 2);
    EXPECT_EQ(noise.size_y, 3);
    // size_y is set only where it differs from the x size: the noise with 2 and 3 has it, this
    // texture with 2 and 2 does not.
    EXPECT_FALSE(std::get<Texture>(effects[3].kind).size_y);
    EXPECT_EQ(std::get<Glass>(effects[4].kind).depth, 1);
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"SPARKLE effects are not supported and were skipped"});
}

TEST(RestEffects, LayoutGrids) {
    auto grids = rest_read_layout_grids(flat(Json::parse(R"({"layoutGrids":[
        {"pattern":"ROWS","count":2000,"alignment":"CENTER"},{"pattern":"GRID"},{"pattern":"DOTS"},
        {"pattern":"COLUMNS","count":12.5,"sectionSize":-1}]})")));
    // DOTS is no known pattern and is left out, so index 2 is the COLUMNS entry.
    ASSERT_EQ(grids.size(), 3u);
    // A count of 2000 becomes 0 instead of being cut to a maximum, whereas 12.5 below is truncated
    // to 12.
    EXPECT_EQ(grids[0].count, 0u);
    EXPECT_EQ(grids[0].size, 0);
    EXPECT_EQ(grids[0].color, (Color{0, 0.4f, 1, 0.1f}));
    EXPECT_EQ(grids[0].align, GridAlign::center);
    EXPECT_EQ(grids[1].size, 10);
    EXPECT_EQ(grids[2].count, 12u);
    EXPECT_EQ(grids[2].size, 0);
}

TEST(RestEffects, StyleDefinitionsBecomeLocalStyles) {
    Json root = one_page(Json::array());
    Json defs = Json::array();
    defs.push_back(Json::parse(R"({"id":"S:1","styleType":"FILL","node":{"fills":[{"type":"SOLID"}]}})"));
    defs.push_back(Json::parse(R"({"id":"S:1","styleType":"EFFECT","name":"again","node":{}})"));
    defs.push_back(Json::parse(R"({"id":"S:2","styleType":"STROKE","node":{}})"));
    defs.push_back(Json::parse(R"({"id":"S:3","styleType":"TEXT","name":"Body","description":"d","node":{"style":{"fontSize":20}}})"));
    defs.push_back(Json::parse(R"({"id":"","styleType":"GRID","node":{}})"));
    for (int i = 0; i < 300; ++i) defs.push_back(Json{{"id", fmt::format("G:{}", i)}, {"styleType", "GRID"}, {"node", Json::object()}});
    root["styleDefinitions"] = defs;
    auto r = import_ok(root);
    const auto& styles = *r.document.styles;
    // Two of the five handwritten definitions make styles. The 251 grids show that reading stops
    // after 256 entries, rejected ones included: 5 + 251 = 256.
    ASSERT_EQ(styles.size(), 2u + 251u);
    EXPECT_EQ(styles[0].name, "Style S:1");
    // The second definition with id S:1 is an EFFECT; the first one wins, so this is still a paint
    // style.
    EXPECT_EQ(std::get<StylePaint>(styles[0].kind).paints.size(), 1u);
    EXPECT_EQ(styles[1].name, "Body");
    EXPECT_EQ(styles[1].description, "d");
    EXPECT_EQ(std::get<StyleText>(styles[1].kind).style.font_size, 20);
}

}  // namespace
}  // namespace zelto
