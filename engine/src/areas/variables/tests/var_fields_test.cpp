// Field keys of variable bindings: parsing, stop fields, canonical form, the colour key of a paint,
// the style tables, take-over and bindings of a style made from a layer, and the list writes.
#include <gtest/gtest.h>

#include <array>

#include "zelto/engine/routines/map_filters.hpp"
#include "zelto/engine/variables/var_fields.hpp"

namespace zelto {
namespace {

// A key splits into a list, an index and the field within that entry; `nullopt` in the table means
// the key is refused.
TEST(VarFields, KeysParseByTheGrammar) {
    struct Case {
        const char* key;
        std::optional<ListBinding> want;
    };
    // Shortened keys are narrow exceptions: `fill`, `fills` and `fills/0` stand for the first
    // fill's color, but only `stroke` does so for strokes. `strokes/0` and `fills/1` lack a field
    // and are refused. An index is plain decimal digits: leading zeros are fine (007 is 7), a sign
    // is not, and twenty nines don't fit in 64 bits and are refused rather than wrapped.
    const auto cases = std::to_array<Case>({
        {"fill", ListBinding{"fills", 0, "color"}},
        {"fills", ListBinding{"fills", 0, "color"}},
        {"fills/0", ListBinding{"fills", 0, "color"}},
        {"stroke", ListBinding{"strokes", 0, "color"}},
        {"strokes/0/color", ListBinding{"strokes", 0, "color"}},
        {"fills/0/stops/1/color", ListBinding{"fills", 0, "stops/1/color"}},
        {"effects/007/radius", ListBinding{"effects", 7, "radius"}},
        {"layoutGrids/2/count", ListBinding{"layoutGrids", 2, "count"}},
        {"strokes", std::nullopt},
        {"strokes/0", std::nullopt},
        {"fills/1", std::nullopt},
        {"Fills/0/color", std::nullopt},
        {"fills/-1/color", std::nullopt},
        {"fills/+1/color", std::nullopt},
        {"fills//color", std::nullopt},
        {"fills/0/", std::nullopt},
        {"fills/99999999999999999999/color", std::nullopt},
        {"opacity", std::nullopt},
    });
    for (const auto& c : cases) EXPECT_EQ(var_parse_bound_field(c.key), c.want) << c.key;
}

// The stop parser takes the field part of a parsed key, so `fills/0/stops/1/color` first gives
// `stops/1/color` and then stop 1. The index follows the same digit rules as the list index.
TEST(VarFields, StopFieldsAndCanonicalKeys) {
    EXPECT_EQ(var_parse_stop_field("stops/1/color"), 1u);
    EXPECT_EQ(var_parse_stop_field("stops/0012/color"), 12u);
    for (const char* bad : {"stops/x/color", "stops//color", "stops/1/colour", "stop/1/color", "stops/1",
                            "stops/99999999999999999999/color", "stops/-1/color"})
        EXPECT_FALSE(var_parse_stop_field(bad)) << bad;
    // Different spellings of one slot become the same key, which lets them be compared as text. A
    // key that does not parse, such as `opacity` or `strokes/0`, comes back unchanged.
    EXPECT_EQ(var_canonical_field_key("fill"), "fills/0/color");
    EXPECT_EQ(var_canonical_field_key("stroke"), "strokes/0/color");
    EXPECT_EQ(var_canonical_field_key("fills/007/color"), "fills/7/color");
    EXPECT_EQ(var_canonical_field_key("opacity"), "opacity");
    EXPECT_EQ(var_canonical_field_key("strokes/0"), "strokes/0");
}

// Both `fill` and `fills/0/color` address the first fill here. `fill` wins because it sorts first,
// whatever order the bindings were given in. The flag selects fills (true) or strokes (false), and
// the number is the paint's index.
TEST(VarFields, ColourKeyIsTheFirstInKeyOrder) {
    Node n;
    n.set_bound({{"fills/0/color", "VariableID:2"}, {"fill", "VariableID:1"}, {"strokes/1/color", "VariableID:3"}});
    EXPECT_EQ(var_bound_color_key(n, true, 0), "fill");
    EXPECT_EQ(var_bound_color_key(n, false, 1), "strokes/1/color");
    EXPECT_FALSE(var_bound_color_key(n, false, 0));
    EXPECT_FALSE(var_bound_color_key(n, true, 1));
}

Style paint_style(std::vector<Paint> paints) { return Style{"S:1", "P", "", StylePaint{std::move(paints)}, {}}; }

// Only the number of stops matters to the tests; the stops keep their default values.
Paint gradient(std::size_t stops) {
    Gradient g;
    g.stops.resize(stops);
    Paint p;
    p.kind = g;
    return p;
}

// Which fields a style accepts depends on its content, not just on the key's spelling: the index
// must exist and the entry there must have that field. The result is the variable type the field
// takes, or nothing.
TEST(VarFields, StylesAcceptTheirOwnFields) {
    const Style grad = paint_style({gradient(2)});
    // With two stops, indexes 0 and 1 are valid and 2 is past the end. A gradient has no single
    // color, so `fills/0/color` is refused too.
    EXPECT_EQ(style_bound_field_type(grad, "fills/0/stops/1/color"), VariableType::color);
    EXPECT_FALSE(style_bound_field_type(grad, "fills/0/stops/2/color"));
    EXPECT_FALSE(style_bound_field_type(grad, "fills/0/color"));
    const Style solid = paint_style({doc_solid_paint({1, 0, 0, 1})});
    EXPECT_EQ(style_bound_field_type(solid, "fill"), VariableType::color);
    // A paint style's paints are addressed as fills only, even though the style can be used for a
    // stroke.
    EXPECT_FALSE(style_bound_field_type(solid, "strokes/0/color"));
    const Style text{"S:2", "T", "", StyleText{}, {}};
    EXPECT_EQ(style_bound_field_type(text, "fontSize"), VariableType::number);
    EXPECT_EQ(style_bound_field_type(text, "fontFamily"), VariableType::string);
    EXPECT_FALSE(style_bound_field_type(text, "fontWeight"));
    EXPECT_FALSE(style_bound_field_type(text, "fills/0/color"));
    const Style grid{"S:3", "G", "", StyleGrid{{LayoutGrid{}}}, {}};
    EXPECT_EQ(style_bound_field_type(grid, "layoutGrids/0/size"), VariableType::number);
    EXPECT_FALSE(style_bound_field_type(grid, "layoutGrids/1/size"));
    EXPECT_FALSE(style_bound_field_type(grid, "layoutGrids/0/color"));
    // Entry 0 is a shadow and entry 1 a blur, so `color` is accepted on the first and refused on
    // the second.
    const Style fx{"S:4", "E", "", StyleEffect{{Effect{DropShadow{}, true}, Effect{LayerBlur{}, true}}}, {}};
    EXPECT_EQ(style_bound_field_type(fx, "effects/0/color"), VariableType::color);
    EXPECT_EQ(style_bound_field_type(fx, "effects/0/spread"), VariableType::number);
    EXPECT_EQ(style_bound_field_type(fx, "effects/1/startRadius"), VariableType::number);
    EXPECT_FALSE(style_bound_field_type(fx, "effects/1/color"));

    // A style whose second paint went loses the bindings of that paint.
    Style two = paint_style({doc_solid_paint({1, 0, 0, 1})});
    two.bound = {{"fills/0/color", "VariableID:1"}, {"fills/1/color", "VariableID:2"}};
    filter_unbindable_style_fields(two);
    EXPECT_EQ(two.bound, (std::map<std::string, std::string>{{"fills/0/color", "VariableID:1"}}));
}

// Applying a style removes the layer's own bindings for what the style now controls, and making a
// style from a layer carries the matching bindings over. Both depend on the slot name.
TEST(VarFields, TakeOverAndStyleBindingsFromALayer) {
    // The map has bindings from every group the slots touch, plus some that no slot may remove;
    // the values are mere placeholders.
    const BoundMap all{{"fill", "a"},       {"fills/1/color", "b"}, {"strokes/0/color", "c"}, {"effects/0/radius", "d"},
                       {"fontSize", "e"},   {"opacity", "f"},       {"layoutGrids/0/size", "g"}};
    struct Case {
        const char* slot;
        bool text;
        std::vector<std::string> kept;
    };
    // The kept keys are listed in the map's iteration order, since the vectors are compared
    // element by element. `fillStyle` drops both the short `fill` and `fills/1/color`. `textStyle`
    // drops `fontSize` only when the flag says the layer is text.
    for (const auto& c : std::to_array<Case>({
             {"fillStyle", false, {"effects/0/radius", "fontSize", "layoutGrids/0/size", "opacity", "strokes/0/color"}},
             {"strokeStyle", false, {"effects/0/radius", "fill", "fills/1/color", "fontSize", "layoutGrids/0/size", "opacity"}},
             {"textStyle", true, {"effects/0/radius", "fill", "fills/1/color", "layoutGrids/0/size", "opacity", "strokes/0/color"}},
             {"textStyle", false, {"effects/0/radius", "fill", "fills/1/color", "fontSize", "layoutGrids/0/size", "opacity", "strokes/0/color"}},
         })) {
        BoundMap b = all;
        filter_style_takeover(b, c.slot, c.text);
        std::vector<std::string> keys;
        for (const auto& [k, v] : b) keys.push_back(k);
        EXPECT_EQ(keys, c.kept) << c.slot << c.text;
    }

    Node layer;
    // `stroke` is first read as `strokes/0/color` and then moved to `fills/0/color`, the form a
    // paint style accepts. V2 would land on `fills/1/color`, which a style with one paint does not
    // have, and V3 belongs to the other slot.
    layer.set_bound({{"stroke", "V1"}, {"strokes/1/color", "V2"}, {"fill", "V3"}, {"fontSize", "V4"}});
    const Style solid = paint_style({doc_solid_paint({1, 0, 0, 1})});
    // A stroke binding becomes a binding of the style's paints; paint 1 does not exist in the style.
    EXPECT_EQ(style_bindings_from_node(layer, "strokeStyle", solid),
              (std::map<std::string, std::string>{{"fills/0/color", "V1"}}));
    EXPECT_EQ(style_bindings_from_node(layer, "fillStyle", solid),
              (std::map<std::string, std::string>{{"fills/0/color", "V3"}}));
    const Style text{"S:2", "T", "", StyleText{}, {}};
    EXPECT_EQ(style_bindings_from_node(layer, "textStyle", text), (std::map<std::string, std::string>{{"fontSize", "V4"}}));
    // An unknown slot name gives no bindings at all.
    EXPECT_TRUE(style_bindings_from_node(layer, "other", text).empty());
}

TEST(VarFields, ListWritesFollowTheirRules) {
    const Color red{1, 0, 0, 1};
    std::vector<Paint> none;
    // Writing to an empty list creates a solid paint only at index 0; index 1 would leave a gap,
    // so it does nothing.
    var_set_paint_color(none, 1, red);
    EXPECT_TRUE(none.empty());
    var_set_paint_color(none, 0, red);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], doc_solid_paint(red));

