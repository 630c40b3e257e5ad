// Paint kind conversions, the gradient buttons, the picker's remembered hue and write-back, and the key an
// image file is stored under.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "fixtures/numbers.hpp"
#include "colorpicker/hsb.hpp"
#include "colorpicker/paint_switch.hpp"

namespace zelto {
namespace {

using zelto::test::kFloatNaN;

// Sets opacity, blend and visibility to distinctive values, so a conversion that built a fresh
// paint instead of changing only its kind would be caught.
Paint styled(PaintKind kind) {
    Paint p{std::move(kind)};
    p.opacity = 0.5f;
    p.blend = BlendMode::multiply;
    p.visible = false;
    return p;
}

// The handle points match none of the default handles, so a test can tell whether a conversion
// kept them or reset them.
Gradient gradient(GradientKind kind, std::vector<ColorStop> stops) {
    Gradient g;
    g.kind = kind;
    g.stops = std::move(stops);
    g.from = {0.1, 0.2};
    g.to = {0.3, 0.4};
    g.width = {0.5, 0.6};
    return g;
}

TEST(PaintKindSwitch, SolidToLinearAndBack) {
    const Paint solid = styled(SolidPaint{{0.2f, 0.4f, 0.6f, 0.4f}});
    const Paint linear = cp_switch_kind(solid, 1);
    const auto& g = std::get<Gradient>(linear.kind);
    EXPECT_EQ(g.kind, GradientKind::linear);
    ASSERT_EQ(g.stops.size(), 2u);
    // Both stops take the solid's red, green and blue, while its alpha of 0.4 is dropped: the pair
    // runs from fully opaque to fully transparent.
    EXPECT_EQ(g.stops[0], (ColorStop{0, {0.2f, 0.4f, 0.6f, 1}}));
    EXPECT_EQ(g.stops[1], (ColorStop{1, {0.2f, 0.4f, 0.6f, 0}}));
    EXPECT_EQ(g.from, (Point{0.5, 0}));
    EXPECT_EQ(g.to, (Point{0.5, 1}));
    EXPECT_EQ(g.width, (Point{-0.5, 0}));
    const Paint back = cp_switch_kind(linear, 0);
    // The colour equals the first stop's, alpha 1 included, so a round trip through a gradient
    // does not bring back the original 0.4.
    EXPECT_EQ(std::get<SolidPaint>(back.kind).color, (Color{0.2f, 0.4f, 0.6f, 1}));
    for (const Paint* p : {&linear, &back}) {
        EXPECT_EQ(p->opacity, 0.5f);
        EXPECT_EQ(p->blend, BlendMode::multiply);
        EXPECT_FALSE(p->visible);
    }
}

TEST(PaintKindSwitch, StopsKeptOrDefaultedHandlesReset) {
    const std::vector<ColorStop> three{{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}};
    struct Case {
        PaintKind from;
        // Position in the kind control: 0 is solid, 1 to 4 are linear, radial, angular and
        // diamond, 5 is image and 6 is pattern.
        unsigned segment;
        std::vector<ColorStop> stops;
        GradientKind kind;
    };
    // 179/255, the colour a gradient starts from when the old paint is an image or a pattern and
    // so has no colour to pass on.
    const Color grey{0.7019608f, 0.7019608f, 0.7019608f, 1};
    const Case cases[] = {
        // three stops survive a switch between gradient kinds, and a click on the current kind
        {gradient(GradientKind::radial, three), 3, three, GradientKind::angular},
        {gradient(GradientKind::radial, three), 2, three, GradientKind::radial},
        // one stop is not a gradient to keep: the default pair of its colour
        {gradient(GradientKind::linear, {{0.3f, {0, 0, 1, 0.5f}}}), 4, cp_default_stops({0, 0, 1, 1}),
         GradientKind::diamond},
        {ImagePaint{}, 1, cp_default_stops(grey), GradientKind::linear},
        {PatternPaint{}, 2, cp_default_stops(grey), GradientKind::radial},
    };
    for (const Case& c : cases) {
        const Paint out = cp_switch_kind(styled(c.from), c.segment);
        const auto& g = std::get<Gradient>(out.kind);
        EXPECT_EQ(g.kind, c.kind) << c.segment;
        EXPECT_EQ(g.stops, c.stops) << c.segment;
        // Handles come from the new kind in every case, even the one where radial is chosen again,
        // so the points set by gradient() must be gone.
        const GradientHandles h = cp_gradient_handles(c.kind);
        EXPECT_EQ(g.from, h.from);
        EXPECT_EQ(g.to, h.to);
        EXPECT_EQ(g.width, h.width);
        // cp_paint_segment must undo the mapping used by cp_switch_kind, or the control would
        // highlight another segment than the one clicked.
        EXPECT_EQ(cp_paint_segment(out), c.segment);
        EXPECT_EQ(out.opacity, 0.5f);
        EXPECT_EQ(out.blend, BlendMode::multiply);
    }
    EXPECT_EQ(cp_gradient_handles(GradientKind::angular).width, (Point{1, 0.5}));
    // A NaN colour never reaches a new paint.
    const Paint nan_base = cp_switch_kind(Paint{SolidPaint{{kFloatNaN, 0.5f, kFloatNaN, 1}}}, 0);
    // Each bad channel becomes 0 on its own: the green of 0.5 survives between two NaN neighbours.
    EXPECT_EQ(std::get<SolidPaint>(nan_base.kind).color, (Color{0, 0.5f, 0, 1}));
}

TEST(PaintKindSwitch, ImageAndPatternPaintsAndSegments) {
    // The key is only written into the paint here; no store is involved, so any string will do.
    const Paint image = cp_with_image(styled(SolidPaint{}), "imgkey");
    const auto& i = std::get<ImagePaint>(image.kind);
    EXPECT_EQ(i.image, "imgkey");
    EXPECT_EQ(i.scale_mode, ScaleMode::fill);
    EXPECT_EQ(i.scale, 1.0);
    EXPECT_EQ(i.rotation, 0);
    EXPECT_FALSE(i.crop.has_value());
    EXPECT_TRUE(doc_image_filters_is_neutral(i.filters));
    // 42 stands for the source layer's id. There is no document in this test, so the conversion
    // cannot depend on the layer existing.
    const Paint pattern = cp_with_pattern(styled(SolidPaint{}), 42);
    EXPECT_EQ(std::get<PatternPaint>(pattern.kind), (PatternPaint{42, PatternTile::grid, 1, {0, 0}, PatternAlign::start}));
    EXPECT_EQ(cp_paint_segment(image), 5u);
    EXPECT_EQ(cp_paint_segment(pattern), 6u);
    EXPECT_EQ(cp_paint_segment(Paint{SolidPaint{}}), 0u);
    EXPECT_EQ(cp_switch_kind(image, 5), image);  // the file and tile choices are not conversions
    for (const Paint* p : {&image, &pattern}) EXPECT_EQ(p->blend, BlendMode::multiply);
}

TEST(GradientActions, RemoveFlipRotate) {
    Gradient g = gradient(GradientKind::linear, {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}});
    // With three stops the valid indices are 0 to 2, so 3 is the first one past the end and must
    // be refused without touching the list.
    EXPECT_FALSE(cp_remove_stop(g, 3));  // outside the list
    EXPECT_TRUE(cp_remove_stop(g, 1));
    // The remaining stops keep their positions; they are not spread out again.
    EXPECT_EQ(g.stops, (std::vector<ColorStop>{{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}));
    // The index is valid, but removal is refused because a gradient must keep at least two stops.
    EXPECT_FALSE(cp_remove_stop(g, 0));  // two stops stay
    EXPECT_EQ(g.stops.size(), 2u);

    Gradient f = gradient(GradientKind::linear, {{0.2f, {1, 0, 0, 1}}, {0.9f, {0, 0, 1, 1}}});
    // Each position p becomes 1 - p, so 0.2 turns into 0.8 and 0.9 into 0.1, compared with a
    // tolerance because of float rounding.
    cp_flip_stops(f);
    EXPECT_NEAR(f.stops[0].position, 0.8f, 1e-6f);
    EXPECT_NEAR(f.stops[1].position, 0.1f, 1e-6f);
    // After the flip the list runs from 0.8 to 0.1, so code that reads stops must not assume that
    // they are sorted by position. Keeping the order also keeps a stop index valid across the
    // flip.
    EXPECT_EQ(f.stops[0].color, (Color{1, 0, 0, 1}));  // the list order stays

    Gradient r = gradient(GradientKind::linear, {});
    r.from = {0.5, 0};
    r.to = {0.5, 1};
    r.width = {-0.5, 0};
    // Turns both other handles about from, taking an offset (x, y) to (-y, x). The offset of to
    // goes from (0, 1) to (-1, 0), giving (-0.5, 0); that of width goes from (-1, 0) to (0, -1),
    // giving (0.5, -1).
    cp_rotate_90(r);
    EXPECT_EQ(r.from, (Point{0.5, 0}));
    EXPECT_EQ(r.to, (Point{-0.5, 0}));
    EXPECT_EQ(r.width, (Point{0.5, -1}));
}

TEST(ImageKey, SipHashOfLengthThenBytes) {
    // Expected keys from a separate implementation checked against the published SipHash-2-4 vectors.
    const std::vector<std::uint8_t> abc{'a', 'b', 'c'};
    // Twenty bytes fill more than one of SipHash's 8-byte words, which the empty and the
    // three-byte input do not.
    std::vector<std::uint8_t> twenty(20);
    for (std::size_t i = 0; i < twenty.size(); ++i) twenty[i] = static_cast<std::uint8_t>(i);
    // A key is "img", then 16 hex digits of hash, then 8 hex digits of byte length. The three
    // lengths end the keys as 00000000, 00000003 and 00000014, the last being 20 in hex.
    EXPECT_EQ(cp_image_key({}), "imgbd60acb658c79e4500000000");
    EXPECT_EQ(cp_image_key(abc), "img4aa3e4b34416e6c900000003");
    EXPECT_EQ(cp_image_key(twenty), "imgb8892d44e23ef4c100000014");
}

TEST(ImageKey, OtherBytesUnderTheKeyAreNeverReplaced) {
    // Storing one list and then asking with the other under the same key plays out a hash
    // collision without having to find a real one.
    const std::vector<std::uint8_t> mine{1, 2, 3}, other{9, 9};
    const std::string key = cp_image_key(mine);
    std::map<std::string, ImageEntry> store;
    // Nothing is stored under the key yet, so it is returned without a suffix.
    EXPECT_EQ(cp_image_store_key(store, key, mine), key);
    store[key] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(mine), 1, 1};
    EXPECT_EQ(cp_image_store_key(store, key, mine), key);  // equal bytes: the same entry
    EXPECT_EQ(cp_image_store_key(store, key, other), key + "-1");
    // Now "-1" is taken by a third set of bytes, so the search has to go on past it instead of
    // stopping at the first suffix.
    store[key + "-1"] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{7}), 1, 1};
    store[key + "-2"] = ImageEntry{};  // an entry without bytes holds no match either
    // The "-2" entry has a null bytes pointer: it must be neither dereferenced nor treated as a
    // free slot, so the first usable key is "-3".
    EXPECT_EQ(cp_image_store_key(store, key, other), key + "-3");
}

