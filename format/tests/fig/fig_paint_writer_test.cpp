/*
 * Calls the fig writers for paints, effects, layout grids and text styles directly and compares
 * the values they build, often as debug text, which pins the order of the fields too. Bindings are
 * passed beside the data and looked up by list, position and, where needed, stop or field name.
 * The paint and effect writers share a FigWriter, which gathers warnings and stored images over
 * successive calls. Each test using one makes its own, and its checks on warnings and images
 * depend on the calls made before them.
 */
#include <cmath>

#include "fig_writer_fixture.hpp"
#include "zelto/format/image_store.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// Sets the paint's opacity apart from the colour's alpha, so a test can give both and see how the
// writer combines them.
Paint solid(Color c, float opacity = 1) {
    Paint p = doc_solid_paint(c);
    p.opacity = opacity;
    return p;
}

// The alias value expected wherever a variable is bound. Different local numbers let a test tell
// one binding from another.
KiwiValue bound(std::uint32_t local) {
    return KiwiValue::object({{"value", KiwiValue::object({{"alias", KiwiValue::object({{"guid", fig_guid_value(1, local)}})}})},
                              {"dataType", KiwiValue::enumeration("ALIAS")}});
}

// The six entries by value, so that -0 equals 0.
std::array<float, 6> matrix_of(const KiwiValue& m) {
    // Reads by position, not by name, so m needs at least six entries, all of them floats.
    std::array<float, 6> out{};
    for (std::size_t i = 0; i < 6; ++i) out[i] = m.entries()[i].value.as_float();
    return out;
}

TEST(FigPaintWriter, SolidPaintsFoldTheirAlphaIntoOpacity) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    // Alpha 0.5 times opacity 0.8 gives the written opacity 0.4, while the colour itself is
    // written with alpha 1. Writing both unfolded would lose nothing, but writing the alpha in
    // both places would apply it twice.
    auto p = fig_write_paint(w, solid(Color{1, 0, 0, 0.5f}, 0.8f), FigPaintList::fills, 0, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(kiwi_value_debug(*p),
              "Object([(\"visible\", Bool(true)), (\"blendMode\", Enum(\"NORMAL\")), (\"type\", Enum(\"SOLID\")), (\"color\", "
              "Object([(\"r\", Float(1.0)), (\"g\", Float(0.0)), (\"b\", Float(0.0)), (\"a\", Float(1.0))])), "
              "(\"opacity\", Float(0.4))])");
    // Values with no sensible counterpart get a fixed one: a NaN opacity is written as 0 and the
    // blend value 40 as NORMAL.
    Paint nan = solid(Color{0, 0, 0, 1}, NAN);
    nan.blend = static_cast<BlendMode>(40);
    EXPECT_EQ(kiwi_value_debug(*fig_write_paint(w, nan, FigPaintList::fills, 0, {})->find("opacity")), "Float(0.0)");
    EXPECT_EQ(kiwi_value_debug(*fig_write_paint(w, nan, FigPaintList::fills, 0, {})->find("blendMode")), "Enum(\"NORMAL\")");
}

TEST(FigPaintWriter, PatternsLeaveNoHoleAndBindingsKeepTheirPositions) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    FigBindings b;
    // The position in the key counts the source list, pattern included. Source paint 2 becomes
    // output item 1 once the pattern at 1 is dropped, and it must still find its variable.
    b.paint_colors.emplace(std::pair{FigPaintList::fills, std::size_t{2}}, bound(7));
    const std::vector<Paint> paints{solid(Color{1, 1, 1, 1}), Paint{PatternPaint{}}, solid(Color{0, 0, 0, 1})};
    const KiwiValue out = fig_paints_value(w, paints, FigPaintList::fills, b);
    ASSERT_EQ(out.items().size(), 2u);
    EXPECT_FALSE(out.items()[0].find("colorVar"));
    ASSERT_TRUE(out.items()[1].find("colorVar"));
    EXPECT_EQ(*out.items()[1].find("colorVar"), bound(7));
    EXPECT_EQ(fig_paints_value(w, paints, FigPaintList::strokes, b).items()[1].find("colorVar"), nullptr)
        << "a binding of the fills is not the strokes'";
    // Two calls each dropped a pattern, yet the text stands there once: a repeated warning is not
    // added again.
    EXPECT_EQ(w.warnings, std::vector<std::string>{"pattern fills were left out"});
}

