// Menus and the right panel's header in a real window: the context menu at the pointer and its
// "Delete", the rail's main menu with its View submenu, and the header's Share, zoom text and tabs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gui_window_fixture.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kMenuFill = 0x1E1E1E;
constexpr double kTabBar = 40, kRail = 56;

class Header : public Window {
protected:
    std::size_t layer_count() {
        app().execute("select.all");
        const std::size_t n = app().call("ui.inspect")["status"]["selection"].size();
        app().execute("select.set", Json{{"ids", Json::array()}});
        return n;
    }
    Pixmap shot(const std::string& name) {
        settle();
        settle();
        auto s = app().screenshot(name);
        EXPECT_TRUE(s);
        return s ? std::move(*s) : Pixmap{};
    }
    // The last row of `colour` going down from y in column x (the menu's bottom edge).
    static double last_row_of(const Pixmap& image, double x, double y, std::uint32_t colour) {
        double last = y;
        for (double yy = y; yy < kScreenH; ++yy)
            if (color_near(image, x, yy, colour, 3)) last = yy;
            else if (yy > last + 20) break;
        return last;
    }
};

TEST_F(Header, RightClickOpensTheContextMenuAtThePointerAndDeleteRemovesTheLayer) {
    const auto [x, y] = page_to_screen(view(), 100, 50);
    const Pixmap before = shot("header_ctx_before");
    EXPECT_TRUE(color_near(before, x, y, 0xFF0000)) << "the red rectangle under the pointer";
    pointer_to(x, y);
    settle();
    input_->click(3);
    input_->flush();
    const Pixmap open = shot("header_ctx_open");
    // The dark fill starts at the pointer: 4 points in from its left edge, below the rounded corner.
    EXPECT_TRUE(color_near(open, x + 4, y + 20, kMenuFill, 3)) << "menu fill at the pointer";
    EXPECT_FALSE(color_near(open, x - 6, y + 20, kMenuFill, 3)) << "nothing of the menu left of the pointer";
    EXPECT_EQ(app().call("ui.inspect")["status"]["selection"].size(), 1u) << "the right click selected the layer";
    // "Delete" is the last entry: its row ends 8 points above the menu's bottom edge.
    const double bottom = last_row_of(open, x + 4, y + 20, kMenuFill);
    ASSERT_GT(bottom, y + 200) << "a long menu of entries";
    click_at(x + 60, bottom - 8 - 14);
    input_->flush();
    for (int i = 0; i < 100 && layer_count() != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(layer_count(), 1u) << "only the ellipse is left";
    const Pixmap after = shot("header_ctx_deleted");
    EXPECT_FALSE(color_near(after, x + 4, y + 20, kMenuFill, 3)) << "the menu closed";
    EXPECT_FALSE(color_near(after, x, y, 0xFF0000)) << "the rectangle is gone";
}

TEST_F(Header, RailButtonOpensTheMainMenuAndItsViewSubmenu) {
    // The View submenu's popup opens 12 points right of the 240-wide body, 8 above its row.
    const double view_row = 96 + 30 + 6 + 2 * 28 + 14;
    const double sub_x = 8 + 8 + 240 + 12 + 4;
    const Pixmap before = shot("header_menu_before");
    EXPECT_FALSE(color_near(before, 20, 110, kMenuFill, 3));
    click_at(kRail / 2, kTabBar + 24);
    input_->flush();
    pointer_to(100, view_row);
    input_->flush();
    const Pixmap open = shot("header_menu_view");
    EXPECT_TRUE(color_near(open, 12, 110, kMenuFill, 3)) << "the main menu at (8, 88)";
    EXPECT_TRUE(color_near(open, 100, view_row - 12, 0x0D99FF, 3)) << "the hovered View row is highlighted";
    EXPECT_TRUE(color_near(open, sub_x, view_row + 40, kMenuFill, 3)) << "the View submenu beside it";
    // A press elsewhere closes it.
    click_at(900, 600);
    input_->flush();
    const Pixmap closed = shot("header_menu_closed");
    EXPECT_FALSE(color_near(closed, 12, 110, kMenuFill, 3));
}

TEST_F(Header, ShareZoomAndThePrototypeTab) {
    app().execute("view.zoom100");
    const Json inspect = app().call("ui.inspect");
    const double right = kScreenW;
    const double x0 = right - inspect["panels"]["right"].get<double>();
    const double cy = kTabBar + 24;
    pointer_to(900, 600);  // nothing of the header hovered
    const Pixmap s = shot("header_share");
    // Share's resting fill 14 points in from the panel's edge, either side of its label.
    EXPECT_TRUE(color_near(s, right - 14 - 4, cy, 0x0D99FF, 3));
    EXPECT_TRUE(color_near(s, right - 14 - 4, cy - 12, 0x0D99FF, 3));
    EXPECT_FALSE(color_near(s, right - 8, cy, 0x0D99FF, 3)) << "the button stops 14 points from the edge";
    // "100%": dark text at the zoom control's left (6 points in), on the panel's white.
    bool text = false;
    const double tcy = kTabBar + 48 + 28;  // the tab row's middle, whatever the spacing between the rows
    for (double yy = tcy - 16; yy <= tcy + 16 && !text; ++yy)
        for (double xx = right - 64 + 6; xx < right - 64 + 30 && !text; ++xx) text = color_near(s, xx, yy, 0x1E1E1E, 60);
    EXPECT_TRUE(text) << "the zoom text";
    EXPECT_EQ(inspect["rightTab"], "design");
    // The Prototype tab: right of "Design", which starts 8 in.
    click_at(x0 + 8 + 80, tcy);
    input_->flush();
    inspect_until([](const Json& j) { return j["rightTab"] == "prototype"; });
    shot("header_prototype");
}

}  // namespace
}  // namespace zelto::gui_test