    Paint image;
    image.kind = ImagePaint{};
    image.opacity = 0.5f;
    std::vector<Paint> images{image};
    // The image is replaced by a solid color, but the paint's opacity of 0.5 stays.
    var_set_paint_color(images, 0, red);
    EXPECT_EQ(std::get<SolidPaint>(images[0].kind).color, red);
    EXPECT_FLOAT_EQ(images[0].opacity, 0.5f);

    std::vector<Paint> grads{gradient(2)};
    var_set_stop_color(grads, 0, 1, red);
    // Stop 2 is past the end of a two-stop gradient: the write is ignored and the list does not
    // grow.
    var_set_stop_color(grads, 0, 2, red);
    EXPECT_EQ(std::get<Gradient>(grads[0].kind).stops[1].color, red);
    EXPECT_EQ(std::get<Gradient>(grads[0].kind).stops.size(), 2u);

    std::vector<LayoutGrid> grids(1);
    struct GridCase {
        const char* field;
        double value;
        double want;
    };
    // `count` is rounded and held within 1 to 1000, so 2.5 gives 3, 5000 gives 1000 and both 0.4
    // and -7 give 1. `size` and `gutter` stop at 0, while `offset` may be negative.
    for (const auto& c : std::to_array<GridCase>({{"count", 0.4, 1}, {"count", 2.5, 3}, {"count", 5000, 1000},
                                                  {"count", -7, 1}, {"size", -8, 0}, {"gutter", -1, 0},
                                                  {"offset", -8, -8}})) {
        // The same grid is reused from case to case, which works because each case reads back just
        // the field it has written.
        var_set_grid_field(grids, 0, c.field, c.value);
        const LayoutGrid& g = grids[0];
        const double got = std::string_view(c.field) == "count" ? g.count
                           : std::string_view(c.field) == "size" ? g.size
                           : std::string_view(c.field) == "gutter" ? g.gutter
                                                                  : g.offset;
        EXPECT_DOUBLE_EQ(got, c.want) << c.field << " " << c.value;
    }
    const LayoutGrid before = grids[0];
    // NaN and an index past the end both leave the grid as it was.
    var_set_grid_field(grids, 0, "size", std::nan(""));
    var_set_grid_field(grids, 1, "size", 4);
    EXPECT_EQ(grids[0], before);

