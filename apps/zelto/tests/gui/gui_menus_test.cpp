// The right panel's header, the canvas context menu and the main menu in a real window, reached by
// real pointer input: where each is drawn, in which colours, and what a click on it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kShareBlue = 0x0D99FF, kSelectedTab = 0xF5F5F5;
// Menus: 8 of padding, 28-high rows.
constexpr double kMenuPad = 8, kMenuRow = 28;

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
    const double W = before.width, top = canvas_.y0;
    // The canvas and the header start right under the tab bar, where the document's tab is.
    const Box tab = widget(Role::PageTab, app().call("window.list")[0]["active"].get<std::string>());
    EXPECT_LE(tab.y1, top);
    EXPECT_GT(tab.y1, top - 12);
    // Share: 32 high, its right edge 14 from the panel's, at least 56 wide, in the fixed blue.
    const Box share = widget(Role::PushButton, "Share");
    EXPECT_NEAR(share.y1 - share.y0, 32, 1);
    EXPECT_NEAR(W - share.x1, 14, 1);
    EXPECT_GE(share.x1 - share.x0, 56 - 2);
    EXPECT_LE(share.x1 - share.x0, 120);
    EXPECT_TRUE(color_near(before, share.x1 - 3, share.cy() - 14, kShareBlue, 6));
    EXPECT_TRUE(color_near(before, share.x1 - 3, share.y1 + 2, kPanel, 3)) << "the button is 32 high";
    // Its label is white, in the middle (small text: its lightest pixels are blended with the blue).
    bool white = false;
    for (double y = share.cy() - 3; y <= share.cy() + 3 && !white; ++y)
        for (double x = share.x0 + 10; x < share.x1 - 10 && !white; ++x) white = color_near(before, x, y, 0xFFFFFF, 60);
    EXPECT_TRUE(white);

    // Zoom: "100%" in grey text at the control's left + 6, nothing beyond its chevron.
    const Box zoom = widget(Role::ComboBox, "Zoom");
    double ink_x0 = W, ink_x1 = 0;
    for (double x = zoom.x0; x < zoom.x1 - 12; ++x)
        for (double y = zoom.cy() - 6; y <= zoom.cy() + 6; ++y)
            if (const Rgb p = pixel_at(before, x, y); p.r < 200 && p.g < 200 && p.b < 200) {
                ink_x0 = std::min(ink_x0, x);
                ink_x1 = std::max(ink_x1, x);
            }
    ASSERT_LT(ink_x0, ink_x1) << "no zoom text";
    EXPECT_NEAR(ink_x0, zoom.x0 + 6, 3);
    // Four characters at 11 points: about 21 wide ("13%" would be some 15, "1000%" some 27).
    EXPECT_GT(ink_x1 - ink_x0, 17);
    EXPECT_LT(ink_x1 - ink_x0, 26);

    // Design is the chosen tab, drawn on its pill; Prototype starts 2 after it, on the panel's white.
    EXPECT_EQ(app().call("ui.inspect")["rightTab"], "Design");
    const Box design = widget(Role::PageTab, "Design"), prototype = widget(Role::PageTab, "Prototype");
    EXPECT_NEAR(prototype.x0 - design.x1, 2, 1);
    const double pill_y = design.y1 - 3;
    EXPECT_TRUE(color_near(before, design.x0 + 6, pill_y, kSelectedTab, 2)) << "the Design tab is not drawn chosen";
    EXPECT_TRUE(color_near(before, prototype.x0 + 6, pill_y, kPanel, 2));
    click_at(prototype.cx(), prototype.cy());
    inspect_until([](const Json& j) { return j["rightTab"] == "Prototype"; });
    pointer_to_empty_canvas();
    const Pixmap after = shot("header_prototype");
    EXPECT_TRUE(color_near(after, design.x0 + 6, pill_y, kPanel, 2)) << "Design still drawn chosen";
    EXPECT_TRUE(color_near(after, prototype.x0 + 6, pill_y, kSelectedTab, 2)) << "Prototype not drawn chosen";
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
    const Box button = widget(Role::PushButton, "Main menu");
    click_at(button.cx(), button.cy());
    inspect_until([](const Json& j) { return j["mainMenu"] == true; });
    const Box file = widget(Role::MenuItem, "File"), view_row = widget(Role::MenuItem, "View");
    const Pixmap menu = shot("main_menu");
    ASSERT_GT(menu.width, 0u);
    // The menu hangs below the button, at least 240 wide with its padding; File, Edit, View are rows
    // one under the other on its dark fill (right of the labels, short of the chevrons).
    EXPECT_GE(file.y0, button.y1);
    EXPECT_GE(file.x1 - file.x0 + 2 * kMenuPad, 240);
    EXPECT_NEAR(view_row.y0 - file.y0, 2 * kMenuRow, 1);
    EXPECT_TRUE(color_near(menu, file.x1 - 60, file.cy(), kMenuFill, 4));
    // No submenu before any hover: nothing of View's is published, and right of the menu is no fill.
    const double probe_x = view_row.x1 + kMenuPad + 40, probe_y = view_row.cy();
    EXPECT_TRUE(published_widgets(app(), Role::MenuItem, "Zoom in", 1).empty()) << "a submenu is open before any hover";
    EXPECT_FALSE(color_near(menu, probe_x, probe_y, kMenuFill, 4));
    pointer_to(view_row.x0 + 52, view_row.cy());
    const Box zoom_in = widget(Role::MenuItem, "Zoom in");
    EXPECT_GT(zoom_in.x0, view_row.x1) << "the View submenu did not open to the right";
    const Pixmap hovered = shot("main_menu_view");
    EXPECT_TRUE(color_near(hovered, view_row.x0 + 22, view_row.cy(), kShareBlue, 8)) << "the View row is not lit";
    EXPECT_TRUE(color_near(hovered, zoom_in.x0 + 4, zoom_in.cy(), kMenuFill, 4)) << "the View submenu is not drawn";
    EXPECT_EQ(app().call("ui.inspect")["mainMenu"], true);
    // A press outside closes it.
    click_at(canvas_.x0 + 40, canvas_.y1 - 120);
    inspect_until([](const Json& j) { return j["mainMenu"] == false; });
    EXPECT_TRUE(unpublished(Role::MenuItem, "File"));
}

}  // namespace
}  // namespace zelto::gui_test
