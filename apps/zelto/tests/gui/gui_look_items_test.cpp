// What the panels draw, looked at in a real window with real input: the component panel's axis row
// and its "+" menu stay inside the window, its description hint wraps instead of being cut, the Edit
// style page lines its fields up and gives the search back the keyboard, and the frame header's
// buttons keep apart once auto layout makes the tab scroll.
#include <gtest/gtest.h>

#include <optional>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class LookItems : public PanelWindow {
protected:
    // A component set with one variant axis, selected.
    Json variant_set() {
        const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                             {"height", 60}, {"select", false}})["id"];
        const Json button = app().execute("component.create", Json{{"ids", {frame}}})["id"];
        const Json set = app().execute("component.addProperty", Json{{"id", button}, {"name", "Type"},
                                                                     {"type", "variant"}, {"default", "primary"}})["id"];
        app().execute("select.set", Json{{"ids", {set}}});
        settle();
        return set;
    }
    // The pixels in the box that differ from `ground` by more than a small tolerance.
    static int marks(const Pixmap& s, double x0, double y0, double x1, double y1, std::uint32_t ground) {
        int n = 0;
        for (double y = y0; y < y1; ++y)
            for (double x = x0; x < x1; ++x)
                if (!color_near(s, x, y, ground, 24)) ++n;
        return n;
    }
    double window_right() {
        const auto shot = app().screenshot("look_width");
        return shot ? static_cast<double>(shot->width) : 0;
    }
};

TEST_F(LookItems, TheComponentPanelsAxisRowAndPlusMenuStayInsideTheWindow) {
    if (!started()) return;
    (void)variant_set();
    const double right = window_right();
    ASSERT_GT(right, canvas_.x1);
    const Box del = widget_from(Role::PushButton, "Delete property", canvas_.x1);
    EXPECT_LE(del.x1, right - 4) << "the axis's delete button runs past the panel's edge";
    EXPECT_GE(del.x0, canvas_.x1) << "the delete button left the panel";
    // The description's hint wraps onto a second line inside its area (the first area at least 40
    // high under the axis, down a column through it).
    const auto panel = app().screenshot("look_component_panel");
    ASSERT_TRUE(panel);
    const double col = canvas_.x1 + 60;
    const std::uint32_t ground = hex(pixel_at(*panel, canvas_.x1 + 4, del.y1 + 40));
    std::optional<double> area_top;
    double run = 0;
    for (double y = del.y1; y < del.y1 + 260 && !area_top; ++y) {
        run = color_near(*panel, col, y, ground, 6) ? 0 : run + 1;
        if (run >= 40) area_top = y - run + 1;
    }
    ASSERT_TRUE(area_top) << "no description area under the axis";
    const std::uint32_t field = hex(pixel_at(*panel, col, *area_top + 4));
    EXPECT_GT(marks(*panel, canvas_.x1 + 40, *area_top + 22, canvas_.x1 + 200, *area_top + 34, field), 10)
        << "the hint has no second line";
    // The "+" menu: its widest row says no other component can be swapped in; on the first frame it
    // shows, the menu is already inside the window.
    press(widget_from(Role::PushButton, "Create component property", canvas_.x1));
    const std::vector<Box> rows = widgets(Role::MenuItem, "Variant");
    ASSERT_FALSE(rows.empty()) << "the menu did not open";
    EXPECT_LE(rows.front().x1, right) << "the menu's rows run past the window's edge";
    (void)app().screenshot("look_plus_menu");
}

