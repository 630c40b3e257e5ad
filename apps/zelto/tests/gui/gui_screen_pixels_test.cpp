// What the window leaves on the screen follows the document: a window that doesn't draw a frame that
// would repeat what it shows must still put every change there, including a change back.
#include <gtest/gtest.h>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class ScreenPixels : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        find_canvas();
    }
    // The colour the X server holds at a page point, after the window drew what was sent and then a few
    // frames that change nothing.
    Rgb on_screen(double px, double py) {
        settle();
        app().await_frames(4);
        const auto [wx, wy] = page_to_window(px, py);
        const auto screen = grab_screen(screen_->display(), kScreenW, kScreenH);
        EXPECT_TRUE(screen) << "the screen could not be read";
        return screen ? pixel_at(*screen, origin_.first + wx, origin_.second + wy) : Rgb{};
    }
};

TEST_F(ScreenPixels, AFillChangedAndChangedBackShowsEachTime) {
    if (!started()) return;
    const Json frame = filled_frame(0, "#FF0000");
    app().execute("view.set", Json{{"zoom", 1}, {"cx", 200}, {"cy", 150}});
    const auto is = [](Rgb p, int r, int g, int b) { return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24; };
    struct Step {
        const char* colour;
        int r, g, b;
    };
    for (const Step& s : {Step{"#FF0000", 255, 0, 0}, Step{"#0000FF", 0, 0, 255}, Step{"#FF0000", 255, 0, 0},
                          Step{"#00FF00", 0, 255, 0}}) {
        app().execute("fill.set", Json{{"ids", {frame}}, {"color", s.colour}});
        const Rgb p = on_screen(200, 150);
        EXPECT_TRUE(is(p, s.r, s.g, s.b)) << s.colour << " shows as " << p.r << "," << p.g << "," << p.b;
    }
    (void)app().screenshot("screen_pixels_green");
}

}  // namespace
}  // namespace zelto::gui_test
