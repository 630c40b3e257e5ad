// The colour popup in whole frames: a drag on the square edits the fill live and leaves one undo step
// "Color", Escape mid-drag commits and closes, a typed hex is the command's own step, the kind switch,
// a click on the stop bar, a focal gradient's focus kept through edits, and the popup closing when its
// paint is gone.
#include <gtest/gtest.h>

#include "colorpicker/popup_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/undo.hpp"
#include "colorpicker/popup.hpp"
#include "colorpicker/stops.hpp"
#include "zelto/ui/host/slots.hpp"

namespace zelto::shell {
namespace {

using test::ColorPopupFrames;

TEST_F(ColorPopupFrames, ADragOnTheSquareChangesTheFillLiveAndIsOneStep) {
    ASSERT_TRUE(drawn("color_picker"));
    const UiRect sv = widget(ui_id("cp_sv"));
    ASSERT_EQ(sv.width(), 240);
    EXPECT_EQ(sv.x0, ui_color_popup_origin(1600, 240).x) << "the square spans the popup, which sits left of the panel";
    const std::size_t before = depth();
    press({sv.x1 - 2, sv.y0 + 2});
    for (int i = 1; i <= 8; ++i) drag_to({sv.x1 - 2 - 20.0f * static_cast<float>(i), sv.y0 + 2 + 20.0f * static_cast<float>(i)});
    const Color live = std::get<SolidPaint>(fill().kind).color;
    EXPECT_NE(live, (Color{1, 0, 0, 1})) << "the fill follows the drag";
    EXPECT_EQ(depth(), before) << "no step while the button is held";
    release({sv.x0 + 60, sv.y0 + 120});
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(newest(), "Color");
    // Saturation 0.25, brightness 0.5 of red.
    const Color c = std::get<SolidPaint>(fill().kind).color;
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.g, 0.375f, 0.01f);
    EXPECT_EQ(fill().opacity, 1.0f);
    EXPECT_TRUE(ui.main_window.pickers.color_popup) << "the popup stays open";

    // Escape in the middle of another drag: the drag is one step and the popup closes.
    press({sv.x0 + 200, sv.y0 + 20});
    drag_to({sv.x0 + 230, sv.y0 + 10});
    drag_to({sv.x0 + 235, sv.y0 + 5});
    frame(UiVec2{sv.x0 + 235, sv.y0 + 5}, true, {zelto::test::key("Escape")});
    EXPECT_FALSE(ui.main_window.pickers.color_popup);
    EXPECT_FALSE(tab().gesture) << "the drag's gesture ended";
    EXPECT_EQ(depth(), before + 2);
    EXPECT_EQ(newest(), "Color");
    release({sv.x0 + 235, sv.y0 + 5});
    EXPECT_EQ(depth(), before + 2);
}

TEST_F(ColorPopupFrames, TypedHexKindSwitchAndStopBar) {
    const UiRect hex = widget(ui_id_child(ui_id("cp_hex"), "click"));
    const std::size_t before = depth();
    click_at(mid(hex));
    type("00FF00");
    enter();
    EXPECT_EQ(std::get<SolidPaint>(fill().kind).color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(depth(), before + 1);
    EXPECT_EQ(newest(), "Set fill");

    // "Linear" is the second segment of the kind control, two rows above the square.
    const UiRect sv = widget(ui_id("cp_sv"));
    click_at({sv.x0 + 16 + 29 + 14, sv.y0 - 64 + 12});
    ASSERT_TRUE(std::holds_alternative<Gradient>(fill().kind));
    const Gradient& g = std::get<Gradient>(fill().kind);
    EXPECT_EQ(g.kind, GradientKind::linear);
    ASSERT_EQ(g.stops.size(), 2u);
    EXPECT_EQ(depth(), before + 2);

    // A click on the bare bar at 30 % adds a stop there and selects it.
    frame();
    const UiRect bar = widget(ui_id("cp_bar"));
    const float bar_x0 = bar.x0 + kStopHandleWidth / 2, bar_w = bar.width() - 2 * kStopHandleWidth / 2;
    click_at({bar_x0 + 0.3f * bar_w, (bar.y0 + bar.y1) / 2});
    const Gradient& g2 = std::get<Gradient>(fill().kind);
    ASSERT_EQ(g2.stops.size(), 3u);
    EXPECT_NEAR(g2.stops[2].position, 0.3f, 0.01f);
    EXPECT_EQ(ui_mem_get_index(ctx, ui_id("cp_stop")), 2u);
    EXPECT_EQ(depth(), before + 3);
    // A click on a handle selects it and adds nothing.
    click_at({bar_x0, (bar.y0 + bar.y1) / 2});
    EXPECT_EQ(std::get<Gradient>(fill().kind).stops.size(), 3u);
    EXPECT_EQ(ui_mem_get_index(ctx, ui_id("cp_stop")), 0u);
    EXPECT_EQ(depth(), before + 3);
}

// The editor has no handle for a radial gradient's focal point or focal circle; every edit of its stops
// and handles keeps them.
TEST_F(ColorPopupFrames, EditsOfAFocalGradientKeepItsFocus) {
    const Point focal{0.25, -0.5};
    set_fill(Paint{Gradient{GradientKind::radial, {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 1}}}, {0.5, 0.5}, {0.5, 1},
                            {1, 0.5}, focal, 0.3}});
    const auto focus_kept = [&](std::string_view after) {
        const auto* g = std::get_if<Gradient>(&fill().kind);
        ASSERT_TRUE(g) << after;
        EXPECT_EQ(g->focal, focal) << after;
        EXPECT_EQ(g->focal_radius, 0.3) << after;
    };
    const UiRect bar = widget(ui_id("cp_bar"));
    const float bar_x0 = bar.x0 + kStopHandleWidth / 2, bar_w = bar.width() - 2 * kStopHandleWidth / 2;
    const float bar_y = (bar.y0 + bar.y1) / 2;
    click_at({bar_x0 + 0.4f * bar_w, bar_y});
    ASSERT_EQ(std::get<Gradient>(fill().kind).stops.size(), 3u);
    focus_kept("a stop added");
    press({bar_x0 + 0.4f * bar_w, bar_y});
    drag_to({bar_x0 + 0.6f * bar_w, bar_y});
    release({bar_x0 + 0.6f * bar_w, bar_y});
    EXPECT_NEAR(std::get<Gradient>(fill().kind).stops[2].position, 0.6f, 0.02f);
    focus_kept("a stop dragged");
    click_at(mid(widget(ui_id_child(ui_id("cp_hex"), "click"))));
    type("00FF00");
    enter();
    EXPECT_EQ(std::get<Gradient>(fill().kind).stops[2].color, (Color{0, 1, 0, 1}));
    focus_kept("a stop's colour typed");
    for (const std::string_view button : {"Flip", "Rotate 90°", "Remove stop"}) {
        click_named(button);
        focus_kept(button);
    }
    EXPECT_EQ(std::get<Gradient>(fill().kind).stops.size(), 2u);
    EXPECT_EQ(std::get<Gradient>(fill().kind).to, (Point{0, 0.5}));
}

TEST_F(ColorPopupFrames, ThePopupClosesWhenItsPaintIsGone) {
    ASSERT_TRUE(engine_execute(ui.engine, "fill.remove", Json{{"ids", {rect}}, {"index", 0}}));
    frame();
    EXPECT_FALSE(ui.main_window.pickers.color_popup);
    frame();
    EXPECT_FALSE(drawn("color_picker"));
}

}  // namespace
}  // namespace zelto::shell