TEST(FigPaintWriter, GradientTransformsAreTheInverseOfTheHandleFrame) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    Gradient g;
    g.from = {0, 0.5};
    g.to = {1, 0.5};
    g.width = {0, 1};
    // Here the handles already sit where the target frame wants them: from at (0, 0.5), to at (1,
    // 0.5) and width at (0, 1). The transform is therefore the identity.
    EXPECT_EQ(matrix_of(fig_gradient_transform(w, g)), matrix_of(fig_matrix_value({1, 0, 0, 1, 0, 0})));
    EXPECT_TRUE(w.warnings.empty());
    // A radial gradient centred at (0.5, 0.5) with half-axes (0.5, 0) and (0, 0.25): the unit square
    // maps onto its box.
    g.kind = GradientKind::radial;
    g.from = {0.5, 0.5};
    g.to = {1, 0.5};
    g.width = {0.5, 0.75};
    // Vertically y becomes 2y - 0.5, so the box from 0.25 to 0.75 goes to 0 and 1 and the centre
    // 0.5 stays put. Horizontally the box already fills 0 to 1.
    EXPECT_EQ(matrix_of(fig_gradient_transform(w, g)), matrix_of(fig_matrix_value({1, 0, 0, 2, 0, -0.5})));
    // The first point lies on the line through from and to, the second is not a number. Neither
    // frame can be inverted, so both fall back to the identity, with one warning between them.
    for (Point flat : {Point{2, 0.5}, Point{NAN, 0}}) {
        g.width = flat;
        EXPECT_EQ(matrix_of(fig_gradient_transform(w, g)), matrix_of(fig_matrix_value({1, 0, 0, 1, 0, 0})));
    }
    EXPECT_EQ(w.warnings, std::vector<std::string>{"gradients with handles on one line were written with the default direction"});
}

TEST(FigPaintWriter, GradientStopsAndTheirBindings) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    Gradient g;
    g.to = {1, 0};
    g.width = {0, 1};
    g.stops = {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 0.5f}}};
    FigBindings b;
    // The key names fills, paint 1, stop 1. The same gradient is written below at position 0,
    // where nothing matches, and at position 1, where the binding applies.
    b.stop_colors.emplace(std::tuple{FigPaintList::fills, std::size_t{1}, std::size_t{1}}, bound(3));
    auto first = fig_write_paint(w, Paint{g}, FigPaintList::fills, 0, b);
    EXPECT_EQ(names(*first), (std::vector<std::string>{"visible", "blendMode", "type", "stops", "transform", "opacity"}));
    // A stop keeps its own alpha of 0.5, unlike a solid paint, whose alpha goes into the opacity.
    EXPECT_EQ(kiwi_value_debug(first->find("stops")->items()[1]),
              "Object([(\"color\", Object([(\"r\", Float(0.0)), (\"g\", Float(0.0)), (\"b\", Float(1.0)), (\"a\", "
              "Float(0.5))])), (\"position\", Float(1.0))])");
    auto second = fig_write_paint(w, Paint{g}, FigPaintList::fills, 1, b);
    const auto& vars = second->find("stopsVar")->items();
    // Once one stop is bound, stopsVar lists all the stops, so its entries line up with those of
    // stops; the unbound one simply has no colorVar.
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(names(vars[0]), (std::vector<std::string>{"color", "position"}));
    EXPECT_EQ(names(vars[1]), (std::vector<std::string>{"color", "colorVar", "position"}));
    // Stops re-spread for a focal point are colours of their own: no variable stands behind them.
    Gradient focal = g;
    focal.kind = GradientKind::radial;
    focal.focal = {0.3, 0};
    // Position 1 does have a binding in b, so it is the focal point that suppresses stopsVar here,
    // not a failed lookup.
    EXPECT_FALSE(fig_write_paint(w, Paint{focal}, FigPaintList::fills, 1, b)->find("stopsVar"));
    g.stops.clear();
    auto empty = fig_write_paint(w, Paint{g}, FigPaintList::fills, 0, {});
    // A gradient without stops still writes its empty array and its transform.
    EXPECT_EQ(kiwi_value_debug(*empty->find("stops")), "Array([])");
    EXPECT_TRUE(empty->find("transform"));
}

