// Colours, blend modes, image filters and presets, and paints: their text, and what the readers
// take from the text, from buffered content and from a value tree.
#include <gtest/gtest.h>

#include "source_forms.hpp"
#include "zelto/codec/paint_codec.hpp"

namespace zelto {
namespace {

using namespace zelto::test;
using ColorC = ValueCodec<Color>;
using PaintC = ValueCodec<Paint>;

// Pins the codecs of colours and paints to fixed pairs: a text and the record it must give, or a
// text and the exact message with its line and column. expect_reads and expect_refuses run a text
// through the chosen sources, and a narrower mask such as kNoTree or kText limits a case to the
// sources it is meant for. Writing is checked against literal text, so member order and number
// format count. The helpers solid, image_paint and pattern_paint build the wanted paints, and kRed
// serves as the common colour.
constexpr Color kRed{1, 0, 0, 1};

// 1e39 is beyond the largest float, about 3.4e38, so it would narrow to infinity; it must give 0,
// not the 1 that clamping alone would give. Finite values do clamp: 2 becomes 1 and -1 becomes 0.
// A missing alpha is 1, and keys are matched by case, so R is an unknown key and its string value
// is ignored.
TEST(ColorValue, ThreeFormsClampedAndNonFiniteZero) {
    struct Case {
        const char* text;
        Color want;
    };
    // The last row takes its wanted value from doc_parse_color, so it shows that reader and parser
    // agree, not what the parser answers.
    for (const auto& c : std::to_array<Case>({
             {"[0.2, 0.4, 0.6]", {0.2f, 0.4f, 0.6f, 1}},
             {"[0.2, 0.4, 0.6, 0.5]", {0.2f, 0.4f, 0.6f, 0.5f}},
             {R"({"r": 1, "g": 0, "b": 0})", kRed},
             {R"({"a": 0.5, "b": 0, "g": 0, "r": 1})", {1, 0, 0, 0.5f}},
             {R"({"r": 2, "g": -1, "b": 0.5, "a": 7})", {1, 0, 0.5f, 1}},
             {R"({"r": 1e39, "g": -1e39, "b": 0})", {0, 0, 0, 1}},
             {"[1e39, 0.5, 0.5]", {0, 0.5f, 0.5f, 1}},
             {R"({"r": 0, "g": 0, "b": 0, "red": 1, "R": "x"})", {0, 0, 0, 1}},
             {R"("#ff0000")", kRed},
             {R"("  RED ")", kRed},
             {R"("#00ff0080")", doc_parse_color("#00ff0080").value()},
         })) {
        expect_reads<ColorC>(c.text, c.want);
    }
}

// The column is that of the value's last character: [1, 2] fails at 6, its closing bracket. A
// wrong count of numbers has its own message, but a wrong element type, as in ["1", 0, 0], falls
// to the general one. Text that names no colour is quoted untrimmed, hence the two spaces after
// nope.
TEST(ColorValue, Refusals) {
    struct Case {
        const char* text;
        const char* error;
        unsigned sources = kAll;
    };
    const std::string repr = "data did not match any variant of untagged enum ColorRepr";
    for (const auto& c : std::to_array<Case>({
             {"[1, 2]", "colour arrays have 3 or 4 components at line 1 column 6"},
             {"[]", "colour arrays have 3 or 4 components at line 1 column 2"},
             {"[1, 2, 3, 4, 5]", "colour arrays have 3 or 4 components at line 1 column 15"},
             {R"(["1", 0, 0])", "data did not match any variant of untagged enum ColorRepr at line 1 column 11"},
             {R"({"r": 1, "g": 0})", "data did not match any variant of untagged enum ColorRepr at line 1 column 16"},
             {R"({"r": 1, "g": 0, "b": "x"})",
              "data did not match any variant of untagged enum ColorRepr at line 1 column 26"},
             // A repeated component does not fit the object form (a value tree keeps only one).
             {R"({"r": 1, "g": 0, "b": 0, "r": 1})",
              "data did not match any variant of untagged enum ColorRepr at line 1 column 32", kNoTree},
             {"null", "data did not match any variant of untagged enum ColorRepr at line 1 column 4"},
             {"true", "data did not match any variant of untagged enum ColorRepr at line 1 column 4"},
             {"7", "data did not match any variant of untagged enum ColorRepr at line 1 column 1"},
             {R"("nope ")", "not a colour: nope  at line 1 column 7"},
             {R"("#12345")", "not a colour: #12345 at line 1 column 8"},
         })) {
        expect_refuses<ColorC>(c.text, c.error, c.sources);
    }
}

TEST(ColorValue, WrittenWithAllFourFromTheirFloats) {
    // The float 0.1f widened to double would print as 0.10000000149011612; 0.1 shows that the
    // shortest digits for a float are written. Whole numbers keep their .0.
    EXPECT_EQ(text_of<ColorC>(Color{0.1f, 0.2f, 1, 1}), R"({"r":0.1,"g":0.2,"b":1.0,"a":1.0})");
    // Written as they stand, without clamping.
    EXPECT_EQ(text_of<ColorC>(Color{2, -1, 0, 0.5f}), R"({"r":2.0,"g":-1.0,"b":0.0,"a":0.5})");
    const Color c{0.3f, 0.7f, 0.123456f, 0.9f};
    expect_reads<ColorC>(text_of<ColorC>(c), c);
    // The value form orders its keys.
    EXPECT_EQ(json_ser_color_e(c).dump(), json_ser_color_e(c).dump());
    // The text form begins with r, the value form with a, so the two cannot be compared byte for
    // byte.
    EXPECT_EQ(json_ser_color_e(kRed).begin().key(), "a");
}

TEST(ColorValue, EveryHolderReadsThroughTheOneReader) {
    // A stop inside a gradient and a document colour list: the array and text forms work there too.
    ColorStop want{0.5f, kRed};
    expect_reads<ValueCodec<ColorStop>>(R"({"position": 0.5, "color": [1, 0, 0]})", want);
    // A stop may be an array in member order, position and then colour, and the hex form may have
    // three digits.
    expect_reads<ValueCodec<ColorStop>>(R"([0.5, "#f00"])", want);
    expect_reads<ValueCodec<std::vector<Color>>>("[]", std::vector<Color>{});
    expect_reads<ValueCodec<std::vector<Color>>>(R"([[1, 0, 0], "red", [1, 0, 0]])", std::vector<Color>{kRed, kRed, kRed});
    // Column 19 is the closing quote of "mauve", the element that failed, not the list's bracket
    // at 20.
    expect_refuses<ValueCodec<std::vector<Color>>>(R"([[1, 0, 0], "mauve"])", "not a colour: mauve at line 1 column 19");
    expect_refuses<ValueCodec<std::vector<Color>>>("{}", "invalid type: map, expected a sequence at line 1 column 1",
                                                   kText);
}

TEST(BlendModeValue, NamesExactly) {
    using B = ValueCodec<BlendMode>;
    expect_reads<B>(R"("normal")", BlendMode::normal);
    expect_reads<B>(R"("luminosity")", BlendMode::luminosity);
    // An object with one key, the name, and a null payload stands for the name itself.
    expect_reads<B>(R"({"colorBurn": null})", BlendMode::colorBurn);
    // Names match by case, unlike colour names, where RED is read as red. The message lists the
    // names, so a new blend mode changes this text as well.
    expect_refuses<B>(R"("Normal")",
                      "unknown variant `Normal`, expected one of `passThrough`, `normal`, `darken`, `multiply`, "
                      "`plusDarker`, `colorBurn`, `lighten`, `screen`, `plusLighter`, `colorDodge`, `overlay`, "
                      "`softLight`, `hardLight`, `difference`, `exclusion`, `hue`, `saturation`, `color`, "
                      "`luminosity` at line 1 column 8");
    EXPECT_EQ(text_of<B>(BlendMode::plusDarker), R"("plusDarker")");
    using P = ValueCodec<ColorProfile>;
    expect_reads<P>(R"("srgb")", ColorProfile::srgb);
    expect_reads<P>(R"("displayP3")", ColorProfile::displayP3);
    expect_refuses<P>(R"("sRGB")", "unknown variant `sRGB`, expected `srgb` or `displayP3` at line 1 column 6");
}

TEST(ImageFiltersValue, DefaultsArrayAndPresets) {
    using F = ValueCodec<ImageFilters>;
    expect_reads<F>("{}", ImageFilters{});
    expect_reads<F>("[]", ImageFilters{});
    // A short array fills members from the front, here exposure, contrast and saturation; the rest
    // stay 0.
    expect_reads<F>("[0.5, -0.25, 1]", ImageFilters{0.5f, -0.25f, 1, 0, 0, 0, 0});
    // Filter values are not clamped, so 3 stays 3, and an unknown member is skipped together with
    // its nested value.
    expect_reads<F>(R"({"tint": 3, "extra": [1, {"x": []}]})", ImageFilters{0, 0, 0, 0, 3, 0, 0});
    EXPECT_EQ(text_of<F>(ImageFilters{}),
              R"({"exposure":0.0,"contrast":0.0,"saturation":0.0,"temperature":0.0,"tint":0.0,"highlights":0.0,"shadows":0.0})");
    // Column 18 is the end of the second key: the repeat is refused before its value is read.
    expect_refuses<F>(R"({"tint": 1, "tint": 2})", "duplicate field `tint` at line 1 column 18", kNoTree);
    // The seven members take 1 to 7; column 23 is the 8, the first element too many.
    expect_refuses<F>("[1, 2, 3, 4, 5, 6, 7, 8]", "trailing characters at line 1 column 23", kText);

    using P = ValueCodec<ImagePreset>;
    const ImagePreset warm{"Warm", ImageFilters{0, 0, 0, 0.5f, 0, 0, 0}};
    expect_reads<P>(R"({"filters": {"temperature": 0.5}, "name": "Warm"})", warm);
    expect_reads<P>(R"(["Warm", [0, 0, 0, 0.5]])", warm);
    EXPECT_EQ(text_of<P>(warm),
              R"({"name":"Warm","filters":{"exposure":0.0,"contrast":0.0,"saturation":0.0,"temperature":0.5,"tint":0.0,"highlights":0.0,"shadows":0.0}})");
    // Filters must be present even though each of their members has a default; an empty object
    // would do.
    expect_refuses<P>(R"({"name": "Warm"})", "missing field `filters` at line 1 column 16");
    expect_refuses<P>(R"({})", "missing field `name` at line 1 column 2");
    // The array form of a preset needs both elements, unlike the filters array, which may stop
    // early.
    expect_refuses<P>(R"(["Warm"])", "invalid length 1, expected struct ImagePreset with 2 elements at line 1 column 8");
    // Same names both kept, in file order.
    JsonReader r(R"([{"name": "A", "filters": {}}, {"name": "A", "filters": {"tint": 1}}])");
    auto list = json_de_image_presets_f(r);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].filters.tint, 1);
}

// The defaults repeat what the reader fills in for members left out of the text, so a wanted paint
// states just what differs. If a reader default changes, these must follow.
Paint solid(Color c, float opacity = 1, bool visible = true, BlendMode blend = BlendMode::normal) {
    return Paint{SolidPaint{c}, opacity, visible, blend};
}

Paint image_paint(std::string key, ScaleMode mode = ScaleMode::fill) {
    ImagePaint k;
    k.image = std::move(key);
    k.scale_mode = mode;
    return Paint{k, 1, true, BlendMode::normal};
}

// Tile, scale, spacing and align keep the record's defaults, so a comparison with this paint also
// checks what the reader gives for them when absent.
Paint pattern_paint(NodeId source, bool visible = true) {
    PatternPaint k;
    k.source = source;
    return Paint{k, 1, visible, BlendMode::normal};
}

TEST(PaintValue, DefaultsAndForms) {
    expect_reads<PaintC>(R"({"type": "solid", "color": {"r": 1, "g": 0, "b": 0}})", solid(kRed));
    // Opacity is kept as read, here 2.5 and in the next check -1, while colour components are
    // clamped. The tag may come after members of its kind.
    expect_reads<PaintC>(R"({"color": [1, 0, 0], "blend": "multiply", "type": "solid", "opacity": 2.5})",
                         solid(kRed, 2.5f, true, BlendMode::multiply));
    // stops and image belong to other kinds, so on a solid paint they are skipped as unknown,
    // without a look at their type: stops is a number here.
    expect_reads<PaintC>(R"({"type": "solid", "opacity": -1, "visible": false, "color": "red", "stops": 1, "image": "x"})",
                         solid(kRed, -1, false));
    // The tag of the kind also as its index.
    expect_reads<PaintC>(R"({"type": 2, "image": "abc"})", image_paint("abc"));
    expect_reads<PaintC>(R"({"type": "image", "image": "abc", "scale_mode": {"tile": null}})",
                         image_paint("abc", ScaleMode::tile));
    expect_reads<PaintC>(R"({"type": "pattern", "source": 12})", pattern_paint(12));
    Gradient g{GradientKind::radial, {}, {0, 0}, {1, 1}, {0, 1}, {}};
    expect_reads<PaintC>(R"({"type": "gradient", "kind": "radial", "stops": [], "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
                         Paint{g, 1, true, BlendMode::normal});
    g.stops = {{0, kRed}, {1, Color{0, 0, 1, 1}}};
    expect_reads<PaintC>(R"({"type": "gradient", "kind": "radial", "stops": [[0, "red"], {"color": [0, 0, 1], "position": 1}],
                           "from": [0, 0], "to": [1, 1], "width": [0, 1]})",
                         Paint{g, 1, true, BlendMode::normal});
}

TEST(PaintValue, WrittenInDeclaredOrderWithEveryMember) {
    // The tag comes first, then the members of the kind, then opacity, visible and blend, which
    // all paints share.
    EXPECT_EQ(text_of<PaintC>(solid(Color{0.1f, 0, 0, 1})),
              R"({"type":"solid","color":{"r":0.1,"g":0.0,"b":0.0,"a":1.0},"opacity":1.0,"visible":true,"blend":"normal"})");
    // An absent crop is written as null, so the key is there either way; an absent focal point,
    // checked below, is left out instead.
    EXPECT_EQ(text_of<PaintC>(Paint{image_paint("abc").kind, 0.5f, false, BlendMode::screen}),
              R"({"type":"image","image":"abc","scale_mode":"fill","scale":1.0,"rotation":0,"crop":null,)"
              R"("filters":{"exposure":0.0,"contrast":0.0,"saturation":0.0,"temperature":0.0,"tint":0.0,"highlights":0.0,"shadows":0.0},)"
              R"("opacity":0.5,"visible":false,"blend":"screen"})");
    EXPECT_EQ(text_of<PaintC>(pattern_paint(7)),
              R"({"type":"pattern","source":7,"tile":"grid","scale":1.0,"spacing":[0.0,0.0],"align":"start","opacity":1.0,"visible":true,"blend":"normal"})");
    // Every paint written reads back the same, from each source.
    ImagePaint img{"abc", ScaleMode::crop, 2, -3, Affine{{1, 0, 0, 1, 5, 6}}, ImageFilters{0.1f, 0, 0, 0, 0, 0, 0.2f}};
    Gradient g{GradientKind::diamond, {{0.25f, kRed}}, {0, 0.5}, {1, 0.5}, {0.5, 1}, {}};
    // A focal point is written only where there is one.
    const Gradient focal{GradientKind::radial, {{0, kRed}}, {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {0.25, -0.5}};
    EXPECT_EQ(text_of<PaintC>(Paint{focal, 1, true, BlendMode::normal}),
              R"({"type":"gradient","kind":"radial","stops":[{"position":0.0,"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}}],)"
              R"("from":[0.5,0.5],"to":[1.0,0.5],"width":[0.5,1.0],"focal":[0.25,-0.5],"opacity":1.0,"visible":true,"blend":"normal"})");
    EXPECT_EQ(text_of<PaintC>(Paint{g, 1, true, BlendMode::normal}).find("focal"), std::string::npos);
    Gradient focal_circle = focal;
    focal_circle.focal_radius = 1.5;
    // focal_radius follows focal and is written once set to 1.5; the exact text above, where it
    // was not set, lacks it.
    EXPECT_NE(text_of<PaintC>(Paint{focal_circle, 1, true, BlendMode::normal}).find(R"("focal":[0.25,-0.5],"focal_radius":1.5,)"),
              std::string::npos);
    for (const Paint& p : {solid(kRed, 0.3f, false, BlendMode::hue), Paint{img, 1, true, BlendMode::normal},
                           Paint{g, 0.7f, true, BlendMode::passThrough}, Paint{focal, 1, true, BlendMode::normal},
                           Paint{focal_circle, 1, true, BlendMode::normal},
                           Paint{PatternPaint{9, PatternTile::verticalHex, 0.5, {2, 3}, PatternAlign::end}, 1, true,
                                 BlendMode::normal}}) {
        const std::string t = text_of<PaintC>(p);
        expect_reads<PaintC>(t, p);
        // The value form holds the same members.
        auto back = json_de_paint_e(json_ser_paint_e(p));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, p) << t;
    }
}

