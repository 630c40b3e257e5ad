// The variable picker opened near the window's bottom, by real input: it opens further up so that every
// row shows inside the window, and Return in its search binds the one match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class PickerFit : public PanelWindow {};

TEST_F(PickerFit, TheVariablePickerFitsInsideTheWindowAndReturnTakesTheMatch) {
    if (!started()) return;
    // Twelve numbers and twelve colours: whichever field's picker opens, its list is full.
    const Json coll = app().execute("variable.createCollection", Json{{"name", "Tokens"}});
    std::vector<std::string> names;
    for (int k = 0; k < 12; ++k)
        for (const auto& [prefix, type] : {std::pair{"Radius ", "number"}, std::pair{"Tint ", "color"}}) {
            names.push_back(prefix + std::to_string(k));
            app().execute("variable.create", Json{{"collection", coll["id"]}, {"name", names.back()}, {"type", type}});
        }
    const Json rect = fixture_["rect"];
    app().execute("select.set", Json{{"ids", {rect}}});
    settle();
    // The lowest Apply variable button of the Design tab.
    std::optional<Box> bind;
    // Each button is named for its field.
    for (const char* field : {"Width", "Height", "Opacity", "Layer opacity", "Corner radius", "Fill colour", "Stroke colour",
                              "Stroke weight"})
        for (const Box& b : widgets(Role::PushButton, std::string("Apply variable to ") + field))
            if (b.x0 > canvas_.x1 && (!bind || b.cy() > bind->cy())) bind = b;
    ASSERT_TRUE(bind) << "the Design tab has no Apply variable button";
    const double height = app().screenshot("picker_fit_window")->height;
    // The picker's heading, search and ten rows need about 340 points: below the button they would not fit.
    ASSERT_GT(bind->y1 + 340, height) << "the lowest button is not low enough for the picker to reach past the bottom";
    click_at(bind->cx(), bind->cy());
    settle();
    (void)app().screenshot("picker_fit_open");
    std::vector<Box> rows;
    std::string shown;
    for (const std::string& n : names)
        for (const Box& b : published_widgets_now(Role::PushButton, n)) {
            rows.push_back(b);
            if (shown.empty()) shown = n;
        }
    ASSERT_GE(rows.size(), 8u) << "the picker shows fewer than eight rows";
    // Its dark box ends inside the window, above its bottom margin; its first row shows whole.
    const auto open = app().screenshot("picker_fit_open");
    ASSERT_TRUE(open);
    const Box search = widget_from(Role::Entry, "Search", canvas_.x1 - 40);
    const auto dark = [&](double y) {
        const Rgb p = pixel_at(*open, search.x0 - 2, y);
        return p.r < 0x40 && p.g < 0x40 && p.b < 0x40;
    };
    EXPECT_TRUE(dark(search.y1 + 30)) << "no picker under its search";
    EXPECT_FALSE(dark(height - 2)) << "the picker runs to the window's bottom edge or past it";
    EXPECT_LE(std::min_element(rows.begin(), rows.end(), [](const Box& a, const Box& b) { return a.y0 < b.y0; })->y1,
              height - 8)
        << "the picker's first row is cut by the window's bottom";
    // Typed into its search, the one match: Return binds it.
    const std::string wanted = shown.substr(0, shown.find(' ')) + " 3";
    for (char c : wanted) {
        // The search matches without regard to case: the letters as a hand types them, unshifted.
        const std::string key = c == ' ' ? "space" : std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        tap(key.c_str());
    }
    tap("Return");
    inspect_until([&](const Json&) { return !node(rect).value("boundVariables", Json::object()).empty(); });
    EXPECT_FALSE(node(rect).value("boundVariables", Json::object()).empty()) << "Return in the search bound nothing";
    (void)app().screenshot("picker_fit_bound");
}

}  // namespace
}  // namespace zelto::gui_test