TEST(FigPaintWriter, ImagesAreHashedOnceAndStoredOncePerDigest) {
    Document doc = doc_new_document("D");
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    doc.image_index.mut().emplace("a", ImageEntry{bytes, 1, 1});
    // A separate buffer with equal contents, so that sharing can come from the digest alone and
    // not from the key or the pointer.
    doc.image_index.mut().emplace("b", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(*bytes), 1, 1});
    FigWriter w(doc);
    ImagePaint img;
    img.image = "a";
    img.scale_mode = ScaleMode::crop;
    // An infinite scale is written as 0, as checked below. The contrast has no field in the output
    // and is reported as a warning instead.
    img.scale = INFINITY;
    img.filters.contrast = 0.1f;
    auto p = fig_write_paint(w, Paint{img}, FigPaintList::fills, 0, {});
    EXPECT_EQ(names(*p), (std::vector<std::string>{"visible", "blendMode", "type", "image", "imageScaleMode", "rotation",
                                                   "scale", "opacity"}))
        << "crop without a crop transform writes none";
    EXPECT_EQ(kiwi_value_debug(*p->find("imageScaleMode")), "Enum(\"STRETCH\")");
    EXPECT_EQ(kiwi_value_debug(*p->find("scale")), "Float(0.0)");
    const std::string digest = file_sha256_hex(*bytes);
    ASSERT_EQ(p->find("image")->find("hash")->as_bytes().size(), 32u);
    // The hash is stored as 32 raw bytes while digest is hex text, so the first two digits are
    // parsed in base 16: "1f", for example, would be byte 31.
    EXPECT_EQ(p->find("image")->find("hash")->as_bytes()[0], std::stoi(digest.substr(0, 2), nullptr, 16));
    img.image = "b";
    img.crop = Affine{};
    img.scale_mode = ScaleMode::fill;
    // A crop is set this time but the mode is fill. Together with the first paint this shows that
    // neither the crop mode nor a crop alone produces a transform.
    EXPECT_FALSE(fig_write_paint(w, Paint{img}, FigPaintList::fills, 0, {})->find("transform"));
    img.image = "missing";
    // The paint is still written when its key is unknown, with an empty hash. The call after it
    // repeats the case to show that the warning is not doubled.
    EXPECT_TRUE(fig_write_paint(w, Paint{img}, FigPaintList::fills, 0, {})->find("image")->find("hash")->as_bytes().empty());
    fig_write_paint(w, Paint{img}, FigPaintList::fills, 0, {});
    ASSERT_EQ(w.images.size(), 1u) << "two keys with the same bytes store one image";
    EXPECT_EQ(w.images[0].first, digest);
    // Warnings stand in the order they first arose. The contrast stayed set on img for all the
    // calls and is still reported once.
    EXPECT_EQ(w.warnings, (std::vector<std::string>{"image adjustments (exposure, contrast, \u2026) were left out",
                                                    "image fills whose image isn't in the document were written without one"}));
}

// The size limit of one image at its edge: 256 MiB is written, one byte more is left out with its
// warning, and the key is not looked at again.
TEST(FigPaintWriter, AnImageOfExactlyTheLimitIsWrittenAndOneByteMoreIsNot) {
    // 256 * 1024 * 1024 bytes.
    constexpr std::size_t kLimit = 268'435'456;
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    ImagePaint img;
    // Writes a paint for the key and returns the length of its hash: 32 for an image that was
    // written, 0 for one left out.
    auto hash_of = [&](const std::string& key) {
        img.image = key;
        return fig_write_paint(w, Paint{img}, FigPaintList::fills, 0, {})->find("image")->find("hash")->as_bytes().size();
    };
    // Added after w was built: the test relies on the writer looking into the document when a
    // paint is written, not on a copy taken at construction.
    doc.image_index.mut().emplace("over", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(kLimit + 1), 1, 1});
    EXPECT_EQ(hash_of("over"), 0u);
    EXPECT_EQ(w.warnings, std::vector<std::string>{"images larger than 256 MB were left out"});
    EXPECT_EQ(hash_of("over"), 0u) << "a second paint with the same key";
    EXPECT_EQ(w.warnings.size(), 1u);
    EXPECT_TRUE(w.images.empty());
    doc.image_index.mut().erase("over");  // one of the two large buffers at a time

    doc.image_index.mut().emplace("edge", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(kLimit), 1, 1});
    EXPECT_EQ(hash_of("edge"), 32u);
    ASSERT_EQ(w.images.size(), 1u);
    EXPECT_EQ(w.images[0].second->size(), kLimit);
    // Still the one warning from the oversized image; the image at the limit adds none.
    EXPECT_EQ(w.warnings.size(), 1u);
}

