// Binding in a real window: the rectangle's width field binds a number variable through its "Apply
// variable" button and the picker, taking the value of the collection's default mode; in the Local
// variables window the mode menu's "Set as default" makes the other mode the default, and the
// rectangle's width follows it.
#include <gtest/gtest.h>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kPage = 0xF5F5F5, kSelected = 0xE5F4FF;

// Whether the box holds a pixel of text drawn dark on a light fill.
bool has_dark_text(const Pixmap& shot, const Box& b) {
    for (double y = b.y0; y < b.y1; ++y)
        for (double x = b.x0; x < b.x1; ++x)
            if (const Rgb p = pixel_at(shot, x, y); p.r < 0x90 && p.g < 0x90 && p.b < 0x90) return true;
    return false;
}

class VariableBinding : public PanelWindow {
protected:
    void press(const Box& b) {
        click_at(b.cx(), b.cy());
        settle();
    }
    Json bound_width() { return node(fixture_["rect"])["boundVariables"]["width"]; }
    double width() { return node(fixture_["rect"])["width"].get<double>(); }
};

TEST_F(VariableBinding, TheWidthBindsThroughThePickerAndFollowsTheDefaultMode) {
    if (!started()) return;
    const Json coll = app().execute("variable.createCollection",
                                    Json{{"name", "Spacing"}, {"modes", Json::array({"Compact", "Roomy"})}});
    const Json list = app().execute("variable.list");
    const Json modes = list["collections"][0]["modes"];
    const std::string compact = modes[0]["id"], roomy = modes[1]["id"];
    const std::string gap =
        app().execute("variable.create", Json{{"collection", coll["id"]}, {"name", "Gap"}, {"type", "number"}})["id"];
    app().execute("variable.set", Json{{"variable", gap}, {"mode", compact}, {"value", 24}});
    app().execute("variable.set", Json{{"variable", gap}, {"mode", roomy}, {"value", 48}});
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    // The width field's own button sits just right of its value area, on its row.
    const Box w = widget(Role::SpinButton, "Width");
    std::optional<Box> bind;
    for (const Box& b : widgets(Role::PushButton, "Apply variable to Width"))
        if (std::abs(b.cy() - w.cy()) < 3 && b.x0 >= w.x1 - 1 && b.x0 < w.x1 + 8) bind = b;
    ASSERT_TRUE(bind) << "the width field has no Apply variable button";
    press(*bind);
    // The dark picker opens under the field, with the collection's header and the variable's row.
    auto picker = shot_until("binding_picker", [&](const Pixmap& s) {
        return any_near(s, w.x0 + 4, w.y1 + 10, w.x0 + 40, w.y1 + 30, kPicker);
    });
    EXPECT_TRUE(picker) << "no dark picker under the width field";
    press(widget(Role::PushButton, "Gap"));
    inspect_until([&](const Json&) { return bound_width() == gap; });
    EXPECT_EQ(width(), 24) << "the default mode's value";
    // The field now shows the variable's chip; the canvas shows a 24-wide rectangle.
    EXPECT_FALSE(widgets(Role::PushButton, "Detach variable").empty());
    auto narrow = shot_until("binding_narrow", [&](const Pixmap& s) {
        const View v = view();
        const auto [inside_x, inside_y] = page_to_screen(v, 12, 50);
        const auto [outside_x, outside_y] = page_to_screen(v, 40, 50);
        return color_near(s, inside_x, inside_y, kRed) && color_near(s, outside_x, outside_y, kPage);
    });
    EXPECT_TRUE(narrow) << "the rectangle did not narrow to the variable's 24";

    // The window's mode menu: a secondary click on Roomy's column header, then "Set as default".
    app().call("ui.set", Json{{"variables", "Spacing"}});
    inspect_until([](const Json& s) { return s["variables"] == true; });
    const Box win = widget(Role::Dialog, "Local variables");
    const double header_y = win.y0 + 44 + 40 + 16, roomy_x = win.x0 + 201 + 240 + 200 + 12;
    auto open = shot_until("binding_window", [&](const Pixmap& s) {
        // The selected collection's row, the first under the column's heading (44 + 40, 30 high).
        return color_near(s, win.x0 + 150, win.y0 + 44 + 40 + 15, kSelected, 4);
    });
    ASSERT_TRUE(open);
    EXPECT_TRUE(color_near(*open, win.x0 + 150, win.y0 + 44 + 40 + 15, kSelected, 4)) << "the selected collection's row";
    pointer_to(roomy_x, header_y);
    settle();
    input_->click(3);
    input_->flush();
    settle();
    const std::vector<Box> entries = widgets(Role::MenuItem, "Set as default");
    ASSERT_FALSE(entries.empty()) << "the mode menu offers no Set as default";
    // The window's menus are light: dark text on white.
    const Box entry = entries.front();
    auto menu = shot_until("binding_mode_menu", [&](const Pixmap& s) {
        return has_dark_text(s, entry) &&
               color_near(s, entry.x1 - 3, entry.cy(), kPanel, 4);
    });
    ASSERT_TRUE(menu);
    EXPECT_TRUE(has_dark_text(*menu, entry)) << "no text in the menu's entry";
    EXPECT_TRUE(color_near(*menu, entry.x1 - 3, entry.cy(), kPanel, 4)) << "the menu's fill";
    press(entries.front());
    inspect_until([&](const Json&) { return width() == 48; });
    EXPECT_EQ(app().execute("variable.list")["collections"][0]["modes"][0]["name"], "Roomy");
    EXPECT_EQ(bound_width(), gap) << "the binding stays";
    press(widget(Role::PushButton, "Close"));
    inspect_until([](const Json& s) { return s["variables"] == false; });
    auto wide = shot_until("binding_wide", [&](const Pixmap& s) {
        const View v = view();
        const auto [x, y] = page_to_screen(v, 40, 50);
        return color_near(s, x, y, kRed);
    });
    EXPECT_TRUE(wide) << "the rectangle did not widen to Roomy's 48";
}

}  // namespace
}  // namespace zelto::gui_test
