// Layout points and selections of a text layer mapped to the screen over the canvas.
#include <gtest/gtest.h>

#include "fixtures/two_line_layout.hpp"
#include "canvas/draw/text_points.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {
namespace {

// A page point goes to corner + half the viewport + (point - centre) · zoom. With half the
// viewport at (200, 150), page (0, 0) gives x = 240 + 200 - 200 = 240 and y = 40 + 150 - 100 = 90.
TEST(TextPoints, PageToScreen) {
    const TextLayout l = test::two_line_layout();
    Viewport v;
    v.cx = 100;
    v.cy = 50;
    v.zoom = 2;
    v.vw = 400;
    v.vh = 300;
    const UiVec2 corner{240, 40};
    struct Case {
        TextGeometry g;
        double x, y;
        UiVec2 want;
    };
    // The block's offset and the layer's transform apply in page units, before the zoom: an offset
    // of 5 moves the point 10 down, and a shift of 10 moves it 20 right.
    const Case cases[] = {
        {{&l, 0, Affine::identity()}, 100, 50, {440, 190}},
        {{&l, 5, Affine::identity()}, 100, 50, {440, 200}},            // the block's offset
        {{&l, 0, Affine::translate(10, 0)}, 100, 50, {460, 190}},      // the layer's page transform
        {{&l, 0, Affine::identity()}, 0, 0, {240, 90}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_text_point_on_screen(c.g, &v, corner, c.x, c.y), c.want);
    // Without a viewport the result is plain (0, 0), not the canvas corner.
    EXPECT_EQ(ui_text_point_on_screen({&l, 0, Affine::identity()}, nullptr, corner, 1, 1), (UiVec2{0, 0}));
}

TEST(TextPoints, SelectionAcrossTwoLines) {
    const TextLayout l = test::two_line_layout();
    Viewport v;
    // A centre at the origin, a viewport of no size and a corner at (0, 0) leave only the scaling,
    // so each screen value below is twice the layout value.
    v.cx = 0;
    v.cy = 0;
    v.zoom = 2;
    v.vw = 0;
    v.vh = 0;
    const auto quads = ui_text_selection_on_screen({&l, 0, Affine::identity()}, &v, {0, 0}, 1, 3);
    // One quad comes back for each line the range touches. The checks below index both, so a wrong
    // count must stop the test here.
    ASSERT_EQ(quads.size(), 2u);
    // Corners run top left, top right, bottom right, bottom left.
    for (const auto& q : quads) {
        EXPECT_EQ(q[0].y, q[1].y);  // top edge
        EXPECT_EQ(q[1].x, q[2].x);  // right edge
        EXPECT_EQ(q[2].y, q[3].y);
        EXPECT_EQ(q[3].x, q[0].x);
    }
    EXPECT_EQ(quads[0][0], (UiVec2{20, 0}));   // from "b" at x 10, scaled by 2
    EXPECT_EQ(quads[1][3].y, 80);              // the second line's bottom at 40
    EXPECT_TRUE(ui_text_selection_on_screen({nullptr, 0, Affine::identity()}, &v, {0, 0}, 0, 2).empty());
}

}  // namespace
}  // namespace zelto

#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::test {
namespace {

using TextPointsShell = ShellFixture;

// Half of the tab's viewport is (50, 30), so the point lands at 240 + 50 + 10 = 300 and 40 + 30 +
// 10 = 80. The canvas rectangle is made larger than the viewport on purpose of the check: only its
// corner counts, as half its width would give x = 630.
TEST_F(TextPointsShell, TextPointsFollowTheActiveTabAndTheCanvasCorner) {
    TextLayout l;
    tab().viewport.cx = 0;
    tab().viewport.cy = 0;
    tab().viewport.zoom = 1;
    tab().viewport.vw = 100;
    tab().viewport.vh = 60;
    main_window_frame(ui).win.canvas.canvas_rect = {240, 40, 1000, 800};
    EXPECT_EQ(ui_text_point_on_canvas({&l, 0, Affine::identity()}, main_window_frame(ui), 10, 10), (UiVec2{300, 80}));
}

}  // namespace
}  // namespace zelto::shell::test
