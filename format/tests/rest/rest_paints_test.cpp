// Paints of REST nodes: solids, gradients, images with their keys, blend names.
#include <gtest/gtest.h>

#include "rest_support.hpp"
#include "rest/rest_paints.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {
namespace {

using rest_test::flat;

using rest_test::fresh_import;

// Reads paints out of JSON snippets and checks the model values they turn into. This helper reads
// a single paint and reports a failure without stopping, since a fatal GoogleTest assertion can't
// be used in a function that returns a value; the default Paint lets the caller go on. A
// RestImport is passed to the readers because they leave warnings and image entries in it, which
// some tests inspect after the reads.
Paint one(RestImport& im, const char* json) {
    auto p = rest_read_paint(im, flat(Json::parse(json)));
    EXPECT_TRUE(p.has_value()) << json;
    return p.value_or(Paint{});
}

TEST(RestPaints, SolidAlphaFoldsIntoTheOpacity) {
    RestImport im = fresh_import();
    Paint p = one(im, R"({"type":"SOLID","opacity":0.5,"color":{"r":1,"g":0,"b":0,"a":0.5},"blendMode":"MULTIPLY"})");
    EXPECT_EQ(std::get<SolidPaint>(p.kind).color, (Color{1, 0, 0, 1}));
    // Opacity 0.5 times color alpha 0.5 gives 0.25, and the color itself is left opaque.
    EXPECT_FLOAT_EQ(p.opacity, 0.25f);
    EXPECT_EQ(p.blend, BlendMode::multiply);
    // A solid without a color is opaque black, and PASS_THROUGH, which has no meaning for a single
    // paint, reads as normal. A hidden paint is still returned, with its flag off.
    Paint black = one(im, R"({"type":"SOLID","opacity":0.3,"blendMode":"PASS_THROUGH","visible":false})");
    EXPECT_EQ(std::get<SolidPaint>(black.kind).color, (Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(black.opacity, 0.3f);
    EXPECT_EQ(black.blend, BlendMode::normal);
    EXPECT_FALSE(black.visible);
}

TEST(RestPaints, ListsSkipWhatTheyCantUseAndLookAtThe256First) {
    RestImport im = fresh_import();
    // The first entry has no type and the next two have an unsupported one, so one paint is left.
    // strokes is an object instead of a list, which reads like a missing field: no list at all,
    // not an empty one.
    Json node = Json::parse(R"({"fills":[{"opacity":1},{"type":"VIDEO"},{"type":"VIDEO"},{"type":"SOLID"}],"strokes":{}})");
    auto fills = rest_read_paints(im, flat(node), "fills");
    ASSERT_TRUE(fills);
    EXPECT_EQ(fills->size(), 1u);
    EXPECT_FALSE(rest_read_paints(im, flat(node), "strokes"));
    EXPECT_FALSE(rest_read_paints(im, flat(node), "missing"));
    Json many = {{"fills", Json::array()}};
    for (int i = 0; i < 300; ++i) many["fills"].push_back(Json{{"type", "SOLID"}});
    EXPECT_EQ(rest_read_paints(im, flat(many), "fills")->size(), 256u);
    // The two VIDEO paints share one message with a count. Neither the entry without a type nor
    // the cut at 256 adds a message. Taking the messages uses up the warnings, so this comes last.
    EXPECT_EQ(std::move(im.warnings).into_messages(),
              std::vector<std::string>{"VIDEO paints are not supported and were skipped (\u00d72)"});
}

TEST(RestPaints, GradientHandlesAndStops) {
    RestImport im = fresh_import();
    auto g = std::get<Gradient>(one(im, R"({"type":"GRADIENT_LINEAR","gradientHandlePositions":[{"x":0,"y":0},{"x":1,"y":0}],
        "gradientStops":[{"position":0.8,"color":{"r":1,"g":1,"b":1,"a":0.3}},{"position":1.5,"color":{"r":0,"g":0,"b":0}}]})").kind);
    // With two handles the width handle is worked out: the line from (0, 0) to (1, 0), turned a
    // quarter, ends at (0, 1).
    EXPECT_EQ(g.width, (Point{0, 1}));
    ASSERT_EQ(g.stops.size(), 2u);
    EXPECT_FLOAT_EQ(g.stops[0].position, 0.8f);
    EXPECT_FLOAT_EQ(g.stops[0].color.a, 0.3f);
    EXPECT_FLOAT_EQ(g.stops[1].position, 1.0f);
    // The second handle has no y, so both handles are dropped for the default ones, and from is
    // (0.5, 0) instead of (0.2, 0.2). A lone stop gets a transparent second one, so the gradient
    // has two.
    auto d = std::get<Gradient>(one(im, R"({"type":"GRADIENT_LINEAR","gradientHandlePositions":[{"x":0.2,"y":0.2},{"x":5000}],
        "gradientStops":[{"color":{"r":1,"g":1,"b":1}}]})").kind);
    EXPECT_EQ(d.from, (Point{0.5, 0}));
    EXPECT_EQ(d.width, (Point{-0.5, 0}));
    ASSERT_EQ(d.stops.size(), 2u);
    EXPECT_EQ(d.stops[1].color, (Color{0, 0, 0, 0}));
    auto r = std::get<Gradient>(one(im, R"({"type":"GRADIENT_RADIAL","gradientHandlePositions":[{"x":5000,"y":0},{"x":0,"y":1},{"x":2,"y":3}]})").kind);
    // A coordinate of 5000 is clamped to 1000, and a third handle is used as the width as it
    // stands.
    EXPECT_EQ(r.from, (Point{1000, 0}));
    EXPECT_EQ(r.width, (Point{2, 3}));
}

TEST(RestPaints, ImagePlacementRotationScaleAndFilters) {
    RestImport im = fresh_import();
    struct Case {
        double rotation;
        int turns;
    } turns[] = {{135, 2}, {-90, 3}, {44, 0}, {360, 0}};
    // Degrees are rounded to quarter turns and wrapped into 0 to 3: 135 is 1.5 turns and goes up
    // to 2, -90 wraps to 3, 44 falls to 0 and 360 comes round to 0.
    for (const Case& c : turns) {
        Json j = {{"type", "IMAGE"}, {"imageRef", "abc"}, {"rotation", c.rotation}};
        EXPECT_EQ(std::get<ImagePaint>(rest_read_paint(im, flat(j))->kind).rotation, c.turns) << c.rotation;
    }
    auto img = std::get<ImagePaint>(one(im, R"({"type":"IMAGE","imageRef":"abc","scaleMode":"STRETCH",
        "imageTransform":[[0,1,0],[1,0,0]],"scalingFactor":-2,"filters":{"exposure":3,"tint":"x"}})").kind);
    EXPECT_EQ(img.scale_mode, ScaleMode::crop);
    // This transform swaps the two axes, which a crop can't hold, so the mode is crop without a
    // crop area. The negative scale falls back to 1, exposure 3 is clamped to 1 and a tint that is
    // text reads as 0.
    EXPECT_FALSE(img.crop);
    EXPECT_EQ(img.scale, 1);
    EXPECT_EQ(img.filters.exposure, 1);
    EXPECT_EQ(img.filters.tint, 0);
    auto tile = std::get<ImagePaint>(one(im, R"({"type":"IMAGE","scaleMode":"TILE","scalingFactor":5000})").kind);
    EXPECT_EQ(tile.scale, 1000);
    EXPECT_EQ(tile.image, "rest-image-missing");
}

TEST(RestPaints, MissingImagesGetPlaceholdersUnderSafeKeys) {
    RestImport im = fresh_import();
    std::vector<std::string> asked;
    // The source notes what it was asked for and finds nothing, so each reference below ends in a
    // placeholder.
    im.image_source = [&](const std::string& ref) {
        asked.push_back(ref);
        return std::optional<std::vector<std::uint8_t>>{};
    };
    struct Case {
        std::string ref;
        std::string want_prefix;
    } cases[] = {{"abc_DEF-09", "abc_DEF-09"},
                 {"../../etc/passwd", "rest-image-missing-"},
                 {"/abs", "rest-image-missing-"},
                 {std::string(129, 'a'), "rest-image-missing-"},
                 {"", "rest-image-missing"}};
    for (const Case& c : cases) {
        const std::string key = rest_image_key(im, c.ref);
        EXPECT_TRUE(key.starts_with(c.want_prefix)) << c.ref << " -> " << key;
        EXPECT_TRUE(rest_image_ref_safe(key)) << key;
        // A reference with slashes or of 129 characters is replaced by the prefix, 19 characters
        // long, and 32 more. A plain one stays the key even though its image is missing.
        if (c.want_prefix == "rest-image-missing-") {
            EXPECT_EQ(key.size(), 19u + 32u);
        }
        const auto& entry = im.document.image_index->at(key);
        EXPECT_EQ(entry.width, 64u);
        EXPECT_EQ(entry.height, 64u);
    }
    // A reference asked once is not asked again.
    EXPECT_EQ(rest_image_key(im, "abc_DEF-09"), "abc_DEF-09");
    // Six lookups make four calls to the source: the repeat is answered from what is already
    // there, and one of the five references, the empty one, has nothing to ask for. It still
    // counts as missing, hence five below.
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(im.missing_images, 5u);
}

TEST(RestPaints, BlendNames) {
    EXPECT_EQ(rest_parse_blend_mode("LINEAR_BURN"), BlendMode::plusDarker);
    EXPECT_EQ(rest_parse_blend_mode("LUMINOSITY"), BlendMode::luminosity);
    // Blend names are matched by exact case, and an unknown one gives no value, leaving the
    // fallback to the caller.
    EXPECT_EQ(rest_parse_blend_mode("multiply"), std::nullopt);
}

}  // namespace
}  // namespace zelto
