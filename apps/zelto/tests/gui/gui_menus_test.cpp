// The right panel's header, the canvas context menu and the main menu in a real window, reached by
// real pointer input: where each is drawn, in which colours, and what a click on it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kShareBlue = 0x0D99FF, kMenuFill = 0x1E1E1E, kPanel = 0xFFFFFF, kSelectedTab = 0xF5F5F5;
// The window's own layout: the tab bar's height, the rail's width, the header's first row.
constexpr double kTabBar = 40, kRail = 56, kHeaderRow1 = 48;
// Menus: 8 of padding, 28-high rows; the main menu's top-left corner and its search row.
constexpr double kMenuPad = 8, kMenuRow = 28, kMainMenuX = 8, kMainMenuY = 88, kActionsRow = 30 + 6;

class Menus : public Window {
protected:
    // A shot once the window drew what was asked.
    Pixmap shot(const char* name) {
        settle();
        auto s = app().screenshot(name);
        EXPECT_TRUE(s);
        return s ? *s : Pixmap{};
    }
    // A spot of the canvas well away from the layers, where the pointer hovers nothing.
    void pointer_to_empty_canvas() {
        pointer_to(canvas_.x0 + 40, canvas_.y1 - 120);
        input_->flush();
    }
    // node.get answers null for a layer that is gone.
    bool exists(const Json& id) {
        const Json r = app().reply("node.get", Json{{"id", id}});
        return r.value("ok", false) && r.contains("result") && !r["result"].is_null();
    }
    // From `x` along row `y` towards `step`, the last x whose pixel is near `colour`; none when the first is not.
    static std::optional<double> run_end(const Pixmap& img, double x, double y, double step, std::uint32_t colour, int tol) {
        if (!color_near(img, x, y, colour, tol)) return std::nullopt;
        while (x + step >= 0 && x + step < img.width && color_near(img, x + step, y, colour, tol)) x += step;
        return x;
    }
    // A pixel of a menu away from its texts: the dark fill, a separator over it, or a lit row.
    static bool in_menu(Rgb p) {
        const bool dark = std::max({p.r, p.g, p.b}) < 0x70;
        const bool lit = std::abs(p.r - 0x0D) < 12 && std::abs(p.g - 0x99) < 12 && std::abs(p.b - 0xFF) < 12;
        return dark || lit;
    }
};

TEST_F(Menus, HeaderShowsShareAndZoomAndAClickOnPrototypeChoosesThatTab) {
    pointer_to_empty_canvas();
    app().execute("view.zoom100");
    const Pixmap before = shot("header");
    ASSERT_GT(before.width, 0u);
    const double W = before.width, panel_x0 = canvas_.x1, top = canvas_.y0;
    EXPECT_EQ(top, kTabBar);
    const double cy = top + kHeaderRow1 / 2;
    // Share: 32 high, its right edge 14 from the panel's, at least 56 wide, in the fixed blue.
    const double share_x1 = W - 14;
    const auto share_x0 = run_end(before, share_x1 - 2, cy + 12, -1, kShareBlue, 6);
    ASSERT_TRUE(share_x0) << "no Share button at the header's right";
    EXPECT_GE(share_x1 - *share_x0, 56 - 2);
    EXPECT_LE(share_x1 - *share_x0, 120);
    EXPECT_TRUE(color_near(before, share_x1 - 3, cy - 14, kShareBlue, 6));
    EXPECT_TRUE(color_near(before, share_x1 - 3, cy + 18, kPanel, 3)) << "the button is 32 high";
    // Its label is white, in the middle (small text: its lightest pixels are blended with the blue).
    bool white = false;
    for (double y = cy - 3; y <= cy + 3 && !white; ++y)
        for (double x = *share_x0 + 10; x < share_x1 - 10 && !white; ++x) white = color_near(before, x, y, 0xFFFFFF, 60);
    EXPECT_TRUE(white);

    // The second row lies between two hairlines; find its top below the first row, where the white
    // of the panel gives way to the line's grey.
    std::optional<double> row2;
    for (double y = top + kHeaderRow1; y < top + kHeaderRow1 + 16 && !row2; ++y)
        if (!color_near(before, panel_x0 + 150, y, kPanel, 3)) row2 = y;
    ASSERT_TRUE(row2) << "no hairline above the tabs";
    const double tcy = *row2 + 20;
    // Zoom: "100%" in grey text at the control's left + 6, nothing beyond its chevron.
    double ink_x0 = W, ink_x1 = 0;
    for (double x = W - 64; x < W - 28; ++x)
        for (double y = tcy - 6; y <= tcy + 6; ++y)
            if (const Rgb p = pixel_at(before, x, y); p.r < 200 && p.g < 200 && p.b < 200) {
                ink_x0 = std::min(ink_x0, x);
                ink_x1 = std::max(ink_x1, x);
            }
    ASSERT_LT(ink_x0, ink_x1) << "no zoom text";
    EXPECT_NEAR(ink_x0, W - 64 + 6, 3);
    // Four characters at 11 points: about 21 wide ("13%" would be some 15, "1000%" some 27).
    EXPECT_GT(ink_x1 - ink_x0, 17);
    EXPECT_LT(ink_x1 - ink_x0, 26);

    // Design is the chosen tab: its pill starts 8 into the panel; Prototype starts 2 after it.
    EXPECT_EQ(app().call("ui.inspect")["rightTab"], "Design");
    const auto design_x1 = run_end(before, panel_x0 + 12, tcy + 10, 1, kSelectedTab, 2);
    ASSERT_TRUE(design_x1) << "the Design tab is not drawn chosen";
    EXPECT_TRUE(color_near(before, *design_x1 + 6, tcy + 10, kPanel, 2));
    const double prototype_x = *design_x1 + 2 + 24;
    click_at(prototype_x, tcy);
    inspect_until([](const Json& j) { return j["rightTab"] == "Prototype"; });
    pointer_to_empty_canvas();
    const Pixmap after = shot("header_prototype");
    EXPECT_TRUE(color_near(after, panel_x0 + 12, tcy + 10, kPanel, 2)) << "Design still drawn chosen";
    EXPECT_TRUE(color_near(after, prototype_x, tcy + 10, kSelectedTab, 2)) << "Prototype not drawn chosen";
}

