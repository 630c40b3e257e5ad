// SVG patterns into image paints: a raster tile used as it is, vector tiles rendered at twice their
// display scale (2048 px at most, two levels deep), one copy as fill, fit or crop, grids as tiles, and
// what can't be placed left out with its warning.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "svg_import_context.hpp"
#include "svg_import_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto {
namespace {

using svg_test::Imported;

Imported import_svg(std::string_view body, std::string_view size = R"~(width="400" height="400")~") {
    return svg_test::import_ok(fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" {}>{}</svg>)~", size, body));
}

std::vector<std::uint8_t> png(std::uint32_t w, std::uint32_t h) {
    auto pix = Pixmap::create(w, h);
    EXPECT_TRUE(pix);
    std::fill(pix->data.begin(), pix->data.end(), std::uint8_t{0xFF});
    auto bytes = render_encode_png(*pix);
    EXPECT_TRUE(bytes);
    return *bytes;
}

constexpr const char* kLeftOut = "a rotated, skewed or spaced-out pattern was left out";

TEST(SvgPattern, ARasterTileIsUsedAsItIs) {
    const std::vector<std::uint8_t> bytes = png(20, 10);
    const std::string pattern = fmt::format(
        R"~(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="20" height="10" {{}}>)~"
        R"~(<image width="20" height="10" href="data:image/png;base64,{}"/></pattern></defs>)~",
        base64_encode(bytes));
    {
        const Imported im = import_svg(fmt::format(fmt::runtime(pattern), "") +
                                       R"~(<rect width="200" height="100" fill="url(#p)" transform="scale(2)"/>)~");
        ASSERT_EQ(im.count(), 1u);
        const ImagePaint* fill = im.image_fill(0);
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->scale_mode, ScaleMode::tile);
        EXPECT_DOUBLE_EQ(fill->scale, 2);  // layer units per image pixel: the tile's display scale
        EXPECT_EQ(*im.entry(fill->image).data, bytes);  // the file's own image, not a rendering
        EXPECT_TRUE(im.warnings.empty());
    }
    {
        // Turned, the grid is drawn over the layer once.
        const Imported im = import_svg(fmt::format(fmt::runtime(pattern), R"~(patternTransform="rotate(45)")~") +
                                       R"~(<rect width="200" height="100" fill="url(#p)"/>)~");
        ASSERT_EQ(im.count(), 1u);
        const ImagePaint* fill = im.image_fill(0);
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->scale_mode, ScaleMode::crop);
        EXPECT_EQ(im.entry(fill->image).width, 400u);  // twice the layer's size
        EXPECT_EQ(im.entry(fill->image).height, 200u);
        EXPECT_TRUE(im.warnings.empty());
    }
}

TEST(SvgPattern, PlacementOfTheTile) {
    struct Case {
        const char* what;
        const char* pattern_attrs;
        const char* rect;
        std::optional<ScaleMode> mode;
        std::vector<std::string> warnings;
    };
    const auto vector_tile = [](const char* attrs) {
        return fmt::format(R"~(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="100" height="50" {}>)~"
                           R"~(<rect width="100" height="50" fill="#00F"/><circle cx="50" cy="25" r="20" fill="#F00"/></pattern></defs>)~",
                           attrs);
    };
    for (const Case& c : std::vector<Case>{
             {"one copy filling the layer", "", R"~(width="100" height="50")~", ScaleMode::fill, {}},
             {"one copy wider than the layer", "", R"~(width="50" height="50")~", ScaleMode::crop, {}},
             {"a grid of whole tiles", "", R"~(width="400" height="200")~", ScaleMode::tile, {}},
             // Grids the layer's tiles can't repeat are drawn over the layer once.
             {"a grid half a tile off", R"~(x="50")~", R"~(width="400" height="200")~", ScaleMode::crop, {}},
             {"a skewed grid", R"~(patternTransform="skewX(20)")~", R"~(width="400" height="200")~", ScaleMode::crop, {}},
             // Past 4096 copies, the grid is left out as before.
             {"a skewed grid of too many copies", R"~(patternTransform="skewX(20) scale(0.05)")~", R"~(width="400" height="200")~",
              std::nullopt, {kLeftOut}},
             {"no copy reaches the layer", R"~(width="100" height="50")~", R"~(x="0" width="0.0001" height="0.0001")~", std::nullopt, {}},
         }) {
        const Imported im = import_svg(vector_tile(c.pattern_attrs) + fmt::format(R"~(<rect {} fill="url(#p)"/>)~", c.rect));
        ASSERT_EQ(im.count(), 1u) << c.what;
        const ImagePaint* fill = im.image_fill(0);
        EXPECT_EQ(fill ? std::optional(fill->scale_mode) : std::nullopt, c.mode) << c.what;
        EXPECT_EQ(im.warnings, c.warnings) << c.what;
        if (fill && fill->scale_mode == ScaleMode::crop && std::string_view(c.what) == "one copy wider than the layer") {
            ASSERT_TRUE(fill->crop);
            // The 50-wide layer shows the tile's left half: its unit box is half the image's width.
            EXPECT_NEAR(fill->crop->a(), 0.5, 1e-9) << c.what;
            EXPECT_NEAR(fill->crop->d(), 1, 1e-9) << c.what;
        }
    }
}

TEST(SvgPattern, ShapesOfOneSizeShareTheGridDrawnOverThem) {
    // An offset grid in bounding-box units lies alike on shapes of one size: one drawing for both; a
    // shape of another size gets its own.
    const Imported im = import_svg(R"~(<defs><pattern id="p" x="0.1" y="0.1" width="0.25" height="0.25"><circle cx="2" cy="2" r="2" fill="#00F"/></pattern></defs>)~"
                                   R"~(<rect width="40" height="40" fill="url(#p)"/><rect x="100" width="40" height="40" fill="url(#p)"/>)~"
                                   R"~(<rect x="200" width="80" height="40" fill="url(#p)"/>)~");
    ASSERT_EQ(im.count(), 3u);
    const ImagePaint *a = im.image_fill(0), *b = im.image_fill(1), *c = im.image_fill(2);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->scale_mode, ScaleMode::crop);
    EXPECT_EQ(a->image, b->image);
    EXPECT_NE(a->image, c->image);
    EXPECT_TRUE(im.warnings.empty());
}

TEST(SvgPattern, VectorTilesRenderAtTwiceTheirScaleAndAtMost2048Pixels) {
    struct Case {
        const char* size;
        const char* scale;
        std::uint32_t w, h;
    };
    for (const Case& c : std::vector<Case>{{R"~(width="100" height="50")~", "1", 200, 100},
                                           {R"~(width="100" height="50")~", "0.5", 100, 50},
                                           {R"~(width="5000" height="10")~", "1", 2048, 5}}) {
        const Imported im = import_svg(
            fmt::format(R"~(<defs><pattern id="p" patternUnits="userSpaceOnUse" {}><rect width="10" height="10" fill="#F00"/></pattern></defs>)~"
                        R"~(<rect width="30" height="10" fill="url(#p)" transform="scale({})"/>)~",
                        c.size, c.scale),
            R"~(width="6000" height="400")~");
        ASSERT_EQ(im.count(), 1u) << c.size;
        const ImagePaint* fill = im.image_fill(0);
        ASSERT_TRUE(fill) << c.size;
        const ImageEntry& e = im.entry(fill->image);
        EXPECT_EQ(e.width, c.w) << c.size;
        EXPECT_EQ(e.height, c.h) << c.size;
    }
}

// The tile's pixels at (x, y) of its rendering: the red, green, blue and alpha bytes.
std::array<int, 4> tile_pixel(const Imported& im, std::size_t layer, std::uint32_t x, std::uint32_t y) {
    const ImagePaint* fill = im.image_fill(layer);
    if (!fill) return {-1, -1, -1, -1};
    const auto decoded = render_decode_image(*im.entry(fill->image).data, ColorProfile::srgb);
    if (!decoded) return {-1, -1, -1, -1};
    const std::uint8_t* p = decoded->pixmap.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(SvgPattern, PatternsNestTwoLevelsAndTheTilesWarningsReachTheImport) {
    const Imported im = import_svg(
        R"~(<defs><filter id="odd"><feTurbulence baseFrequency="0.1"/></filter>)~"
        R"~(<pattern id="c" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="10" height="10" fill="#F00"/></pattern>)~"
        R"~(<pattern id="b" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="10" height="10" fill="#00F"/></pattern>)~"
        R"~(<pattern id="b2" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="10" height="10" fill="url(#c)"/></pattern>)~"
        R"~(<pattern id="a" patternUnits="userSpaceOnUse" width="20" height="10">)~"
        R"~(<rect width="10" height="10" fill="url(#b)"/><rect x="10" width="10" height="10" fill="url(#b2)"/>)~"
        R"~(<g filter="url(#odd)"><rect width="1" height="1" fill="#0F0"/></g></pattern></defs>)~"
        R"~(<rect width="20" height="10" fill="url(#a)"/>)~");
    ASSERT_EQ(im.count(), 1u);
    EXPECT_EQ(tile_pixel(im, 0, 10, 10), (std::array<int, 4>{0, 0, 255, 255}));  // a pattern in a pattern: drawn
    EXPECT_EQ(tile_pixel(im, 0, 30, 10)[3], 0);                                   // one level further: left out
    ASSERT_EQ(im.warnings.size(), 1u);
    EXPECT_NE(im.warnings[0].find("filter odd"), std::string::npos) << im.warnings[0];
}

TEST(SvgPattern, SharedTilesRenderOnceSoDeepNestingEnds) {
    // Three levels of a thousand shapes each: without the shared tile cache and layer budget this is a
    // billion layers; with them every tile is rendered once.
    std::string body = "<defs>";
    for (const char* id : {"c", "b", "a"}) {
        const std::string inner = std::string(id) == "c" ? "#F00" : std::string("url(#") + static_cast<char>(id[0] + 1) + ")";
        body += fmt::format(R"~(<pattern id="{}" patternUnits="userSpaceOnUse" width="10" height="10">)~", id);
        for (int i = 0; i < 1000; ++i) body += fmt::format(R"~(<rect width="10" height="10" fill="{}"/>)~", inner);
        body += "</pattern>";
    }
    body += "</defs>";
    for (int i = 0; i < 1000; ++i) body += R"~(<rect width="10" height="10" fill="url(#a)"/>)~";
    const Imported im = import_svg(body);
    ASSERT_EQ(im.count(), 1000u);
    const ImagePaint* first = im.image_fill(0);
    ASSERT_TRUE(first);
    for (std::size_t i = 0; i < im.count(); ++i) {
        const ImagePaint* fill = im.image_fill(i);
        ASSERT_TRUE(fill) << i;
        EXPECT_EQ(fill->image, first->image) << i;
    }
    EXPECT_EQ(im.doc.image_index.get().size(), 1u);
}

TEST(SvgPattern, BrokenPatternsGiveNoPaint) {
    const Imported im = import_svg(
        R"~(<defs><pattern id="self" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="10" height="10" fill="url(#self)"/></pattern>)~"
        R"~(<pattern id="flat" patternUnits="userSpaceOnUse" width="0" height="10"><rect width="10" height="10"/></pattern>)~"
        R"~(<pattern id="huge" patternTransform="scale(1e30)" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="10" height="10"/></pattern>)~"
        R"~(<pattern id="child" href="#base" width="10" height="10" patternUnits="userSpaceOnUse"/>)~"
        R"~(<pattern id="base"><rect width="10" height="10" fill="#0F0"/></pattern></defs>)~"
        R"~(<rect width="10" height="10" fill="url(#self)"/><rect width="10" height="10" fill="url(#flat) #F00"/>)~"
        R"~(<rect width="10" height="10" fill="url(#huge)"/><rect width="10" height="10" fill="url(#child)"/>)~");
    ASSERT_EQ(im.count(), 4u);
    // A pattern drawn in its own tile renders with that fill left out there.
    EXPECT_TRUE(im.image_fill(0));
    EXPECT_EQ(tile_pixel(im, 0, 5, 5)[3], 0);
    // A tile without area is no paint, as if the attribute were absent: no fallback colour either.
    EXPECT_TRUE(im.child(1).fills().empty());
    // Content inherited through href renders.
    EXPECT_EQ(tile_pixel(im, 3, 5, 5), (std::array<int, 4>{0, 255, 0, 255}));
}

}  // namespace
}  // namespace zelto