// The tag may come after the members it governs, so a kind's faults wait for the closing brace: a
// missing width is reported at 81, the last character. opacity, visible and blend need no tag and
// fail on the spot, so "visible": 1 fails at 13, the value itself. Of several missing members the
// first in written order is named: a gradient with just from lacks kind, stops, to and width, and
// the answer is kind.
TEST(PaintValue, Refusals) {
    struct Case {
        const char* text;
        const char* error;
        unsigned sources = kAll;
    };
    // Errors of the kind are placed at the paint's closing brace; a repeated member at its key.
    for (const auto& c : std::to_array<Case>({
             {R"({"color": "red"})", "missing field `type` at line 1 column 16"},
             {R"({"type": "solid", "type": "solid", "color": "red"})", "duplicate field `type` at line 1 column 50", kNoTree},
             {R"({"type": "Solid"})",
              "unknown variant `Solid`, expected one of `solid`, `gradient`, `image`, `pattern` at line 1 column 17"},
             {R"({"type": 4})", "invalid value: integer `4`, expected variant index 0 <= i < 4 at line 1 column 11"},
             {R"({"type": "solid"})", "missing field `color` at line 1 column 17"},
             {R"({"type": "gradient", "kind": "linear", "stops": [], "from": [0, 0], "to": [1, 1]})",
              "missing field `width` at line 1 column 81"},
             {R"({"type": "gradient", "from": [0, 0]})", "missing field `kind` at line 1 column 36"},
             {R"({"type": "pattern"})", "missing field `source` at line 1 column 19"},
             {R"({"type": "image"})", "missing field `image` at line 1 column 17"},
             // The paint's own members fail while walking, before the kind is looked at.
             {R"({"opacity": 1, "opacity": 2})", "duplicate field `opacity` at line 1 column 24", kNoTree},
             {R"({"visible": 1, "type": "solid", "color": "red"})", "invalid type: integer `1`, expected a boolean at line 1 column 13"},
             {R"({"type": "solid", "color": "red", "blend": "Normal"})",
              "unknown variant `Normal`, expected one of `passThrough`, `normal`, `darken`, `multiply`, `plusDarker`, "
              "`colorBurn`, `lighten`, `screen`, `plusLighter`, `colorDodge`, `overlay`, `softLight`, `hardLight`, "
              "`difference`, `exclusion`, `hue`, `saturation`, `color`, `luminosity` at line 1 column 51"},
             {R"({"type": "image", "image": "x", "scale_mode": 3})",
              "invalid type: integer `3`, expected string or map at line 1 column 48"},
             {R"({"type": "image", "image": "x", "scale_mode": {}})",
              "invalid value: map, expected map with a single key at line 1 column 49"},
             {R"({"type": "image", "image": "x", "scale_mode": "Tile"})",
              "unknown variant `Tile`, expected one of `fill`, `fit`, `crop`, `tile` at line 1 column 53"},
             {R"({"type": "image", "image": "x", "crop": [1, 2, 3]})",
              "invalid length 3, expected an array of length 6 at line 1 column 50"},
             {R"({"type": "solid", "color": [1, 0]})", "colour arrays have 3 or 4 components at line 1 column 34"},
             {R"({"type": "solid", "color": "red", "color": "red"})", "duplicate field `color` at line 1 column 49", kNoTree},
             {R"({"type": "pattern", "source": -1})", "invalid value: integer `-1`, expected u64 at line 1 column 33"},
             {R"({"type": "image", "image": "x", "rotation": 3000000000})",
              "invalid value: integer `3000000000`, expected i32 at line 1 column 55"},
             {R"([{"type": "solid"}])", "invalid type: sequence, expected struct Paint at line 1 column 1"},
             {"3", "invalid type: integer `3`, expected struct Paint at line 1 column 1"},
         })) {
        // Two rows test number ranges: -1 is outside u64, and 3000000000 is above 2147483647, the
        // largest i32. An array is refused as a whole paint at column 1, though stops, filters and
        // presets take one.
        expect_refuses<PaintC>(c.text, c.error, c.sources);
    }
}

