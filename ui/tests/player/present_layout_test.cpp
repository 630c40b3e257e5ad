// Where a presented frame sits: zoom, scroll range, centring, size options and the device's parts.
#include "zelto/ui/player/layout.hpp"

#include <gtest/gtest.h>

#include "player_fixture.hpp"
#include "player/device_frame.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::shell {
namespace {

// The state is built from big, so big has to be declared before it.
struct PresentLayoutTest : ::testing::Test, test::PlayerDoc {
    NodeId big = frame("Big", 0, 0, 1440, 1024);
    PresentState s = present_new(big, engine_build_services());
    std::optional<PresentLayout> lay(PresentRect area, float margin = 32, bool pane = false) {
        // Syncs just while the state has no live document, so a test has to edit the document
        // before its first call of lay. The layout call then writes scroll ranges and sizes back
        // into s, which the tests read beside the result.
        if (!s.live_document) present_sync_document(s, shared(), 0);
        return present_layout(s, area, margin, pane);
    }
};

TEST_F(PresentLayoutTest, FitAndActualOfALargeFrameWithoutDevice) {
    auto l = lay({0, 0, 1000, 700});
    ASSERT_TRUE(l);
    // The margin leaves 936 by 636. 936 / 1440 is 0.65 and 636 / 1024 is 0.62109375; the smaller
    // one lets both sides fit.
    EXPECT_FLOAT_EQ(static_cast<float>(l->zoom), 0.62109375f);
    EXPECT_EQ(s.window_scroll_range, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ((l->screen.x0 + l->screen.x1) / 2, 500);  // centred
    EXPECT_FALSE(l->device);
    EXPECT_EQ(l->clip, (PresentRect{0, 0, 1000, 700}));

    s.scale_mode = kPresentActual;
    l = lay({0, 0, 1000, 700});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->zoom, 1.0);
    // At full size the frame and its two margins overrun the area by 1440 + 64 - 1000 = 504 and
    // 1024 + 64 - 700 = 388. Half of 504 is the 252 below.
    EXPECT_EQ(s.window_scroll_range, (Vec2{504, 388}));
    EXPECT_FLOAT_EQ(l->screen.x0, 32 - 252);  // starts centred horizontally
    EXPECT_FLOAT_EQ(l->screen.y0, 32);        // and at its top
    s.window_scroll = Vec2{9999, -5};          // clamped into the range
    l = lay({0, 0, 1000, 700});
    EXPECT_EQ(s.window_scroll, (Vec2{504, 0}));
}

TEST_F(PresentLayoutTest, SmallFramesFitAtMostAtFullSizeAndFillUpToSixteen) {
    NodeId tiny = frame("Tiny", 2000, 0, 100, 100);
    s = present_new(tiny, engine_build_services());
    auto l = lay({0, 0, 3000, 3000});
    // A margin of 32 leaves 2936, which would allow a zoom of 29.36, but fit stops at 1 and fill
    // at 16.
    EXPECT_EQ(l->zoom, 1.0);
    s.scale_mode = kPresentFill;
    l = lay({0, 0, 3000, 3000});
    EXPECT_EQ(l->zoom, 16.0);
}

TEST_F(PresentLayoutTest, ResponsivePageWithoutDeviceTakesTheAreaAtFullSize) {
    node(page).as_mut<PageKind>()->prototype.responsive = true;
    auto l = lay({0, 0, 801.4f, 600.6f});
    ASSERT_TRUE(l);
    // The area is rounded to whole units, 801.4 to 801 and 600.6 to 601, and the margin is not
    // taken off.
    EXPECT_EQ(s.responsive_size, (Vec2{801, 601}));
    EXPECT_EQ(l->zoom, 1.0);
    // The frame itself is resized in the live document, from 1440 to 801, which is why a zoom of 1
    // fills the area.
    EXPECT_DOUBLE_EQ(doc_node(*s.live_document, big)->width, 801);
}

TEST_F(PresentLayoutTest, SizeOptionWordsAndCycles) {
    // The word has to match exactly: a capital letter or a leading space gives no value.
    EXPECT_EQ(present_scale_parse("fitWidth"), kPresentFitWidth);
    EXPECT_EQ(present_scale_parse("Fit"), std::nullopt);
    EXPECT_EQ(present_scale_parse(" fit"), std::nullopt);
    struct Case {
        std::uint8_t from;
        bool device;
        std::uint8_t to;
    };
    // From fit the next step is fit width without a device and fill with one. With a device, fit
    // width goes back to fit, as does an unknown number such as 77 without one.
    for (const Case& c : {Case{kPresentFit, false, kPresentFitWidth}, Case{kPresentActual, false, kPresentFit},
                          Case{kPresentFit, true, kPresentFill}, Case{kPresentFitWidth, true, kPresentFit},
                          Case{kPresentActual, true, kPresentFit}, Case{77, false, kPresentFit}})
        EXPECT_EQ(present_next_scale(c.from, c.device), c.to) << int(c.from) << " " << c.device;
    EXPECT_EQ(present_scale_label_en(kPresentFill, true), "Zoom device to fill window");
    EXPECT_EQ(present_scale_label_en(kPresentActual, false), "Actual size (100%)");
}

TEST(DeviceFrame, PhoneGeometry) {
    // The screen is 390 wide and the sizes are shares of that: bezel 0.06 × 390 = 23.4, ring 0.016
    // × 390 = 6.24, screen radius 0.13 × 390 = 50.7, island 0.3 × 390 = 117. The island's radius
    // is half its height, which makes its ends round.
    const DeviceGeometry g = present_device_geometry("iPhone 16", {200, 200, 200}, {100, 100, 490, 944}, false);
    EXPECT_EQ(g.kind, DeviceClass::phone);
    EXPECT_NEAR(g.bezel, 23.4, 1e-9);
    EXPECT_NEAR(g.ring, 6.24, 1e-9);
    EXPECT_EQ(g.body.radius, 74);
    EXPECT_EQ(g.well.radius, 58);
    EXPECT_NEAR(g.screen_radius, 50.7, 1e-9);
    ASSERT_TRUE(g.island);
    EXPECT_NEAR(g.island->rect.x1 - g.island->rect.x0, 117, 1e-3);
    EXPECT_NEAR(g.island->rect.y1 - g.island->rect.y0, 33.15, 1e-3);
    EXPECT_NEAR(g.island->radius, 16.575, 1e-4);
    ASSERT_EQ(g.extras.size(), 3u);  // two buttons left, one right
    EXPECT_LT(g.extras[0].rect.x0, g.body.rect.x0);
    EXPECT_GE(g.extras[2].rect.x0, g.body.rect.x1);
    EXPECT_EQ(g.dark, (DeviceRgb{140, 140, 140}));
    EXPECT_EQ(g.light, (DeviceRgb{207, 207, 207}));
}

TEST(DeviceFrame, ClassesSizesAndLandscape) {
    struct Case {
        const char* name;
        float width;
        double bezel, ring;
        std::size_t buttons;
        bool island;
    };
    // At a width of 80 the phone's shares would be 4.8 and 1.28, so the lower limits of 6 and 1.5
    // take over. The tablet's bezel is 0.05 of the width; the desktop has 0.02 for the bezel and
    // 0.01 for the ring.
    for (const Case& c : {Case{"Android Compact", 200, 12, 3.2, 3, false}, Case{"Android Compact", 80, 6, 1.5, 3, false},
                          Case{"iPad mini", 744, 37.2, 11.904, 0, false}, Case{"Desktop", 1440, 28.8, 14.4, 0, false}}) {
        const DeviceGeometry g = present_device_geometry(c.name, {10, 10, 10}, {0, 0, c.width, c.width * 2}, false);
        EXPECT_NEAR(g.bezel, c.bezel, 1e-6) << c.name << c.width;
        EXPECT_NEAR(g.ring, c.ring, 1e-6) << c.name << c.width;
        EXPECT_EQ(g.extras.size(), c.buttons) << c.name;
        EXPECT_EQ(g.island.has_value(), c.island) << c.name;
    }
    const DeviceGeometry tablet = present_device_geometry("iPad mini", {0, 0, 0}, {0, 0, 744, 1133}, false);
    EXPECT_NEAR(tablet.screen_radius, 0.04 * 744, 1e-6);
    // Landscape: the two left buttons go to the bottom edge, the right one to the top.
    const DeviceGeometry turned = present_device_geometry("iPhone 16", {0, 0, 0}, {0, 0, 844, 390}, true);
    // The width reported is that of the upright device, although the turned screen is 844 wide.
    EXPECT_NEAR(turned.w, 390, 1e-9);
    ASSERT_EQ(turned.extras.size(), 3u);
    EXPECT_GE(turned.extras[0].rect.y1, turned.body.rect.y1);
    EXPECT_LE(turned.extras[2].rect.y1, turned.body.rect.y0);
    ASSERT_TRUE(turned.island);
    // The island turns with the device, so it is now taller than wide.
    EXPECT_GT(turned.island->rect.y1 - turned.island->rect.y0, turned.island->rect.x1 - turned.island->rect.x0);
}

}  // namespace
}  // namespace zelto::shell
