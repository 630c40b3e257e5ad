// The canvas overlays in a real window: the selection box with its handles and size label, the rulers
// with a guide pulled out of one by real input, the pixel grid, the drawn comment cursor, the shape
// builder's bar, and a view far from the page origin that keeps drawing frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class Overlays : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        rect_ = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}})["id"];
        app().execute("fill.set", Json{{"ids", {rect_}}, {"color", "#FF0000"}});
        app().execute("select.set", Json{{"ids", Json::array()}});
        find_canvas();
    }

    Json rect_;
};

TEST_F(Overlays, ASelectedRectangleShowsItsHandlesAndSizeLabel) {
    app().execute("select.set", Json{{"ids", {rect_}}});
    const auto [x0, y0] = page_to_window(0, 0);
    const auto [x1, y1] = page_to_window(200, 100);
    const Pixmap img = shot("selection");
    for (auto [cx, cy] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        // An 8-point handle on the corner: white inside, an accent border.
        const Box handle{cx - 5, cy - 5, cx + 5, cy + 5};
        EXPECT_GE(count_near(img, handle, 0xFFFFFF, 30), 9) << cx << "," << cy;
        EXPECT_GE(count_bluish(img, handle), 12) << cx << "," << cy;
    }
    // The accent outline along the top edge, between the handles.
    EXPECT_GE(count_bluish(img, {(x0 + x1) / 2 - 20, y0 - 1, (x0 + x1) / 2 + 20, y0 + 1}), 20);
    // The size label: an accent pill centred 9 under the box, white text in it.
    const Box label{(x0 + x1) / 2 - 40, y1 + 9, (x0 + x1) / 2 + 40, y1 + 25};
    EXPECT_GT(count_near(img, label, 0x0D99FF, 30), 100);
    EXPECT_GT(count_near(img, label, 0xFFFFFF, 60), 10);
}