TEST(FigPaintWriter, ImageRotationsAndTheBlendTable) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    // Quarter turns wrap in both directions: 4 comes back to 0 and -1 is 270. The remainder of a
    // negative number is negative in C++, so -1 % 4 alone would give -90.
    const std::pair<std::int32_t, float> rotations[] = {{0, 0}, {1, 90}, {2, 180}, {3, 270}, {4, 0}, {-1, 270}};
    for (const auto& [turns, degrees] : rotations) {
        ImagePaint img;
        img.rotation = turns;
        EXPECT_EQ(fig_write_paint(w, Paint{img}, FigPaintList::fills, 0, {})->find("rotation")->as_float(), degrees) << turns;
    }
    // Compared as text, since comparing the pointers would say nothing about the name.
    // LINEAR_DODGE shows that a name cannot be derived from the spelling of the enumerator.
    EXPECT_STREQ(fig_blend_mode_name(BlendMode::passThrough), "PASS_THROUGH");
    EXPECT_STREQ(fig_blend_mode_name(BlendMode::plusLighter), "LINEAR_DODGE");
    EXPECT_STREQ(fig_blend_mode_name(BlendMode::luminosity), "LUMINOSITY");
}

TEST(FigEffectWriter, ShadowsBlursNoiseTextureAndGlass) {
    Document doc = doc_new_document("D");
    FigWriter w(doc);
    DropShadow shadow;
    shadow.radius = 8;
    shadow.show_behind = true;
    FigBindings b;
    // The key is the effect's position and the field name, so the same shadow is written without
    // the variable at position 0 and with it at position 1.
    b.effect_fields.emplace(std::pair{std::size_t{1}, std::string("radius")}, bound(4));
    EXPECT_EQ(names(fig_effect_value(w, Effect{shadow, true}, 0, b)),
              (std::vector<std::string>{"visible", "type", "color", "offset", "radius", "spread", "blendMode",
                                        "showShadowBehindNode"}));
    const KiwiValue with_var = fig_effect_value(w, Effect{shadow, true}, 1, b);
    // The variable comes right after visible, and the plain radius of 8 is written as well.
    EXPECT_EQ(names(with_var)[1], "radiusVar");
    EXPECT_EQ(kiwi_value_debug(*with_var.find("radius")), "Float(8.0)");
    LayerBlur blur;
    blur.radius = INFINITY;
    EXPECT_EQ(kiwi_value_debug(fig_effect_value(w, Effect{blur, true}, 0, {})),
              "Object([(\"visible\", Bool(true)), (\"type\", Enum(\"FOREGROUND_BLUR\")), (\"radius\", Float(0.0))])");
    // The radius is still infinite and the progressive type adds four fields after it; without it
    // the blur ends at radius.
    blur.blur_type = BlurType::progressive;
    EXPECT_EQ(names(fig_effect_value(w, Effect{blur, true}, 0, {})),
              (std::vector<std::string>{"visible", "type", "radius", "blurOpType", "startRadius", "startOffset", "endOffset"}));
    Noise noise;
    // No size_y is given, so the single size serves both axes.
    noise.size = 3;
    EXPECT_EQ(kiwi_value_debug(*fig_effect_value(w, Effect{noise, true}, 0, {}).find("noiseSize")),
              "Object([(\"x\", Float(3.0)), (\"y\", Float(3.0))])");
    EXPECT_EQ(kiwi_value_debug(*fig_effect_value(w, Effect{Texture{}, true}, 0, {}).find("type")), "Enum(\"GRAIN\")");
    Glass glass;
    // Finite but beyond the range of a float, whose largest value is about 3.4e38. It is capped at
    // 1e30, whereas the infinite radius above becomes 0.
    glass.frost = 1e40;
    EXPECT_EQ(kiwi_value_debug(fig_effect_value(w, Effect{glass, false}, 0, {})),
              "Object([(\"visible\", Bool(false)), (\"type\", Enum(\"GLASS\")), (\"radius\", Float(1e+30))])");
    EXPECT_EQ(w.warnings, std::vector<std::string>{"glass effects keep only their frost"});
}

