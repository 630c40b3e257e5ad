// The Typography section in a real window: clicks by real pointer input, text typed through the
// control channel, widgets found by what the program publishes to screen readers. The size field
// keeps 5000 of 6000, "+10%" over 120% gives 130%, the family picker filters as it is typed into and
// picks with Enter, a hovered style row previews on the canvas and its click is one step, Underline
// shows the decoration rows, truncation shows "Max lines", and a weight drag on the Variable tab
// previews while it lasts and commits once.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui_panel_fixture.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

class TypographyTab : public PanelWindow {
protected:
    double left() const { return canvas_.x1; }
    // A real click (by the X server's test input) in the middle of the box.
    void press(const Box& b) {
        click_at(b.cx(), b.cy());
        settle();
    }
    void type_enter(const std::string& text) { send(Json::array({Json{{"text", text}}, Json{{"key", "Enter"}}})); }
    Json text_layer() {
        const Json id = app().execute("node.create", Json{{"type", "text"}, {"characters", "Type"}, {"x", 40},
                                                          {"y", 160}, {"select", false}})["id"];
        app().execute("node.set", Json{{"ids", {id}}, {"props", {{"fontSize", 48}}}});
        app().execute("select.set", Json{{"ids", {id}}});
        settle();
        return id;
    }
    // The lowest published widget of the role and name in the right panel and the popups beside it.
    Box lowest(Role role, const std::string& name) {
        std::optional<Box> best;
        for (const Box& b : widgets(role, name))
            if (b.x1 > left() - 300 && (!best || b.y0 > best->y0)) best = b;
        EXPECT_TRUE(best.has_value()) << "no \"" << name << "\" published";
        return best.value_or(Box{});
    }
    // The drop-downs of the Typography rows: the family one above the size field, the style one beside it.
    std::pair<Box, Box> family_and_style() {
        const Box size = lowest(Role::SpinButton, "Font size");
        std::optional<Box> family, style;
        for (const Box& b : widgets(Role::ComboBox, "")) {
            if (b.x0 < left()) continue;
            if (std::abs(b.cy() - size.cy()) < 4) style = b;
            if (std::abs(b.cy() - (size.cy() - 32)) < 4) family = b;
        }
        EXPECT_TRUE(family && style) << "no family or style drop-down";
        return {family.value_or(Box{}), style.value_or(Box{})};
    }
    void open_type_settings() {
        press(lowest(Role::PushButton, "Type settings"));
        app().await_frames(3);  // the popover takes its size and is kept on the screen
        settle();
    }
};

TEST_F(TypographyTab, SizeAndLineHeightFieldsTakeTypedValues) {
    if (!started()) return;
    const Json t = text_layer();
    const std::uint64_t before = undo_depth();
    press(lowest(Role::SpinButton, "Font size"));
    type_enter("6000");
    inspect_until([&](const Json&) { return node(t)["fontSize"] == 5000.0; });
    EXPECT_EQ(node(t)["fontSize"], 5000.0) << "the size is held at 5000";
    EXPECT_EQ(undo_depth(), before + 1);

    app().execute("node.set", Json{{"ids", {t}}, {"props", {{"fontSize", 48}, {"lineHeight", "120%"}}}});
    settle();
    press(lowest(Role::Entry, "Line height"));
    type_enter("+10%");
    inspect_until([&](const Json&) { return node(t)["lineHeight"] == "130%"; });
    EXPECT_EQ(node(t)["lineHeight"], "130%");
    (void)app().screenshot("typography_rows");
}

TEST_F(TypographyTab, TheFamilyPickerFiltersAndPicksWithEnter) {
    if (!started()) return;
    const Json t = text_layer();
    // The first family whose name holds "display", in the database's order.
    std::string expected;
    for (const Json& f : app().execute("text.fonts")) {
        std::string lower = f.get<std::string>();
        std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("display") != std::string::npos) {
            expected = f.get<std::string>();
            break;
        }
    }
    ZELTO_REQUIRE_INSTALLED(!expected.empty(), "no installed family holds \"display\"");
    press(family_and_style().first);
    ASSERT_FALSE(widgets(Role::MenuItem, "Inter").empty()) << "the picker lists every family";
    app().await_frames(6);  // the rows in view get their previews, four a frame
    (void)app().screenshot("typography_picker_previews");
    send(Json::array({Json{{"text", "display"}}}));
    EXPECT_TRUE(unpublished(Role::MenuItem, "Inter")) << "the list was not filtered";
    (void)app().screenshot("typography_picker_filtered");
    const std::uint64_t before = undo_depth();
    send(Json::array({Json{{"key", "Enter"}}}));
    inspect_until([&](const Json&) { return node(t)["fontFamily"] == expected; });
    EXPECT_EQ(node(t)["fontFamily"], expected);
    EXPECT_EQ(undo_depth(), before + 1);
}