TEST_F(Menus, RightClickOnTheRectangleOpensTheMenuThereAndDeleteRemovesIt) {
    const View v = view();
    const auto [rx, ry] = page_to_screen(v, 100, 50);
    pointer_to(rx, ry);
    settle();
    input_->click(3);
    input_->flush();
    // The menu opens at the pointer (moved up only as far as the window's bottom asks) on its dark fill.
    Pixmap open = shot("context_menu");
    ASSERT_GT(open.width, 0u);
    const double col = rx + 20, row = ry + 40;
    EXPECT_FALSE(color_near(open, rx - 6, row, kMenuFill, 4)) << "the menu reaches left of the pointer";
    ASSERT_TRUE(color_near(open, col, row, kMenuFill, 4)) << "no menu right of the pointer";
    // Its left edge and its bottom, followed through the fill, the separators and a lit row.
    double x0 = col, bottom = row;
    while (x0 > 0 && in_menu(pixel_at(open, x0 - 1, row))) --x0;
    while (bottom + 1 < open.height && in_menu(pixel_at(open, col, bottom + 1))) ++bottom;
    EXPECT_NEAR(x0, rx, 2);
    // The rounded bottom corner shows: the menu ends inside the window, its last entry whole.
    EXPECT_FALSE(color_near(open, x0 + 1, bottom, kMenuFill, 4)) << "the menu runs off the window's bottom";
    // The last entry is Delete: hovered, it lights up in the accent.
    const double delete_y = bottom - kMenuPad - kMenuRow / 2;
    pointer_to(rx + 80, delete_y);
    const Pixmap lit = shot("context_menu_delete");
    EXPECT_TRUE(color_near(lit, col, delete_y, kShareBlue, 8)) << "the entry under the pointer is not lit";
    input_->click(1);
    input_->flush();
    inspect_until([&](const Json&) { return !exists(fixture_["rect"]); });
    EXPECT_FALSE(exists(fixture_["rect"])) << "the rectangle is still there";
    EXPECT_TRUE(exists(fixture_["ellipse"]));
    const Pixmap closed = shot("context_menu_closed");
    EXPECT_FALSE(color_near(closed, col, ry + 40, kMenuFill, 4)) << "the menu stayed open";
}

TEST_F(Menus, RailButtonOpensTheMainMenuAndHoverOpensView) {
    pointer_to_empty_canvas();
    click_at(kRail / 2, kTabBar + 24);
    inspect_until([](const Json& j) { return j["mainMenu"] == true; });
    const Pixmap menu = shot("main_menu");
    ASSERT_GT(menu.width, 0u);
    // The menu hangs below the button: its top padding in the dark fill (the button's tooltip may
    // cover some of it), its right edge found from the panel inwards on the File row, past its chevron.
    const double pad_y = kMainMenuY + 4;
    EXPECT_TRUE(color_near(menu, kMainMenuX + 30, pad_y, kMenuFill, 4));
    const double file_y = kMainMenuY + kMenuPad + kActionsRow + kMenuRow / 2;
    std::optional<double> right;
    for (double x = kMainMenuX + 400; x > kMainMenuX && !right; --x)
        if (color_near(menu, x, file_y, kMenuFill, 4)) right = x;
    ASSERT_TRUE(right);
    EXPECT_GE(*right - kMainMenuX, 240);
    // File, Edit, View: the third row after the search row.
    const double view_y = file_y + 2 * kMenuRow;
    const double probe_x = *right + 40, probe_y = view_y + 20;
    EXPECT_FALSE(color_near(menu, probe_x, probe_y, kMenuFill, 4)) << "a submenu is open before any hover";
    pointer_to(kMainMenuX + 60, view_y);
    const Pixmap hovered = shot("main_menu_view");
    EXPECT_TRUE(color_near(hovered, kMainMenuX + 30, view_y, kShareBlue, 8)) << "the View row is not lit";
    EXPECT_TRUE(color_near(hovered, probe_x, probe_y, kMenuFill, 4)) << "the View submenu did not open to the right";
    EXPECT_EQ(app().call("ui.inspect")["mainMenu"], true);
    // A press outside closes it.
    click_at(canvas_.x0 + 40, canvas_.y1 - 120);
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
}

}  // namespace
}  // namespace zelto::gui_test