    std::vector<Effect> fx{Effect{DropShadow{}, true}, Effect{LayerBlur{}, true}, Effect{Noise{}, true}};
    // A negative radius is raised to 0, but a negative spread is valid and stays -3.
    var_set_effect_field(fx, 0, "radius", -3.0);
    var_set_effect_field(fx, 0, "spread", -3.0);
    var_set_effect_field(fx, 0, "offsetY", 9.0);
    var_set_effect_field(fx, 0, "color", VariableValue(red));
    var_set_effect_field(fx, 1, "startRadius", -2.0);
    var_set_effect_field(fx, 1, "color", VariableValue(red));
    // An infinite value is ignored, so `offset.x` keeps its default of 0.
    var_set_effect_field(fx, 0, "offsetX", std::numeric_limits<double>::infinity());
    const auto& s = std::get<DropShadow>(fx[0].kind);
    EXPECT_EQ(s.radius, 0);
    EXPECT_EQ(s.spread, -3);
    EXPECT_EQ(s.offset.y, 9);
    EXPECT_EQ(s.offset.x, 0);
    EXPECT_EQ(s.color, red);
    EXPECT_EQ(std::get<LayerBlur>(fx[1].kind).start_radius, 0);
    // Neither a radius on the noise effect nor an index past the end changes anything.
    const auto untouched = fx[2];
    var_set_effect_field(fx, 2, "radius", 5.0);
    var_set_effect_field(fx, 3, "radius", 5.0);
    EXPECT_EQ(fx[2], untouched);
}

}  // namespace
}  // namespace zelto