TEST_F(TypographyTab, AHoveredStyleRowPreviewsAndItsClickIsOneStep) {
    if (!started()) return;
    const Json t = text_layer();
    const Box style = family_and_style().second;
    press(style);
    app().await_frames(3);  // the list takes its size and is kept on the screen
    settle();
    std::vector<Box> rows;
    inspect_until([&](const Json&) {
        rows.clear();
        for (const Box& b : widgets(Role::MenuItem, ""))
            if (std::abs(b.x0 - style.x0) < 16 && b.x1 - b.x0 > 150) rows.push_back(b);
        return rows.size() >= 2;
    });
    ASSERT_GE(rows.size(), 2u) << "no style rows";
    std::ranges::sort(rows, {}, &Box::y0);
    const Box first = rows.front();  // the lightest style, not the current Regular
    pointer_to(first.cx(), first.cy());
    const Json previewing = inspect_until([](const Json& s) { return s["textPreview"] == true; });
    EXPECT_EQ(previewing["textPreview"], true) << "hovering a style row previews it";
    (void)app().screenshot("typography_style_hover");
    const std::uint64_t before = undo_depth();
    input_->click(1);
    settle();
    inspect_until([&](const Json& s) { return s["textPreview"] == false && undo_depth() == before + 1; });
    EXPECT_EQ(undo_depth(), before + 1);
    EXPECT_NE(node(t)["fontStyle"], "Regular");
}

TEST_F(TypographyTab, TheTypeSettingsShowTheirRowsAsTheTextChanges) {
    if (!started()) return;
    const Json t = text_layer();
    open_type_settings();
    EXPECT_TRUE(published_widgets(app(), Role::SpinButton, "Thickness", 2).empty()) << "no decoration, no thickness row";
    press(lowest(Role::ToggleButton, "Underline"));
    inspect_until([&](const Json&) { return node(t)["textDecoration"] == "underline"; });
    EXPECT_FALSE(widgets(Role::SpinButton, "Thickness").empty()) << "Underline shows the decoration rows";
    (void)app().screenshot("typography_underline");

    press(lowest(Role::ToggleButton, "Truncate with an ellipsis"));
    inspect_until([&](const Json&) { return node(t)["textAutoResize"] == "truncate"; });
    EXPECT_FALSE(widgets(Role::SpinButton, "Max lines").empty()) << "truncation shows Max lines";
    (void)app().screenshot("typography_truncate");
}

TEST_F(TypographyTab, AWeightDragPreviewsAndCommitsOnce) {
    if (!started()) return;
    const Json t = text_layer();
    open_type_settings();
    const std::vector<Box> tabs = published_widgets(app(), Role::PageTab, "Variable", 10);
    ZELTO_REQUIRE_INSTALLED(!tabs.empty(), "the text's font is not a variable font here");
    press(tabs.front());
    const Box field = lowest(Role::SpinButton, "Weight");
    const std::uint64_t before = undo_depth();
    // The slider ends 6 before the field; its track runs from 6 in on each side.
    const double y = field.cy(), x0 = field.x0 - 6 - 40, x1 = field.x0 - 6 - 12;
    pointer_to(x0, y);
    app().await_frames(1);
    input_->button(1, true);
    app().await_frames(1);
    for (double x = x0 + 4; x <= x1; x += 4) {
        pointer_to(x, y);
        app().await_frames(1);
    }
    const Json during = app().call("ui.inspect");
    EXPECT_EQ(during["textPreview"], true) << "the drag previews on the canvas";
    EXPECT_EQ(undo_depth(), before) << "no step while dragging";
    (void)app().screenshot("typography_weight_drag");
    input_->button(1, false);
    settle();
    inspect_until([&](const Json&) { return node(t).contains("fontVariations"); });
    EXPECT_TRUE(node(t)["fontVariations"].contains("wght")) << node(t).dump();
    EXPECT_EQ(undo_depth(), before + 1) << "one text.setVariations";
}

}  // namespace
}  // namespace zelto::gui_test
