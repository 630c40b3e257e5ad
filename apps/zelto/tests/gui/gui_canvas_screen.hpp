#pragma once
// A program on screen whose canvas is probed: where the canvas and the window lie, page points in
// window terms, pointer moves, a wait for the window to draw, and counts of pixels of a colour.
#include <algorithm>
#include <string>
#include <utility>

#include "gui_window_fixture.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {

class CanvasOnScreen : public ProgramOnScreen {
protected:
    // Once the program runs: the canvas rectangle (as soon as the interface reports one) and the
    // window's origin on the screen.
    void find_canvas() {
        const Json r = inspect_until([](const Json& j) {
            return j["canvas"]["rect"].is_array() && j["canvas"]["rect"][0].is_number();
        })["canvas"]["rect"];
        canvas_ = box_of(r);
        auto origin = input_->window_origin("Zelto");
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
    }
    std::pair<double, double> page_to_window(double px, double py) {
        const Json v = app().execute("view.get");
        const double zoom = v["zoom"].get<double>(), z = std::max(zoom, 1e-9);
        return {(px - (v["cx"].get<double>() - v["vw"].get<double>() * 0.5 / z)) * zoom + canvas_.x0,
                (py - (v["cy"].get<double>() - v["vh"].get<double>() * 0.5 / z)) * zoom + canvas_.y0};
    }
    void pointer_to(double x, double y) {
        input_->move(origin_.first + static_cast<int>(x), origin_.second + static_cast<int>(y));
        input_->flush();
    }
    // A 400 x 300 frame of one colour at (x, 0) on the page, left unselected: the screens a prototype
    // is presented from.
    Json filled_frame(double x, const char* colour) {
        const Json id = app().execute("node.create", Json{{"type", "frame"}, {"x", x}, {"y", 0}, {"width", 400},
                                                           {"height", 300}, {"select", false}})["id"];
        app().execute("fill.set", Json{{"ids", {id}}, {"color", colour}});
        return id;
    }
    // A shot taken once the window drew what was asked.
    Pixmap shot(const std::string& name) {
        settle();
        auto s = app().screenshot(name);
        EXPECT_TRUE(s);
        return s ? *s : Pixmap{};
    }
    // Pixels where the accent shows, also blended half into what lies under a thin line.
    static int count_bluish(const Pixmap& img, Box area) {
        int n = 0;
        for (double y = area.y0; y <= area.y1; ++y)
            for (double x = area.x0; x <= area.x1; ++x) {
                const Rgb p = pixel_at(img, x, y);
                n += p.b >= 140 && p.b > p.r + 40 && p.b > p.g + 20 ? 1 : 0;
            }
        return n;
    }

    Box canvas_;
    std::pair<int, int> origin_;
};

}  // namespace zelto::gui_test