TEST(FigFieldWriters, LayoutGrids) {
    LayoutGrid columns;
    columns.kind = GridKind::columns;
    columns.size = 60;
    columns.count = 12;
    std::map<std::pair<std::size_t, std::string>, KiwiValue> bound_fields;
    // Bound for grid 1 only: the first write at position 0 has no variable field, and the later
    // one at position 1 ends in gutterSizeVar.
    bound_fields.emplace(std::pair{std::size_t{1}, std::string("gutter")}, bound(2));
    const KiwiValue c = fig_write_layout_grid(columns, 0, bound_fields);
    EXPECT_EQ(names(c), (std::vector<std::string>{"type", "axis", "visible", "numSections", "offset", "sectionSize",
                                                  "gutterSize", "color", "pattern"}));
    EXPECT_EQ(kiwi_value_debug(*c.find("type")), "Enum(\"STRETCH\")");
    EXPECT_EQ(kiwi_value_debug(*c.find("axis")), "Enum(\"X\")");
    EXPECT_EQ(kiwi_value_debug(*c.find("pattern")), "Enum(\"STRIPES\")");
    EXPECT_EQ(kiwi_value_debug(*c.find("numSections")), "Int(12)");
    EXPECT_EQ(names(fig_write_layout_grid(columns, 1, bound_fields)).back(), "gutterSizeVar");
    LayoutGrid rows;
    rows.kind = GridKind::rows;
    // The largest 32-bit unsigned count does not fit the signed Int field and is capped at
    // 2147483647.
    rows.count = 4'294'967'295u;
    EXPECT_EQ(kiwi_value_debug(*fig_write_layout_grid(rows, 0, {}).find("axis")), "Enum(\"Y\")");
    EXPECT_EQ(kiwi_value_debug(*fig_write_layout_grid(rows, 0, {}).find("numSections")), "Int(2147483647)");
    // A default grid has no columns or rows, yet an axis is written for it too; the pattern is
    // what sets it apart.
    const KiwiValue g = fig_write_layout_grid(LayoutGrid{}, 0, {});
    EXPECT_EQ(kiwi_value_debug(*g.find("axis")), "Enum(\"X\")");
    EXPECT_EQ(kiwi_value_debug(*g.find("pattern")), "Enum(\"GRID\")");
}

TEST(FigFieldWriters, CharacterStyles) {
    struct Case {
        LineHeight line_height;
        LetterSpacing spacing;
        std::string want_line, want_spacing;
    };
    // The units change with the kind of line height: auto is written as 100 PERCENT, 150 percent
    // as the factor 1.5 in RAW, and pixels unchanged. Letter spacing keeps its number and its
    // unit.
    const Case cases[] = {
        {LineHeightAuto{}, LetterSpacingPercent{-2}, "Object([(\"value\", Float(100.0)), (\"units\", Enum(\"PERCENT\"))])",
         "Object([(\"value\", Float(-2.0)), (\"units\", Enum(\"PERCENT\"))])"},
        {LineHeightPercent{150}, LetterSpacingPixels{1}, "Object([(\"value\", Float(1.5)), (\"units\", Enum(\"RAW\"))])",
         "Object([(\"value\", Float(1.0)), (\"units\", Enum(\"PIXELS\"))])"},
        {LineHeightPixels{24}, LetterSpacingPixels{0}, "Object([(\"value\", Float(24.0)), (\"units\", Enum(\"PIXELS\"))])",
         "Object([(\"value\", Float(0.0)), (\"units\", Enum(\"PIXELS\"))])"},
    };
    for (const auto& c : cases) {
        TextStyle s;
        s.line_height = c.line_height;
        s.letter_spacing = c.spacing;
        // A new field list for each case, so a lookup cannot find a value left by the case before.
        FigFields f;
        fig_write_text_style(s, f);
        EXPECT_EQ(dbg(field(f, "lineHeight")), c.want_line);
        EXPECT_EQ(dbg(field(f, "letterSpacing")), c.want_spacing);
    }
    TextStyle s;
    // The style name is turned into its spaced form, "Semi Bold". The family was not set, so the
    // expected text shows the default one.
    s.font_style = "semibold";
    s.font_size = NAN;
    s.case_ = TextCase::smallCaps;
    s.decoration = TextDecoration::strikethrough;
    FigFields f;
    fig_write_text_style(s, f);
    EXPECT_EQ(names(f), (std::vector<std::string>{"fontName", "fontSize", "lineHeight", "letterSpacing", "textCase",
                                                  "textDecoration"}));
    EXPECT_EQ(dbg(field(f, "fontName")),
              "Object([(\"family\", Str(\"Inter\")), (\"style\", Str(\"Semi Bold\")), (\"postscript\", Str(\"\"))])");
    EXPECT_EQ(dbg(field(f, "fontSize")), "Float(0.0)");
    EXPECT_EQ(dbg(field(f, "textCase")), "Enum(\"SMALL_CAPS\")");
    s.link = "";
    FigFields linked;
    fig_write_text_style(s, linked);
    // The field list above has no hyperlink; setting the link adds it at the end.
    EXPECT_EQ(names(linked).back(), "hyperlink");
    EXPECT_EQ(fig_base_fields().size(), 6u);
}

}  // namespace
}  // namespace zelto
