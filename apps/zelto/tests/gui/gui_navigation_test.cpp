// The window without a pointer and in other languages: F6 enters the toolbar with the ring around Move,
// arrows walk the bar, Escape returns to the canvas; German and Japanese name the tools.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

// Pixels dark in `after` and not in `before`, inside the box.
std::size_t dark_pixels_added(const Pixmap& before, const Pixmap& after, const Box& box) {
    auto dark = [](Rgb c) { return c.r < 110 && c.g < 110 && c.b < 110; };
    std::size_t n = 0;
    for (double y = box.y0; y < box.y1; ++y)
        for (double x = box.x0; x < box.x1; ++x)
            if (dark(pixel_at(after, x, y)) && !dark(pixel_at(before, x, y))) ++n;
    return n;
}

class Navigation : public Window {
protected:
    void press(const char* key) {
        input_->key(key, true);
        input_->key(key, false);
        input_->flush();
        settle();
    }
    static std::string control(const Json& s) { return s["focus"].value("control", ""); }
    // F6 cycles the regions (toolbar, layers, canvas, properties): pressed until the toolbar is current.
    Json enter_toolbar() {
        Json s;
        for (int i = 0; i < 4; ++i) {
            press("F6");
            s = app().call("ui.inspect");
            if (s["focus"]["region"] == "toolbar" && s["focus"]["keyboard"] == true) break;
        }
        return s;
    }
};

TEST_F(Navigation, F6EntersTheToolbarArrowsWalkItAndEscapeReturnsToTheCanvas) {
    ASSERT_TRUE(input_->focus("Zelto"));
    click_at(canvas_.x0 + 40, canvas_.y0 + 40);
    settle();
    enter_toolbar();
    Json s = inspect_until([](const Json& j) {
        return j["focus"]["region"] == "toolbar" && j["focus"]["keyboard"] == true && control(j) == "Move";
    });
    // The ring: 2 points wide, wholly outside the button grown by 1, in the light theme's ring colour.
    auto shot = app().screenshot("nav-ring");
    ASSERT_TRUE(shot);
    const auto [mx, my] = group_button(0);
    // Edge pixels are smoothed into the bar's white: blue, and darker than the button's own accent.
    auto ring = [&](double x, double y) {
        const Rgb c = pixel_at(*shot, x, y);
        return c.b > 180 && c.b - c.r > 60 && c.r < 0x0D + 120;
    };
    EXPECT_TRUE(ring(mx - 16 - 2, my)) << "left of Move";
    EXPECT_TRUE(ring(mx, my - 16 - 2)) << "above Move";
    // Away from the ring the bar keeps its own colour.
    EXPECT_TRUE(color_near(*shot, mx - 16 - 6, my, 0xFFFFFF));

    press("Right");
    s = inspect_until([](const Json& j) { return control(j) != "Move" && !control(j).empty(); });
    const std::string next = control(s);
    EXPECT_EQ(next, "Move tools");
    press("Right");
    inspect_until([](const Json& j) { return control(j) == "Frame"; });
    press("Left");
    inspect_until([&](const Json& j) { return control(j) == next; });

    press("Escape");
    s = inspect_until([](const Json& j) { return j["focus"]["region"] == "canvas"; });
    EXPECT_EQ(s["tool"]["tool"], "move");
}

TEST_F(Navigation, GermanAndJapaneseNameTheToolsAndJapaneseIsDrawn) {
    struct Case {
        const char* language;
        const char* move;  // the Move button's name
    };
    ASSERT_TRUE(input_->focus("Zelto"));
    click_at(canvas_.x0 + 40, canvas_.y0 + 40);
    settle();
    for (const Case c : {Case{"de", "Verschieben"}, Case{"ja", "移動"}}) {
        app().execute("pref.language", Json{{"language", c.language}});
        enter_toolbar();
        inspect_until([&](const Json& j) { return j["focus"]["region"] == "toolbar" && control(j) == c.move; });
        press("Escape");
        inspect_until([](const Json& j) { return j["focus"]["region"] == "canvas"; });
    }
    // The Japanese tooltip of the Move button is drawn: dark text pixels appear near the pointer that
    // were not there before it hovered (the screenshot is kept for a person to look at).
    pointer_to(canvas_.x0 + 40, canvas_.y0 + 40);
    settle();
    auto before = app().screenshot("nav-ja-before");
    ASSERT_TRUE(before);
    const auto [mx, my] = group_button(0);
    const Box near{mx - 200, my - 120, mx + 300, my + 80};
    std::size_t appeared = 0;
    for (int i = 0; i < 40 && appeared <= 20; ++i) {
        pointer_to(mx + (i % 2), my);
        settle();
        auto shot = app().screenshot("nav-ja-tooltip");
        ASSERT_TRUE(shot);
        appeared = dark_pixels_added(*before, *shot, near);
    }
    EXPECT_GT(appeared, 20u) << "no tooltip text near the Move button";
    app().execute("pref.language", Json{{"language", "en"}});
}

}  // namespace
}  // namespace zelto::gui_test