TEST_F(Overlays, AFrameInASectionWithHiddenContentsHasNoTitleToSeeOrClick) {
    const Json section = app().execute("node.create", Json{{"type", "section"}, {"x", 0}, {"y", 0}, {"width", 340},
                                                            {"height", 300}, {"select", false}})["id"];
    const Json inner = app().execute("node.create", Json{{"type", "frame"}, {"x", 60}, {"y", 150}, {"width", 200},
                                                          {"height", 100}, {"parent", section}, {"select", false}})["id"];
    app().execute("node.create", Json{{"type", "frame"}, {"x", 400}, {"y", 150}, {"width", 200}, {"height", 100},
                                      {"select", false}});
    app().execute("section.toggleContents", Json{{"ids", {section}}, {"hidden", true}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    const auto dark = [](const Pixmap& img, Box b) {
        int n = 0;
        for (double y = b.y0; y <= b.y1; ++y)
            for (double x = b.x0; x <= b.x1; ++x) {
                const Rgb p = pixel_at(img, x, y);
                n += std::max({p.r, p.g, p.b}) < 170 ? 1 : 0;
            }
        return n;
    };
    const auto [ix, iy] = page_to_window(60, 150);
    const auto [ox, oy] = page_to_window(400, 150);
    const Pixmap img = shot("hidden-section-titles");
    EXPECT_GT(dark(img, {ox, oy - 16, ox + 50, oy - 4}), 5) << "the frame beside the section has its title";
    EXPECT_EQ(dark(img, {ix, iy - 16, ix + 50, iy - 4}), 0) << "the hidden frame has none";
    // Where its title would be, a click does not pick the hidden frame.
    pointer_to(ix + 12, iy - 9);
    settle();
    input_->click(1);
    settle();
    EXPECT_NE(app().call("ui.inspect")["status"]["selection"], Json::array({inner}));
}

TEST_F(Overlays, RulersDrawTheirBandsAndADragFromTheTopRulerAddsAGuide) {
    app().execute("view.rulers");
    const Pixmap bands = shot("rulers");
    EXPECT_TRUE(color_near(bands, canvas_.x0 + 10, canvas_.y0 + 300, 0xFFFFFF, 6));
    EXPECT_GT(count_near(bands, {canvas_.x0 + 21, canvas_.y0 + 15, canvas_.x1 - 1, canvas_.y0 + 19}, 0xB3B3B3, 12), 10);
    // Press in the top ruler, pull down over the canvas, release.
    const double gx = canvas_.x0 + 500, gy = canvas_.y0 + 300;
    pointer_to(gx, canvas_.y0 + 10);
    settle();
    input_->button(1, true);
    input_->flush();
    settle();
    for (int step = 1; step <= 5; ++step) {
        pointer_to(gx, canvas_.y0 + 10 + (gy - canvas_.y0 - 10) * step / 5);
        settle();
    }
    const Pixmap during = shot("guide-drag");
    EXPECT_GT(count_near(during, {canvas_.x0 + 30, gy - 1, canvas_.x1 - 30, gy + 1}, 0xF24822, 30), 200);
    input_->button(1, false);
    input_->flush();
    settle();
    // The guide exists (selecting it succeeds) and is drawn across the canvas with its label.
    const Json selected = app().reply("engine.execute", Json{{"command", "guide.select"}, {"params", {{"index", 0}}}});
    EXPECT_TRUE(selected.value("ok", false)) << selected.dump();
    const Pixmap after = shot("guide");
    EXPECT_GT(count_near(after, {canvas_.x0 + 30, gy - 1, canvas_.x1 - 30, gy + 1}, 0xF24822, 30), 200);
}

TEST_F(Overlays, APaddingBandTintsUnderThePointerAndADragIsOneUndoStep) {
    const Json frame =
        app().execute("node.create", Json{{"type", "frame"}, {"x", 300}, {"y", 150}, {"width", 240}, {"height", 160}})["id"];
    app().execute("node.set", Json{{"id", frame}, {"props", {{"layout", "horizontal"}, {"paddingTop", 30}}}});
    app().execute("select.set", Json{{"ids", {frame}}});
    const auto [fx, fy] = page_to_window(420, 165);  // inside the top band
    pointer_to(fx - 10, fy);
    settle();
    pointer_to(fx, fy);
    const Pixmap tinted = shot("padding-hover");
    // The band shows #F2488C: the tint over the frame's white and the value's pill.
    int pink = 0;
    for (double x = fx - 100; x <= fx + 100; ++x) {
        const Rgb p = pixel_at(tinted, x, fy);
        pink += p.r > 230 && p.g < 225 && p.b > p.g + 8 ? 1 : 0;
    }
    EXPECT_GT(pink, 50);
    input_->button(1, true);
    input_->flush();
    settle();
    for (int step = 1; step <= 4; ++step) {
        pointer_to(fx, fy + 5 * step);
        settle();
    }
    input_->button(1, false);
    input_->flush();
    settle();
    const Json after = app().execute("node.get", Json{{"id", frame}});
    EXPECT_NEAR(after["layout"]["padding"][0].get<double>(), 50, 1) << after.dump();
    app().execute("edit.undo");
    const Json undone = app().execute("node.get", Json{{"id", frame}});
    EXPECT_NEAR(undone["layout"]["padding"][0].get<double>(), 30, 1e-9) << undone.dump();
}

TEST_F(Overlays, AtZoomEightThePixelGridShows) {
    app().execute("view.set", Json{{"zoom", 8}, {"cx", 100}, {"cy", 300}});
    const auto [sx, sy] = page_to_window(100, 300);  // the page's own colour around here
    const Pixmap img = shot("pixel-grid");
    // Along a row, every 8th pixel is a grid line darker than the page.
    int dark = 0, light = 0;
    for (double x = sx - 40; x < sx + 40; ++x) {
        const Rgb p = pixel_at(img, x, sy + 3.5);
        if (p.r < 236) ++dark;
        else ++light;
    }
    EXPECT_GE(dark, 8);
    EXPECT_GE(light, 50);
}

TEST_F(Overlays, TheCommentToolShowsItsDrawnGlyphAndNamesTheCursor) {
    app().execute("tool.set", Json{{"tool", "comment"}});
    const double px = canvas_.x0 + 700, py = canvas_.y0 + 400;
    pointer_to(px - 5, py);
    settle();
    pointer_to(px, py);
    inspect_until([](const Json& j) { return j["cursor"] == "comment"; });
    const Pixmap img = shot("comment-cursor");
    // The icon's dark body sits just above and right of the pointer, ringed in white.
    EXPECT_GT(count_near(img, {px - 3, py - 14, px + 14, py + 3}, 0x1E1E1E, 40), 6);
}

TEST_F(Overlays, ShapeBuilderShowsItsBarAndDoneReturnsToMove) {
    app().execute("tool.set", Json{{"tool", "shapeBuilder"}});
    const Pixmap img = shot("shape-builder");
    // The bar's Done pill: the accent at the bar's right end, found along its middle row.
    const double cy = canvas_.y1 - 12 - 24;
    double done_x = -1;
    for (double x = canvas_.x1; x > canvas_.x0; --x)
        if (color_near(img, x, cy, 0x0D99FF, 20)) {
            done_x = x - 20;
            break;
        }
    ASSERT_GT(done_x, 0) << "no Done button on the bar";
    pointer_to(done_x, cy);
    settle();
    input_->click(1);
    input_->flush();
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "move"; });
}

TEST_F(Overlays, AViewFarFromTheOriginWithRulersAndGridKeepsDrawing) {
    app().execute("view.rulers");
    app().execute("view.set", Json{{"zoom", 256}, {"cx", 1e300}, {"cy", 1e300}});
    const std::uint64_t before = app().call("ui.inspect")["framesDrawn"].get<std::uint64_t>();
    for (int i = 0; i < 5; ++i) {
        pointer_to(canvas_.x0 + 300 + 20 * i, canvas_.y0 + 300);
        settle();
    }
    inspect_until([&](const Json& j) { return j["framesDrawn"].get<std::uint64_t>() > before + 2; });
    const Pixmap img = shot("far-away");
    EXPECT_TRUE(color_near(img, canvas_.x0 + 10, canvas_.y0 + 300, 0xFFFFFF, 6));  // the rulers are still drawn
}

}  // namespace
}  // namespace zelto::gui_test