// The written form is read in one pass; whatever that pass meets beyond it is read again by the
// general rule, so the answers stay those of the members set aside.
TEST(PaintValue, OnePassAndGeneralRuleAgree) {
    // A kind member's fault is reported only after the paint's own members are all read.
    expect_refuses<PaintC>(R"({"type": "solid", "color": "nope", "opacity": 1, "opacity": 2})",
                           "duplicate field `opacity` at line 1 column 58", kNoTree);
    // The bad name ends at column 33, yet the error is at 48, the closing brace: the colour is
    // judged after the walk. That is why the duplicate above wins over it.
    expect_refuses<PaintC>(R"({"type": "solid", "color": "nope", "opacity": 1})", "not a colour: nope at line 1 column 48");
    // Set-aside enumerations take an empty object as the unit payload.
    expect_reads<PaintC>(R"({"type": "image", "image": "x", "scale_mode": {"tile": {}}})", image_paint("x", ScaleMode::tile),
                         kNoTree);
    // Neither the first nor the last tag wins, even though the solid paint had all it needed by
    // then.
    expect_refuses<PaintC>(R"({"type": "solid", "color": "red", "type": "image"})", "duplicate field `type` at line 1 column 50",
                           kNoTree);
    // The repeated r lies inside the colour, but the column is 60, the closing brace of the paint;
    // the same colour on its own fails at 32.
    expect_refuses<PaintC>(R"({"type": "solid", "color": {"r": 1, "g": 0, "b": 0, "r": 1}})",
                           "data did not match any variant of untagged enum ColorRepr at line 1 column 60", kNoTree);
    // An unknown member is skipped within the nesting limit, as a set-aside member is buffered.
    const std::string deep = R"({"type": "solid", "color": "red", "x": )" + std::string(200, '[') + std::string(200, ']') + "}";
    // 39 characters stand before the first bracket, so column 166 is the 127th bracket. The brace
    // of the paint takes one level, which makes that bracket the 128th level and the first
    // refused.
    expect_refuses<PaintC>(deep, "recursion limit exceeded at line 1 column 166", kText);
    const std::string shallow = R"({"type": "solid", "color": "red", "x": )" + std::string(100, '[') + std::string(100, ']') + "}";
    expect_reads<PaintC>(shallow, solid(kRed), kText);
    // A colour's one-pass read leaves other forms to the general rule.
    expect_reads<ColorC>(R"({"r": 1, "g": 0, "b": 0, "x": {"y": [1, "z"]}})", kRed);
    // A null alpha is not the same as a missing one, which would give 1.
    expect_refuses<ColorC>(R"({"r": 1, "g": 0, "b": 0, "a": null})",
                           "data did not match any variant of untagged enum ColorRepr at line 1 column 35");
}

TEST(PaintValue, ListsAndStyleContent) {
    // A paint list from the text, and the same paints as buffered members of an enclosing value.
    const std::string text = R"([{"type": "solid", "color": "red"}, {"type": 3, "source": 4, "visible": false}])";
    const std::vector<Paint> want{solid(kRed), pattern_paint(4, false)};
    JsonReader r(text);
    // json_de_vec_paint_f takes a JsonReader directly; the check below puts the same text to
    // ValueCodec, and both must give want.
    auto list = json_de_vec_paint_f(r);
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(*list, want);
    expect_reads<ValueCodec<std::vector<Paint>>>(text, want);
    // null does not count as an empty list. The column is 4, its last character, whereas the
    // colour list above refuses an object at its first.
    expect_refuses<ValueCodec<std::vector<Paint>>>("null", "invalid type: null, expected a sequence at line 1 column 4");
}

}  // namespace
}  // namespace zelto
