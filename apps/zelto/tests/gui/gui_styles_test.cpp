// The style picker and the Design tab's local styles in a real window, by real pointer input: the
// picker opened through the control channel applies a fill style with one click and closes, a local
// style's row opens its edit page where a typed name renames it, and a local style dragged by its grip
// moves into the folder it was dropped in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class Styles : public PanelWindow {
protected:
    Json paint_style(const std::string& name, const std::string& colour) {
        return app().execute("style.create", Json{{"type", "paint"}, {"name", name}, {"value", colour}})["id"];
    }
    // The names of the document's styles, in its order.
    std::vector<std::string> style_names() {
        std::vector<std::string> out;
        const Json list = app().execute("style.list");
        for (const Json& s : list.is_array() ? list : list.value("styles", Json::array())) out.push_back(s.value("name", ""));
        return out;
    }
    // Nothing selected: the Design tab lists the local styles.
    void show_local_styles() {
        app().execute("select.set", Json{{"ids", Json::array()}});
        settle();
    }
    // Opens the edit page of the local style named `name` (id `style`) by a click on its row; a point
    // inside the page's name field, none when the page or the field did not show.
    std::optional<std::pair<double, double>> open_name_field(const std::string& name, const Json& style) {
        const Box row = widget_from(Role::PushButton, name, canvas_.x1);
        press(row);
        const Json open = inspect_until([&](const Json& i) { return i.value("stylePickerEdit", Json()) == style; });
        EXPECT_EQ(open.value("stylePickerEdit", Json()), style) << "the row opens the style's edit page";
        // The name field: the first light band under the dark header, looked for down the page's right half.
        const auto page = shot_until("styles_edit_page", [&](const Pixmap& s) {
            return color_near(s, canvas_.x1 - 272 + 200, row.cy(), 0x1E1E1E);
        });
        if (!page) return std::nullopt;
        const double fx = canvas_.x1 - 272 + 200;
        for (double y = row.cy(); y < row.cy() + 160; ++y)
            if (const Rgb c = pixel_at(*page, fx, y); c.r > 0xE0 && c.g > 0xE0 && c.b > 0xE0) return std::pair{fx, y + 10};
        ADD_FAILURE() << "no name field under the header";
        return std::nullopt;
    }
};

TEST_F(Styles, ThePickerAppliesAFillStyleAndCloses) {
    if (!started()) return;
    const Json style = paint_style("Brand green", "#00FF00");
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    app().call("ui.set", Json{{"stylePicker", "fill"}});
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()) == "fill"; });
    const Box row = widget_from(Role::PushButton, "Brand green", canvas_.x1 - 600);
    // The dark picker stands beside the right panel, its top at the control channel's 140.
    // The canvas ends where the right panel starts: the picker's left edge is 272 left of it.
    const double x0 = canvas_.x1 - 272;
    const auto shot = app().screenshot("style_picker_open");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(color_near(*shot, x0 + 6, 146, 0x1E1E1E)) << "no picker at its place";
    EXPECT_FALSE(color_near(*shot, x0 - 6, 146, 0x1E1E1E)) << "the picker starts further left";
    press(row);
    const Json closed = inspect_until([](const Json& i) { return i.value("stylePicker", Json()).is_null(); });
    EXPECT_TRUE(closed.value("stylePicker", Json()).is_null()) << "applying closes the picker";
    EXPECT_NE(node(fixture_["rect"]).dump().find(style.get<std::string>()), std::string::npos) << node(fixture_["rect"]).dump();
    (void)app().screenshot("style_picker_applied");
}

TEST_F(Styles, TheEditPageRenamesAStyle) {
    if (!started()) return;
    const Json style = paint_style("Brand green", "#00FF00");
    show_local_styles();
    (void)app().screenshot("styles_local_list");
    const auto field = open_name_field("Brand green", style);
    ASSERT_TRUE(field);
    click_at(field->first, field->second);
    settle();
    send(Json::array({Json{{"key", "A"}, {"cmd", true}}, Json{{"text", "Brand lime"}}}));
    (void)app().screenshot("styles_name_typed");
    EXPECT_EQ(style_names(), std::vector<std::string>{"Brand green"}) << "saved before the page is left";
    // A press outside the picker closes it, which saves the name.
    const View v = view();
    const auto [ox, oy] = page_to_screen(v, 150, 250);
    click_at(ox, oy);
    settle();
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()).is_null(); });
    EXPECT_TRUE(app().call("ui.inspect").value("stylePicker", Json()).is_null()) << "the picker stays open";
    EXPECT_EQ(style_names(), std::vector<std::string>{"Brand lime"});
    EXPECT_FALSE(widgets(Role::PushButton, "Brand lime").empty()) << "the local styles list shows the new name";
    (void)app().screenshot("styles_renamed");
}

