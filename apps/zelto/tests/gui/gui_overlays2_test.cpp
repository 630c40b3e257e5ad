// More canvas overlays in a real window: the shape builder outlines the regions of the selected
// shapes and hatches the one under the pointer.
#include <gtest/gtest.h>


#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class Overlays2 : public CanvasOnScreen {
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
        find_canvas();
    }
    Json a_, b_;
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
