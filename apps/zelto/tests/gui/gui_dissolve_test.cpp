// A Dissolve presented in a real window: clicked from a pale yellow frame to a white one, every frame of
// the transition shows a cross-fade of the two colours, never darker than either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class Dissolve : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program(false);
        if (!started()) return;
        first_ = filled_frame(0, "#FFE8A3");
        second_ = filled_frame(500, "#FFFFFF");
        // A long, even fade, so that screenshots meet it on the way.
        app().execute("proto.interaction.add",
                      Json{{"id", first_}, {"dest", second_}, {"transition", Json{{"type", "dissolve"}}},
                           {"durationMs", 6000}, {"easing", "linear"}});
        find_canvas();
    }
    Json first_, second_;
};

TEST_F(Dissolve, TheMiddleOfTheFadeIsTheBlendOfTheTwoFrames) {
    if (!started()) return;
    app().execute("proto.present", Json{{"start", first_}});
    const Json p = inspect_until([&](const Json& j) {
        for (const Json& h : j["presenter"]["hotspots"])
            if (h["id"] == first_) return true;
        return false;
    })["presenter"];
    Box hot;
    for (const Json& h : p["hotspots"])
        if (h["id"] == first_) hot = box_of(h["rect"]);
    ASSERT_GT(hot.x1, hot.x0) << "the first frame has no hotspot";
    // A point well inside the frame, away from its edges and the hotspot flash's outline.
    const double x = hot.x0 + (hot.x1 - hot.x0) * 0.3, y = hot.y0 + (hot.y1 - hot.y0) * 0.6;
    ASSERT_TRUE(color_near(shot("dissolve_before"), x, y, 0xFFE8A3, 3));

    pointer_to(x, y);
    settle();
    input_->click(1);
    input_->flush();
    // Shots through the fade: each pixel between the colours is the two mixed at one share, red staying
    // full (255 in both) and blue moving 92 / 23 as far as green does.
    int between = 0;
    Rgb worst{255, 255, 255};
    for (int i = 0; i < 400; ++i) {
        auto s = app().screenshot(between == 0 ? "dissolve_fade" : "dissolve_fade_more");
        ASSERT_TRUE(s);
        const Rgb c = pixel_at(*s, x, y);
        if (c.r == 255 && c.g == 255 && c.b == 255) break;
        if (c.g > 236 && c.g < 251) {
            ++between;
            const double share = (c.g - 232) / 23.0;
            EXPECT_GE(c.r, 250) << "the fade darkened the red at a share of " << share;
            EXPECT_NEAR(c.b, 163 + 92 * share, 8) << "green " << c.g;
            if (c.r < worst.r) worst = c;
        } else {
            EXPECT_GE(c.r, 250) << "a dark frame in the fade: " << c.r << ", " << c.g << ", " << c.b;
            if (c.r < worst.r) worst = c;
        }
    }
    EXPECT_GT(between, 0) << "no shot met the middle of the fade";
    EXPECT_GE(worst.r, 250) << "darkest: " << worst.r << ", " << worst.g << ", " << worst.b;
    EXPECT_EQ(inspect_until([&](const Json& j) { return j["presenter"]["current"] == second_; })["presenter"]["current"],
              second_);
    EXPECT_TRUE(color_near(shot("dissolve_after"), x, y, 0xFFFFFF, 3));
    tap("Escape");
    inspect_until([](const Json& j) { return j["presenting"] == false; });
}

}  // namespace
}  // namespace zelto::gui_test
