/*
 * Checks which variable type each field key of a style takes, and that filtering a style drops the
 * bound keys that take none. Small builders make one style per kind as plain values, with no
 * document or command involved. The two table tests pass such a style and a key to
 * style_bound_field_type and compare the optional it returns, where nullopt means the key can't be
 * bound. The last test fills the bound map by hand, runs filter_unbindable_style_fields on it in
 * place and reads back what is left.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "zelto/engine/routines/map_filters.hpp"

namespace zelto {
namespace {

// Takes the paints by value and moves them in, so a test can pass a braced list. The id is the
// same on each call, so styles made here can't be told apart by it.
Style paint_style(std::vector<Paint> paints) {
    Style s;
    s.id = "S:1";
    s.kind = StylePaint{std::move(paints)};
    return s;
}

// The stops stay default-built because only their number matters here: a stop key is good while
// its index is below the count, so gradient_of(2) accepts stops 0 and 1 and refuses 2.
Paint gradient_of(std::size_t stops) {
    Gradient g;
    g.stops.resize(stops);
    return Paint{g};
}

// The order fixes the indexes used in the keys below: 0 drop shadow, 1 layer blur, 2 inner shadow,
// 3 noise, 4 background blur. Inserting or moving an effect changes what each row of the table
// tests.
Style effect_style() {
    Style s;
    s.kind = StyleEffect{{Effect{DropShadow{}}, Effect{LayerBlur{}}, Effect{InnerShadow{}}, Effect{Noise{}},
                          Effect{BackgroundBlur{}}}};
    return s;
}

// Two grids make index 1 the last good one and index 2 the first past the end.
Style grid_style() {
    Style s;
    s.kind = StyleGrid{{LayoutGrid{}, LayoutGrid{}}};
    return s;
}

Style text_style() {
    Style s;
    s.kind = StyleText{};
    return s;
}

using T = std::optional<VariableType>;
constexpr T kColor = VariableType::color;
constexpr T kNumber = VariableType::number;
constexpr T kString = VariableType::string;
constexpr T kNone = std::nullopt;

TEST(StyleFields, PaintStyles) {
    const Style solid = paint_style({doc_solid_paint(Color{1, 0, 0, 1})});
    // The second paint is solid, so fills/1/color has a type here while fills/0/color has none:
    // the answer depends on the paint at that index, not on the style's kind alone.
    const Style gradient = paint_style({gradient_of(2), doc_solid_paint(Color{})});
    struct Case {
        const Style* style;
        const char* key;
        T want;
    };
    // The short key fill gives the same answer as fills/0/color on both styles. The long row of
    // nines is too big for a 64-bit index and must be refused, not wrapped round to a stop that
    // exists.
    for (auto [style, key, want] : std::to_array<Case>({
             {&solid, "fills/0/color", kColor},
             {&solid, "fill", kColor},
             {&solid, "fills", kColor},
             {&solid, "fills/0", kColor},
             {&solid, "fills/1/color", kNone},  // no paint 1
             {&solid, "fills/0/opacity", kNone},
             {&solid, "fills/0/stops/0/color", kNone},  // not a gradient
             {&solid, "stroke", kNone},                 // a paint style has fills only
             {&solid, "strokes/0/color", kNone},
             {&solid, "opacity", kNone},
             {&solid, "componentProperties/x", kNone},
             {&gradient, "fills/0/stops/0/color", kColor},
             {&gradient, "fills/0/stops/1/color", kColor},
             {&gradient, "fills/0/stops/01/color", kColor},  // decimal digits, leading zero allowed
             {&gradient, "fills/0/stops/2/color", kNone},    // two stops only
             {&gradient, "fills/0/stops/99999999999999999999999/color", kNone},
             {&gradient, "fills/0/stops//color", kNone},
             {&gradient, "fills/0/stops/1/position", kNone},
             {&gradient, "fills/0/stops/1/color/x", kNone},
             {&gradient, "fills/0/stops/-1/color", kNone},
             {&gradient, "fills/0/color", kNone},  // a gradient has no plain colour
             {&gradient, "fill", kNone},
             {&gradient, "fills/1/color", kColor},
         }))
        EXPECT_EQ(style_bound_field_type(*style, key), want) << key;
}

TEST(StyleFields, TextEffectAndGridStyles) {
    const Style text = text_style();
    const Style effects = effect_style();
    const Style grids = grid_style();
    struct Case {
        const Style* style;
        const char* key;
        T want;
    };
    // startRadius belongs to the two blurs, color and spread to the two shadows, and noise takes
    // neither key tried on it. A key for another kind's list is refused even when its index would
    // fit.
    for (auto [style, key, want] : std::to_array<Case>({
             {&text, "fontSize", kNumber},
             {&text, "lineHeight", kNumber},
             {&text, "letterSpacing", kNumber},
             {&text, "fontFamily", kString},
             {&text, "fontStyle", kString},
             {&text, "fontWeight", kNone},
             {&text, "paragraphSpacing", kNone},
             {&text, "fills/0/color", kNone},  // no list binding on a text style
             {&text, "fill", kNone},
             {&effects, "effects/0/color", kColor},
             {&effects, "effects/0/offsetX", kNumber},
             {&effects, "effects/0/offsetY", kNumber},
             {&effects, "effects/0/radius", kNumber},
             {&effects, "effects/0/spread", kNumber},
             {&effects, "effects/0/startRadius", kNone},
             {&effects, "effects/2/color", kColor},  // inner shadow
             {&effects, "effects/2/spread", kNumber},
             {&effects, "effects/1/radius", kNumber},  // layer blur
             {&effects, "effects/1/startRadius", kNumber},
             {&effects, "effects/1/color", kNone},
             {&effects, "effects/1/spread", kNone},
             {&effects, "effects/4/startRadius", kNumber},  // background blur
             {&effects, "effects/3/color", kNone},          // noise
             {&effects, "effects/3/radius", kNone},
             {&effects, "effects/5/color", kNone},  // no effect 5
             {&effects, "fills/0/color", kNone},
             {&grids, "layoutGrids/1/count", kNumber},
             {&grids, "layoutGrids/0/size", kNumber},
             {&grids, "layoutGrids/0/gutter", kNumber},
             {&grids, "layoutGrids/0/offset", kNumber},
             {&grids, "layoutGrids/0/color", kNone},
             {&grids, "layoutGrids/2/count", kNone},  // two grids only
             {&grids, "effects/0/radius", kNone},
         }))
        EXPECT_EQ(style_bound_field_type(*style, key), want) << key;
}

// The map hands out its keys sorted, so expected lists are written in that order and not in the
// order of insertion.
std::vector<std::string> keys(const Style& s) {
    std::vector<std::string> out;
    for (const auto& [k, v] : s.bound) out.push_back(k);
    return out;
}

TEST(StyleFields, FilterDropsUnbindableKeysAndKeepsTheRest) {
    Style p = paint_style({gradient_of(2)});
    // Three of the five go: fill because paint 0 is a gradient, stop 2 because there are two
    // stops, and opacity because a paint style has no such field.
    p.bound = {{"fill", "a"}, {"fills/0/stops/0/color", "b"}, {"fills/0/stops/1/color", "c"},
               {"fills/0/stops/2/color", "d"}, {"opacity", "e"}};
    filter_unbindable_style_fields(p);
    EXPECT_EQ(keys(p), (std::vector<std::string>{"fills/0/stops/0/color", "fills/0/stops/1/color"}));
    // Comparing keys alone would miss a value that moved to another key.
    EXPECT_EQ(p.bound.at("fills/0/stops/1/color"), "c");

    Style t = text_style();
    // fills/0/color can be bound on a solid paint style, but goes here because the style is a text
    // style.
    t.bound = {{"fontFamily", "a"}, {"fontWeight", "b"}, {"fills/0/color", "c"}, {"fontSize", "d"}};
    filter_unbindable_style_fields(t);
    EXPECT_EQ(keys(t), (std::vector<std::string>{"fontFamily", "fontSize"}));

    Style g = grid_style();
    g.bound = {{"layoutGrids/1/count", "a"}, {"layoutGrids/2/count", "b"}};
    filter_unbindable_style_fields(g);
    EXPECT_EQ(keys(g), (std::vector<std::string>{"layoutGrids/1/count"}));

    // With nothing bound, the filter must leave the map empty and add no entries for the five
    // effects.
    Style empty = effect_style();
    filter_unbindable_style_fields(empty);
    EXPECT_TRUE(empty.bound.empty());
}

}  // namespace
}  // namespace zelto