TEST_F(LookItems, TheEditStylePageLinesUpAndTheListGetsTheKeyboardBack) {
    if (!started()) return;
    const Json style = app().execute("style.create", Json{{"type", "paint"}, {"name", "Brand green"},
                                                          {"value", "#00FF00"}})["id"];
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    app().call("ui.set", Json{{"stylePicker", "fill"}, {"stylePickerEdit", style}});
    inspect_until([&](const Json& i) { return i.value("stylePickerEdit", Json()) == style; });
    // The page's fields: light bands down the page's middle; both start at the page's inner edge.
    const double x0 = canvas_.x1 - 272 + 8;
    std::optional<Pixmap> page = shot_until("look_edit_style", [&](const Pixmap& s) {
        return color_near(s, x0 + 120, 146, 0x1E1E1E, 24);
    });
    ASSERT_TRUE(page);
    std::vector<double> bands;
    bool in = false;
    const Rgb page_bg = pixel_at(*page, x0 + 120, 146);
    for (double y = 140; y < 420 && bands.size() < 2; ++y) {
        const Rgb c = pixel_at(*page, x0 + 120, y);
        const bool field = std::abs(c.r - page_bg.r) + std::abs(c.g - page_bg.g) + std::abs(c.b - page_bg.b) > 30;
        if (field && !in) bands.push_back(y + 6);
        in = field;
    }
    ASSERT_EQ(bands.size(), 2u) << "no name and description fields on the page";
    const std::uint32_t name_hex = hex(pixel_at(*page, x0 + 120, bands[0]));
    EXPECT_TRUE(color_near(*page, x0 + 4, bands[0], name_hex, 24)) << "the name field starts further right";
    EXPECT_TRUE(color_near(*page, x0 + 4, bands[1], name_hex, 24)) << "the description starts right of the name field";

    // The pointer on "Update from selection": its tooltip opens above it and leaves "Delete" beside it
    // in view.
    const Box update = widget_from(Role::PushButton, "Update from selection", canvas_.x1 - 300);
    const Box del = widget_from(Role::PushButton, "Delete", update.x1);
    const std::uint32_t del_hex = hex(pixel_at(*page, del.cx(), del.y1 - 3));
    pointer_to(update.cx(), update.cy());
    app().await_frames(4);
    const auto tip = shot_until("look_update_tooltip", [&](const Pixmap& s) {
        return !color_near(s, update.x0 + 20, update.y0 - 12, hex(page_bg), 24);
    });
    ASSERT_TRUE(tip);
    EXPECT_TRUE(color_near(*tip, del.cx(), del.y1 - 3, del_hex, 24)) << "the tooltip covers the Delete button";
    for (double x = del.x0 + 2; x < del.x1 - 2; x += 4)
        EXPECT_TRUE(color_near(*tip, x, del.y1 + 6, hex(page_bg), 24))
            << "something is drawn under the Delete button at " << x;

    // Back on the list by a real click, the typed letters go to the search.
    ASSERT_TRUE(input_->focus("Zelto"));
    press(widget_from(Role::PushButton, "Back to styles", canvas_.x1 - 300));
    inspect_until([&](const Json& i) { return i.value("stylePickerEdit", Json()).is_null(); });
    ASSERT_FALSE(widgets(Role::PushButton, "Brand green").empty()) << "the list does not show the style";
    for (const char* k : {"q", "x"}) tap(k);
    EXPECT_TRUE(unpublished(Role::PushButton, "Brand green")) << "the search did not get the typed letters";
    (void)app().screenshot("look_search_typed");
}

TEST_F(LookItems, TheFrameHeadersButtonsKeepApartWithAutoLayout) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 320},
                                                         {"height", 400}, {"select", false}})["id"];
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    ASSERT_TRUE(input_->focus("Zelto"));
    input_->key("Shift_L", true);
    tap("a");
    input_->key("Shift_L", false);
    inspect_until([&](const Json&) { return !node(frame).value("layout", Json()).is_null(); });
    settle();
    const Box swap = widget_from(Role::PushButton, "Swap orientation", canvas_.x1);
    const Box create = widget_from(Role::PushButton, "Create component", canvas_.x1);
    EXPECT_LE(swap.x1, create.x0) << "the header's buttons overlap";
    (void)app().screenshot("look_frame_header");
}

}  // namespace
}  // namespace zelto::gui_test
