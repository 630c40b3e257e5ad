// More canvas overlays in a real window: the shape builder outlines the regions of the selected
// shapes and hatches the one under the pointer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gui_window_fixture.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class Overlays2 : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        auto made = [&](double x, double y) {
            return app().execute("node.create",
                                 Json{{"type", "rectangle"}, {"x", x}, {"y", y}, {"width", 200}, {"height", 200}})["id"];
        };
        a_ = made(0, 0);
        b_ = made(100, 100);
        const Json r = inspect_until([](const Json& j) { return j["canvas"]["rect"].is_array() && j["canvas"]["rect"][0].is_number(); })["canvas"]["rect"];
        canvas_ = {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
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
    Pixmap shot(const std::string& name) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        auto s = app().screenshot(name);
        EXPECT_TRUE(s);
        return s ? *s : Pixmap{};
    }
    // Pixels where the accent shows, also blended into what lies under a thin line.
    static int count_bluish(const Pixmap& img, Box area) {
        int n = 0;
        for (double y = area.y0; y <= area.y1; ++y)
            for (double x = area.x0; x <= area.x1; ++x) {
                const Rgb p = pixel_at(img, x, y);
                n += p.b >= 140 && p.b > p.r + 40 && p.b > p.g + 20 ? 1 : 0;
            }
        return n;
    }
    Json a_, b_;
    Box canvas_;
    std::pair<int, int> origin_;
};

TEST_F(Overlays2, ShapeBuilderHatchesTheRegionUnderThePointer) {
    const Json& a = a_;
    const Json& b = b_;
    app().execute("fill.set", Json{{"ids", {a, b}}, {"color", "#FF0000"}});
    app().execute("select.set", Json{{"ids", {a, b}}});
    app().execute("tool.set", Json{{"tool", "shapeBuilder"}});
    // The overlap's inside, clear of every edge.
    const auto [x0, y0] = page_to_window(110, 110);
    const auto [x1, y1] = page_to_window(190, 190);
    const Box inside{x0, y0, x1, y1};
    pointer_to(canvas_.x0 + 30, canvas_.y0 + 30);
    const Pixmap plain = shot("builder-regions");
    EXPECT_LT(count_bluish(plain, inside), 10) << "no hatching before the pointer is over a region";
    pointer_to(inside.cx(), inside.cy());
    inspect_until([](const Json&) { return true; });
    const Pixmap hovered = shot("builder-region-hover");
    EXPECT_GT(count_bluish(hovered, inside), 100) << "the region under the pointer is hatched";
    // The other regions stay plain.
    const auto [ox0, oy0] = page_to_window(10, 10);
    const auto [ox1, oy1] = page_to_window(90, 90);
    EXPECT_LT(count_bluish(hovered, Box{ox0, oy0, ox1, oy1}), 10);
}

}  // namespace
}  // namespace zelto::gui_test
