/*
 * Feeds hand-built Kiwi values to the paint, effect, width point and alias mappers and compares
 * the results with JSON literals. Both helpers below build input only. The paint test walks a
 * table through the single-paint mapper, then checks the list mapper on a mix of usable and
 * unusable entries. The second test calls the other mappers one value at a time. Input of the
 * wrong kind is expected to drop a field, take a default or give no result at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {
namespace {

using namespace figtest;

// The session half of the guid is fixed at 5, so alias_to(3) has to come out as the id "5:3".
KiwiValue alias_to(std::uint64_t local) {
    return obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", obj({{"guid", guid(5, local)}})}})}});
}

// Sets all six matrix members, since a transform with some of them absent is a different input.
// Only x is scaled.
KiwiValue scale_x(float a) {
    return obj({{"m00", f(a)}, {"m01", f(0)}, {"m02", f(0)}, {"m10", f(0)}, {"m11", f(1)}, {"m12", f(0)}});
}

TEST(FigMapPaint, PaintsByTheirType) {
    // Rows carry no name, so the assertions print the input value to tell which one failed.
    struct Case {
        KiwiValue paint;
        const char* json;  // "" for no paint
    };
    // Repeated keys count by their first entry: opacity "x" before 0.5 leaves no opacity. A true
    // opacity reads as 1.0, and a missing colour channel is 0, or 1 for alpha. Gradient handles go
    // through the inverse transform, so scale_x(2) moves the handle at x 1.0 to 0.5, while an
    // all-zero matrix gives the same handles as no transform. Stop variables pair with stops by
    // index, and unusable stops stay as position 0 with a null colour to keep that pairing. An
    // image transform is written for STRETCH but not for FILL.
    const Case cases[] = {
        {obj({{"opacity", u(1)}}), ""},
        {obj({{"type", f(1)}}), ""},
        {s("SOLID"), ""},
        {obj({{"type", en("SOLID")}, {"opacity", s("x")}, {"opacity", f(0.5f)}}), R"({"type": "SOLID"})"},
        {obj({{"type", en("SOLID")}, {"opacity", b(true)}, {"visible", b(false)}, {"blendMode", en("MULTIPLY")}}),
         R"({"type": "SOLID", "opacity": 1.0, "visible": false, "blendMode": "MULTIPLY"})"},
        {obj({{"type", en("SOLID")}, {"color", s("red")}}), R"({"type": "SOLID", "color": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0}})"},
        {obj({{"type", en("SOLID")}, {"color", obj({{"r", f(1)}, {"g", f(0.5f)}})}, {"colorVar", alias_to(3)}}),
         R"({"type": "SOLID", "color": {"r": 1.0, "g": 0.5, "b": 0.0, "a": 1.0},
             "boundVariables": {"color": {"type": "VARIABLE_ALIAS", "id": "5:3"}}})"},
        {obj({{"type", en("SOLID")}, {"colorVar", obj({{"dataType", en("FLOAT")}})}}), R"({"type": "SOLID"})"},
        {obj({{"type", en("GRADIENT_LINEAR")}}),
         R"({"type": "GRADIENT_LINEAR", "gradientStops": [],
             "gradientHandlePositions": [{"x": 0.0, "y": 0.5}, {"x": 1.0, "y": 0.5}, {"x": 0.0, "y": 1.0}]})"},
        {obj({{"type", en("GRADIENT_RADIAL")}, {"transform", obj({{"m00", f(0)}, {"m01", f(0)}, {"m02", f(0)}, {"m10", f(0)}, {"m11", f(0)}, {"m12", f(0)}})}}),
         R"({"type": "GRADIENT_RADIAL", "gradientStops": [],
             "gradientHandlePositions": [{"x": 0.5, "y": 0.5}, {"x": 1.0, "y": 0.5}, {"x": 0.5, "y": 1.0}]})"},
        {obj({{"type", en("GRADIENT_LINEAR")}, {"transform", scale_x(2)},
              {"stops", arr({obj({{"position", f(0.25f)}, {"color", obj({{"r", f(1)}})}}), s("x"), obj({})})},
              {"stopsVar", arr({obj({{"colorVar", alias_to(4)}})})}}),
         R"({"type": "GRADIENT_LINEAR",
             "gradientHandlePositions": [{"x": 0.0, "y": 0.5}, {"x": 0.5, "y": 0.5}, {"x": 0.0, "y": 1.0}],
             "gradientStops": [{"position": 0.25, "color": {"r": 1.0, "g": 0.0, "b": 0.0, "a": 1.0},
                                "boundVariables": {"color": {"type": "VARIABLE_ALIAS", "id": "5:4"}}},
                               {"position": 0.0, "color": null}, {"position": 0.0, "color": null}]})"},
        {obj({{"type", en("GRADIENT_CONE")}}),
         R"({"type": "GRADIENT_CONE", "gradientStops": [],
             "gradientHandlePositions": [{"x": 0.5, "y": 0.5}, {"x": 1.0, "y": 0.5}, {"x": 0.5, "y": 1.0}]})"},
        {obj({{"type", en("IMAGE")}}), R"({"type": "IMAGE", "imageRef": "", "scaleMode": "FILL"})"},
        {obj({{"type", en("IMAGE")}, {"image", obj({{"hash", KiwiValue::bytes({0x0a, 0xff})}})}, {"imageScaleMode", en("STRETCH")},
              {"transform", scale_x(2)}, {"scale", f(0.5f)}, {"rotation", f(90)}}),
         R"({"type": "IMAGE", "imageRef": "0aff", "scaleMode": "STRETCH", "scalingFactor": 0.5, "rotation": 90.0,
             "imageTransform": [[2.0, 0.0, 0.0], [0.0, 1.0, 0.0]]})"},
        {obj({{"type", en("IMAGE")}, {"imageScaleMode", en("FILL")}, {"transform", scale_x(2)}}),
         R"({"type": "IMAGE", "imageRef": "", "scaleMode": "FILL"})"},
        {obj({{"type", en("PATTERN")}, {"opacity", f(0.5f)}}), R"({"type": "PATTERN", "opacity": 0.5})"},
    };
    for (const auto& c : cases) {
        const auto p = fig_map_paint(c.paint);
        if (*c.json == 0) {
            EXPECT_FALSE(p) << kiwi_value_debug(c.paint);
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the optional. A
            // failure here ends the test and leaves the later rows unchecked.
            ASSERT_TRUE(p) << kiwi_value_debug(c.paint);
            EXPECT_EQ(*p, Json::parse(c.json)) << kiwi_value_debug(c.paint);
        }
    }
    // The typeless object and the bare number are dropped without leaving gaps, so the IMAGE moves
    // from input index 3 to output index 1.
    const KiwiValue list = arr({obj({}), obj({{"type", en("SOLID")}}), u(1), obj({{"type", en("IMAGE")}})});
    const Json mapped = fig_map_paints(&list);
    ASSERT_EQ(mapped.size(), 2u);
    EXPECT_EQ(mapped[1]["type"], "IMAGE");
}

TEST(FigMapPaint, EffectsWidthPointsAndAliases) {
    // GRAIN is renamed to TEXTURE, and its offset and NORMAL blur type must not appear in the
    // output.
    const auto grain = fig_map_effect(obj({{"type", en("GRAIN")}, {"noiseSize", obj({{"x", f(2)}, {"y", f(3)}})},
                                           {"offset", obj({{"x", f(1)}})}, {"blurOpType", en("NORMAL")}}));
    EXPECT_EQ(*grain, Json::parse(R"({"type": "TEXTURE", "noiseSizeVector": {"x": 2.0, "y": 3.0}})"));
    // The variables bound to x and y are written under offsetX and offsetY. The numeric visible is
    // not a boolean, so it is left out.
    const auto blur = fig_map_effect(obj({{"type", en("FOREGROUND_BLUR")}, {"radius", f(4)}, {"blurOpType", en("PROGRESSIVE")},
                                          {"xVar", alias_to(1)}, {"yVar", alias_to(2)}, {"visible", u(1)}}));
    EXPECT_EQ(*blur, Json::parse(R"({"type": "LAYER_BLUR", "radius": 4.0, "blurType": "PROGRESSIVE",
        "boundVariables": {"offsetX": {"type": "VARIABLE_ALIAS", "id": "5:1"}, "offsetY": {"type": "VARIABLE_ALIAS", "id": "5:2"}}})"));
    const auto shadow = fig_map_effect(obj({{"type", en("DROP_SHADOW")}, {"color", obj({{"a", f(0.5f)}})},
                                            {"offset", obj({{"x", f(1)}, {"y", f(2)}})}, {"showShadowBehindNode", b(true)}}));
    EXPECT_EQ(*shadow, Json::parse(R"({"type": "DROP_SHADOW", "color": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 0.5},
        "offset": {"x": 1.0, "y": 2.0}, "showShadowBehindNode": true})"));
    EXPECT_FALSE(fig_map_effect(obj({{"radius", f(1)}})));

    // The first number is the position and the second the whole width, 2 + 6 = 8.
    EXPECT_EQ(*fig_map_width_point(obj({{"ascent", f(2)}, {"descent", f(6)}, {"position", f(0.25f)}})), Json::parse("[0.25, 8.0, 0.5]"));
    // The sum -1 + 0 is negative, and the width comes out as 0.0 rather than -1.0.
    EXPECT_EQ(*fig_map_width_point(obj({{"ascent", f(-1)}, {"descent", f(0)}, {"position", f(1)}})), Json::parse("[1.0, 0.0, 0.0]"));
    EXPECT_FALSE(fig_map_width_point(obj({{"ascent", f(2)}, {"position", f(1)}})));

    // Both halves at the 32-bit maximum mark a null guid, so the alias has the right shape but
    // yields no id.
    const KiwiValue null_alias = obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", obj({{"guid", guid(4294967295u, 4294967295u)}})}})}});
    EXPECT_EQ(fig_alias_id(&null_alias), std::nullopt);
}

}  // namespace
}  // namespace zelto