TEST(PickerColour, KeyPacksRedLowAndNanAsZero) {
    // Red is the lowest byte and alpha the highest, with blue in bits 16 to 23 as the next check
    // shows.
    EXPECT_EQ(cp_color_key({1, 0, 0, 1}), 0xFF0000FFu);
    EXPECT_EQ(cp_color_key({0, 0, 1, 0}), 0x00FF0000u);
    // NaN packs as 0, 2 is clamped to FF and -1 to 0. An alpha of 0.5 is 127.5 of 255 and rounds
    // up to 80 in hex.
    EXPECT_EQ(cp_color_key({kFloatNaN, 2, -1, 0.5f}), 0x8000FF00u);
}

TEST(PickerColour, GreyKeepsTheHueTheUserChose) {
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    // With nothing remembered, the values come from the colour alone, and a grey has no hue of its
    // own, so it reads as 0.
    const CpHsb fresh = cp_hsb_for(nullptr, grey);
    EXPECT_EQ(fresh.hue, 0.0f);
    EXPECT_EQ(fresh.saturation, 0.0f);
    EXPECT_NEAR(fresh.brightness, 0.5f, 1e-6f);
    // The user moved the hue; the colour is still the same grey, so the hue stays.
    const CpHsb stored{200, 0, 0.5f, cp_color_key(grey)};
    EXPECT_EQ(cp_hsb_for(&stored, grey).hue, 200.0f);
    // Another colour: recomputed.
    EXPECT_NEAR(cp_hsb_for(&stored, {0, 1, 0, 1}).hue, 120.0f, 1e-3f);
    // The end of the bar stops just short of 360, which is the same hue as 0 and would be
    // indistinguishable from the start of the bar.
    EXPECT_EQ(cp_hue_from_bar(1), 359.9f);
    EXPECT_EQ(cp_hue_from_bar(-0.2f), 0.0f);
    EXPECT_EQ(cp_hue_from_bar(kFloatNaN), 0.0f);
    // The position is multiplied by the full 360 and only then capped: half of 359.9 would be
    // 179.95, outside the tolerance.
    EXPECT_NEAR(cp_hue_from_bar(0.5f), 180.0f, 1e-4f);
}

