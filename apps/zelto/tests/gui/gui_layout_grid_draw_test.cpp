// Layout grids on the canvas, in a real window: a frame's columns fill their bands in the grid's colour and
// leave the gutters white, a square grid strokes its lines, at more than one zoom; Shift+G, pressed by a
// hand, hides and shows them.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class LayoutGridsDrawn : public Window {
protected:
    // A white 320 × 568 frame at (x, 0) with one layout grid, left unselected.
    Json gridded_frame(double x, const Json& grid) {
        const Json id = app().execute("node.create", Json{{"type", "frame"}, {"x", x}, {"y", 0}, {"width", 320},
                                                           {"height", 568}, {"select", false}})["id"];
        app().execute("fill.set", Json{{"ids", {id}}, {"color", "#FFFFFF"}});
        const Json added = app().execute("grid.add", Json{{"ids", {id}}, {"grid", grid}});
        EXPECT_FALSE(added.contains("error")) << added.dump();
        return id;
    }
    // Reddish: the grid's red laid over the white frame.
    static bool reddish(const Pixmap& shot, double x, double y) {
        const Rgb p = pixel_at(shot, x, y);
        return p.r >= 235 && p.g <= p.r - 12 && p.b <= p.r - 12;
    }
    static bool white(const Pixmap& shot, double x, double y) {
        const Rgb p = pixel_at(shot, x, y);
        return p.r >= 250 && p.g >= 250 && p.b >= 250;
    }
    // Reddish pixels in the window box around a page point, `reach` pixels each way.
    int reddish_around(const Pixmap& shot, const View& v, double px, double py, int reach) {
        const auto [sx, sy] = page_to_screen(v, px, py);
        int n = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) n += reddish(shot, sx + dx, sy + dy) ? 1 : 0;
        return n;
    }
};

TEST_F(LayoutGridsDrawn, ColumnsAndSquareGridsShowAtEveryZoomAndShiftGTogglesThem) {
    if (!started()) return;
    // Five columns 48 wide with gutters of 20 (the default grid's colour, red at a tenth), and a square
    // grid of 20 in half-opaque red.
    const double columns_x = 600, square_x = 1000;
    gridded_frame(columns_x, Json{{"kind", "columns"}, {"count", 5}, {"gutter", 20}});
    gridded_frame(square_x, Json{{"kind", "grid"}, {"size", 20}, {"color", "#FF000080"}});
    for (const double zoom : {1.0, 0.5}) {
        app().execute("view.set", Json{{"zoom", zoom}, {"cx", 960}, {"cy", 284}});
        const View v = view();
        // The canvas image is made off the interface thread: the shot once the frames' white shows.
        const auto [gx, gy] = page_to_screen(v, columns_x + 58, 284);
        const auto taken = shot_until(zoom == 1.0 ? "layout_grids_zoom_100" : "layout_grids_zoom_50",
                                      [&](const Pixmap& s) { return white(s, gx, gy); });
        ASSERT_TRUE(taken.has_value());
        const Pixmap& on = *taken;
        for (const double y : {40.0, 284.0, 520.0}) {
            const auto [in_column_x, in_column_y] = page_to_screen(v, columns_x + 24, y);
            EXPECT_TRUE(reddish(on, in_column_x, in_column_y)) << "a column at zoom " << zoom << ", y " << y;
            const auto [in_gutter_x, in_gutter_y] = page_to_screen(v, columns_x + 58, y);
            EXPECT_TRUE(white(on, in_gutter_x, in_gutter_y)) << "a gutter at zoom " << zoom << ", y " << y;
            // A square grid's line at x = 100 shows; the middle of a cell stays white.
            EXPECT_GT(reddish_around(on, v, square_x + 100, y + 10, 2), 0) << "a grid line at zoom " << zoom;
            const auto [cell_x, cell_y] = page_to_screen(v, square_x + 110, y + 10);
            EXPECT_TRUE(white(on, cell_x, cell_y)) << "a grid cell at zoom " << zoom;
        }
    }
    // Shift+G on the canvas hides the grids, and again shows them.
    ZELTO_STEP(keyboard_to_canvas());
    const View v = view();
    const auto [column_x, column_y] = page_to_screen(v, columns_x + 24, 284);
    chord({"Shift_L"}, "g");
    const auto off = shot_until("layout_grids_hidden", [&](const Pixmap& s) { return white(s, column_x, column_y); });
    ASSERT_TRUE(off.has_value());
    EXPECT_TRUE(white(*off, column_x, column_y)) << "Shift+G left the columns drawn";
    EXPECT_EQ(reddish_around(*off, v, square_x + 100, 294, 2), 0) << "Shift+G left the grid lines drawn";
    chord({"Shift_L"}, "g");
    const auto back = shot_until("layout_grids_shown_again", [&](const Pixmap& s) { return reddish(s, column_x, column_y); });
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(reddish(*back, column_x, column_y)) << "a second Shift+G did not bring the columns back";
}

}  // namespace
}  // namespace zelto::gui_test
