// The canvas's edit modes in a real window, entered the way a hand enters them: a double click on a text
// layer opens its text editing with everything selected, and the Left key leaves a blinking caret, and the pen pressed on an open end of a selected
// path opens its vector editing with a square on every vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class EditModes : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        find_canvas();
    }
    // Darker than the page, also where a thin line falls between two pixel columns.
    static bool dark(const Rgb& p) { return p.r < 200 && p.g < 200 && p.b < 200; }
    void real_click() {
        input_->click(1);
        input_->flush();
    }
};

TEST_F(EditModes, ADoubleClickOnATextOpensItsEditingAndLeftLeavesABlinkingCaret) {
    // Centred in a wide box, so that the caret before the first letter stands clear of the box's edge.
    const Json made = app().execute(
        "node.create", Json{{"type", "text"}, {"characters", "MMM"}, {"x", 40}, {"y", 40}, {"width", 400},
                            {"height", 80},
                            {"props", {{"fontSize", 48}, {"textAlign", "center"}, {"textAutoResize", "none"}}}});
    // Its height was fitted to the first font size: the box is made tall enough for the line.
    app().execute("node.set", Json{{"id", made["id"]}, {"props", {{"height", 80}}}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    const auto [x0, y0] = page_to_window(40, 40);
    const auto [x1, y1] = page_to_window(440, 120);
    const Box box{x0, y0, x1, y1};
    const Box inner{x0 + 4, y0 + 4, x1 - 4, y1 - 4};
    pointer_to(box.cx() - 10, box.cy());
    settle();
    pointer_to(box.cx(), box.cy());
    settle();
    real_click();
    real_click();
    settle();
    // Everything is selected: the selection's colour lies behind the letters.
    EXPECT_GE(count_bluish(shot("text-selected"), {box.cx() - 40, box.cy() - 10, box.cx() + 40, box.cy() + 10}), 400);
    // Left puts the caret at the selection's start, before the first letter, where it blinks.
    input_->key("Left", true);
    input_->key("Left", false);
    input_->flush();
    settle();
    // Columns of the box that are dark from top to bottom of the line in one shot and not in another.
    std::vector<Pixmap> shots;
    const auto blinking_columns = [&] {
        std::vector<double> columns;
        for (double x = inner.x0; x <= inner.x1; ++x) {
            int shown = 0, hidden = 0;
            for (const Pixmap& s : shots) {
                int run = 0;
                for (double y = inner.y0; y <= inner.y1; ++y) run += dark(pixel_at(s, x, y)) ? 1 : 0;
                if (run >= (inner.y1 - inner.y0) * 0.6) ++shown;
                else if (run < 20) ++hidden;
            }
            if (shown > 0 && hidden > 0) columns.push_back(x);
        }
        return columns;
    };
    // Shots until the caret has been seen both shown and hidden, each after a newer frame: the program
    // draws a frame for every flip of the caret, so a fixed step could fall in step with the blink.
    std::vector<double> blinking;
    for (int i = 0; i < 40 && blinking.empty(); ++i) {
        shots.push_back(shot("text-caret-" + std::to_string(i)));
        if (shots.size() >= 2) blinking = blinking_columns();
        const std::uint64_t seen = app().frames_drawn();
        inspect_until([&](const Json& j) { return j["framesDrawn"].get<std::uint64_t>() > seen; });
    }
    // The editing box: an accent outline along the top edge.
    EXPECT_GE(count_bluish(shots[0], {box.cx() - 40, y0 - 1, box.cx() + 40, y0 + 1}), 40);
    ASSERT_FALSE(blinking.empty()) << "no caret blinks in the text box";
    EXPECT_LE(blinking.back() - blinking.front(), 2) << "one thin caret";
    // Before the first letter: left of the box's middle, clear of its left edge.
    EXPECT_LT(blinking.front(), box.cx() - 20);
    EXPECT_GT(blinking.front(), box.x0 + 20);
    // The letters themselves stay put between shots.
    int changed = 0;
    for (double y = inner.y0; y <= inner.y1; ++y)
        for (double x = inner.x0; x <= inner.x1; ++x) {
            if (x >= blinking.front() - 1 && x <= blinking.back() + 1) continue;
            const Rgb a = pixel_at(shots[0], x, y), b = pixel_at(shots.back(), x, y);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30 ? 1 : 0;
        }
    EXPECT_LT(changed, 10);
}

TEST_F(EditModes, ThePenPressedOnAnOpenEndOfASelectedPathOpensItsVectorEditing) {
    // An open path whose four vertices all lie off the corners of its box, where the selection's
    // handles are.
    const Json path = app().execute(
        "node.create",
        Json{{"type", "vector"}, {"points", {{100, 240}, {160, 200}, {240, 280}, {300, 240}}}})["id"];
    app().execute("stroke.add", Json{{"ids", {path}}});
    app().execute("select.set", Json{{"ids", {path}}});
    const std::vector<std::pair<double, double>> vertices{{100, 240}, {160, 200}, {240, 280}, {300, 240}};
    auto squares = [&](const Pixmap& img, std::size_t i) {
        const auto [sx, sy] = page_to_window(vertices[i].first, vertices[i].second);
        const Box square{sx - 5, sy - 5, sx + 5, sy + 5};
        // Pure white, not the page's near-white; the accent blended into the thin border counts too.
        return std::pair{count_near(img, {sx - 2, sy - 2, sx + 2, sy + 2}, 0xFFFFFF, 5), count_bluish(img, square)};
    };
    pointer_to(canvas_.x0 + 20, canvas_.y0 + 20);
    const Pixmap before = shot("vector-selected");
    for (std::size_t i : {1u, 2u})
        EXPECT_LT(squares(before, i).first, 3) << "no vertex square before editing, vertex " << i;

    app().execute("tool.set", Json{{"tool", "pen"}});
    const auto [ex, ey] = page_to_window(100, 240);
    pointer_to(ex - 12, ey);
    settle();
    pointer_to(ex, ey);
    settle();
    real_click();
    // The pen hands over to the move tool once the path is being edited.
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "move"; });
    pointer_to(canvas_.x0 + 20, canvas_.y0 + 20);
    const Pixmap editing = shot("vector-editing");
    // The pressed end is the selected vertex: a filled accent square ringed as the pen's anchor.
    EXPECT_GE(squares(editing, 0).second, 40) << "the pressed end";
    const auto [ax, ay] = page_to_window(100, 240);
    EXPECT_GE(count_bluish(editing, {ax - 9, ay - 9, ax + 9, ay + 9}), 60) << "its ring";
    // The other vertices: white squares with an accent border, at their own screen points.
    for (std::size_t i : {1u, 2u, 3u}) {
        const auto [white, blue] = squares(editing, i);
        EXPECT_GE(white, 6) << "vertex " << i;
        EXPECT_GE(blue, 12) << "vertex " << i;
    }
}

}  // namespace
}  // namespace zelto::gui_test