TEST(PickerColour, CurrentColourAndWriteBack) {
    Paint solid{SolidPaint{{1, 0, 0, 0.5f}}};
    solid.opacity = 0.5f;
    // A solid paint shows its colour's alpha times its opacity, here 0.5 * 0.5.
    EXPECT_EQ(cp_current_color(solid, 0), (Color{1, 0, 0, 0.25f}));
    // The picked alpha goes wholly into the opacity and the colour's own alpha becomes 1, so
    // reading the colour again gives 0.8 and not a product of two alphas.
    cp_write_back(solid, {0, 1, 0, 0.8f}, 0);
    EXPECT_EQ(std::get<SolidPaint>(solid.kind).color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(solid.opacity, 0.8f);
    // The NaN red is written as 0, and the NaN alpha ends up as an opacity of 0.
    cp_write_back(solid, {kFloatNaN, 1, 0, kFloatNaN}, 0);  // no NaN reaches the paint
    EXPECT_EQ(std::get<SolidPaint>(solid.kind).color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(solid.opacity, 0.0f);

    Paint grad{gradient(GradientKind::linear, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0.3f}}})};
    EXPECT_EQ(cp_current_color(grad, 1), (Color{0, 0, 1, 0.3f}));  // the stop's own alpha
    // The last argument is the stop index, and 2 is one past the end of two stops, so there is no
    // colour to show.
    EXPECT_FALSE(cp_current_color(grad, 2).has_value());
    cp_write_back(grad, {0, 1, 0, 0.6f}, 1);
    EXPECT_EQ(std::get<Gradient>(grad.kind).stops[1].color, (Color{0, 1, 0, 0.6f}));
    const Paint before = grad;
    // Writing to a stop that does not exist changes nothing, which matters when the selected index
    // outlives its stop.
    cp_write_back(grad, {1, 1, 1, 1}, 5);
    EXPECT_EQ(grad, before);

    Paint image{ImagePaint{}};
    // An image has no single colour, so reading yields nothing and the write below leaves the
    // paint as it was.
    EXPECT_FALSE(cp_current_color(image, 0).has_value());
    cp_write_back(image, {1, 1, 1, 1}, 0);
    EXPECT_EQ(image, Paint{ImagePaint{}});
}

}  // namespace
}  // namespace zelto