// By the keyboard of a hand: Ctrl+A takes the whole name, and Return saves the typed one while the
// page stays open.
TEST_F(Styles, CtrlAAndReturnInTheEditPageRenameTheStyleAtOnce) {
    if (!started()) return;
    const Json style = paint_style("Brand green", "#00FF00");
    show_local_styles();
    const auto field = open_name_field("Brand green", style);
    ASSERT_TRUE(field);
    ASSERT_TRUE(input_->focus("Zelto"));
    click_at(field->first, field->second);
    settle();
    tap("End");
    input_->key("Control_L", true);
    tap("a");
    input_->key("Control_L", false);
    settle();
    for (const char* k : {"l", "i", "m", "e"}) tap(k);
    tap("Return");
    inspect_until([&](const Json&) { return style_names() == std::vector<std::string>{"lime"}; });
    EXPECT_EQ(style_names(), std::vector<std::string>{"lime"}) << "Ctrl+A and Return did not rename the style";
    EXPECT_EQ(app().call("ui.inspect").value("stylePickerEdit", Json()), style) << "the page stays open";
    (void)app().screenshot("styles_renamed_by_return");
}

TEST_F(Styles, ALocalStyleDraggedIntoAnotherFolderMovesThere) {
    if (!started()) return;
    for (const auto& [name, colour] : {std::pair{"Brand/Red", "#FF0000"}, {"Brand/Blue", "#0000FF"}, {"Base/Grey", "#888888"}})
        (void)paint_style(name, colour);
    show_local_styles();
    const Box r = widget_from(Role::PushButton, "Brand/Red", canvas_.x1);
    const Box b = widget_from(Role::PushButton, "Brand/Blue", canvas_.x1);
    const Box g = widget_from(Role::PushButton, "Base/Grey", canvas_.x1);
    EXPECT_FALSE(widgets(Role::PushButton, "Base").empty()) << "no folder header for Base";
    (void)app().screenshot("styles_folders");
    // Grey's grip (the row's left 16 points) dragged to the line between Red and Blue.
    const double px = std::floor(g.x0 + 8), py = std::floor((r.y1 + b.y0) / 2 + 2);
    const auto dragging = hand_drag(g.x0 + 8, g.cy(), px, py, "styles_dragging");
    ASSERT_TRUE(dragging);
    EXPECT_TRUE(any_near(*dragging, r.x0 + 40, r.y1 - 2, r.x0 + 60, r.y1 + 2, 0x0D99FF)) << "no drop line under Red";
    // The ghost by the pointer, outlined in the same blue: its left edge 14 right of the pointer.
    EXPECT_TRUE(color_near(*dragging, px + 14, py + 18, 0x0D99FF)) << "no crisp outline round the ghost";
    inspect_until([&](const Json&) { return style_names().size() == 3 && style_names()[1] == "Brand/Grey"; });
    EXPECT_EQ(style_names(), (std::vector<std::string>{"Brand/Red", "Brand/Grey", "Brand/Blue"}));
    EXPECT_TRUE(unpublished(Role::PushButton, "Base")) << "the emptied folder's header stays";
    EXPECT_FALSE(widgets(Role::PushButton, "Brand/Grey").empty());
    (void)app().screenshot("styles_moved");
}

// The text style picker with no text styles yet: its hint is wrapped inside the picker, none of it cut
// at the picker's right edge.
TEST_F(Styles, TheEmptyTextStyleHintShowsWhole) {
    if (!started()) return;
    const Json text = app().execute("node.create", Json{{"type", "text"}, {"x", 0}, {"y", 300}, {"characters", "Hi"}})["id"];
    app().execute("select.set", Json{{"ids", {text}}});
    settle();
    app().call("ui.set", Json{{"stylePicker", "text"}});
    inspect_until([](const Json& i) { return i.value("stylePicker", Json()) == "text"; });
    settle();
    app().await_frames(2);
    const auto shot = app().screenshot("style_picker_text_empty");
    ASSERT_TRUE(shot);
    const double x0 = canvas_.x1 - 272;
    ASSERT_TRUE(color_near(*shot, x0 + 6, 146, 0x1E1E1E)) << "no picker at its place";
    // Light letters on the dark picker in its right margin, from under the search field down.
    const Box search = widget_from(Role::Entry, "Search", x0 - 1);
    double right = x0 + 6;
    while (right < canvas_.x1 && color_near(*shot, right + 1, search.y1 + 3, 0x1E1E1E)) ++right;
    double bottom = search.y1 + 3;
    while (bottom < canvas_.y1 && color_near(*shot, x0 + 3, bottom + 1, 0x1E1E1E)) ++bottom;
    // The hint's letters from its first line to its last: a cut hint is one line that the picker clips,
    // the whole one wraps onto a second.
    double first = 1e9, last = -1e9;
    for (double y = search.y1 + 4; y < bottom - 4; ++y)
        for (double x = x0 + 10; x < right - 4; ++x) {
            const Rgb p = pixel_at(*shot, x, y);
            if (p.r > 0x70 && p.g > 0x70 && p.b > 0x70) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    ASSERT_LT(first, last) << "no hint under the search field";
    EXPECT_GT(last - first, 11) << "the hint is one line, cut at the picker's edge";
}

}  // namespace
}  // namespace zelto::gui_test
