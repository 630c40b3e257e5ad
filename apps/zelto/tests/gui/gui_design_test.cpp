// The Design tab in a real window, driven through the control channel: the header names the
// selection, a value typed into X and a scrub of its label each make one undo step, "Align left"
// aligns, and with nothing selected a colour typed into the page field turns the page red. The header
// names frames and mixed selections, the arc and star fields write their values, a multiplying layer
// shows its blend row and a frame pins a variable mode.
#include <gtest/gtest.h>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kText = 0x1E1E1E;

// The right panel's body starts 96 below its top (two header rows and their gaps). With one layer
// selected: the layer header (40), a divider (1), "Position" (40), then the alignment label (18) and
// row (32), the position label (18) and the row of X and Y, its fields 4 in and 84 wide.
constexpr double kBody = 96, kAlignRowMid = kBody + 40 + 1 + 40 + 18 + 16, kXRowMid = kAlignRowMid + 32 + 18;
// With nothing selected: "Page" (40), then the row of the swatch (16) and the 96-wide colour field.
constexpr double kPageFieldMid = kBody + 40 + 16;

class DesignTab : public Window {
protected:
    double left() const { return canvas_.x1; }
    double top() const { return canvas_.y0; }
    void send(const Json& events) {
        const std::uint64_t n = events.size();
        EXPECT_EQ(app().call("ui.input", Json{{"events", events}}), (Json{{"queued", n}}));
        app().await_frames(n + 2);
        settle();
    }
    std::uint64_t undo_depth() { return app().call("ui.inspect")["status"]["undo"].get<std::uint64_t>(); }
    double x_of(const Json& id) { return app().execute("node.get", Json{{"id", id}})["x"].get<double>(); }
    void click(double x, double y) {
        send(Json::array({Json{{"move", {x, y}}}, Json{{"down", {x, y}}}, Json{{"up", {x, y}}}}));
    }
    // The published widgets of a role and name inside the right panel.
    std::vector<Box> in_panel(Role role, const std::string& name) {
        std::vector<Box> out;
        for (const Box& b : widgets(role, name))
            if (b.x0 >= left()) out.push_back(b);
        return out;
    }
    Box panel_widget(Role role, const std::string& name) {
        const std::vector<Box> all = in_panel(role, name);
        EXPECT_FALSE(all.empty()) << "no \"" << name << "\" in the right panel";
        return all.empty() ? Box{} : all.front();
    }
    void select(const Json& ids) {
        app().execute("select.set", Json{{"ids", ids}});
        settle();
    }
    // Types a value into the field whose value box is `b`, confirmed with Enter.
    void type_into(const Box& b, const std::string& text) {
        click(b.cx(), b.cy());
        send(Json::array({Json{{"text", text}}, Json{{"key", "Enter"}}}));
    }
    Json node(const Json& id) { return app().execute("node.get", Json{{"id", id}}); }
    Json create(const char* type, double x, double y) {
        return app().execute("node.create",
                             Json{{"type", type}, {"x", x}, {"y", y}, {"width", 100}, {"height", 100}})["id"];
    }
};

TEST_F(DesignTab, TypedAndScrubbedXAreOneStepEachAndAlignLeftActs) {
    if (!started()) return;
    const Json rect = fixture_["rect"];
    app().execute("select.set", Json{{"ids", {rect}}});
    settle();
    auto header = shot_until("design_rectangle", [&](const Pixmap& s) {
        return any_near(s, left() + 16, top() + kBody + 12, left() + 100, top() + kBody + 28, kText);
    });
    ASSERT_TRUE(header) << "no layer header label drawn";

    // 40 typed into X: the rectangle moves there in one step.
    const std::uint64_t before = undo_depth();
    const double field_x = left() + 16 + 24 + 30, lead_x = left() + 16 + 12, row_y = top() + kXRowMid;
    click(field_x, row_y);
    send(Json::array({Json{{"text", "40"}}, Json{{"key", "Enter"}}}));
    inspect_until([&](const Json&) { return x_of(rect) == 40; });
    EXPECT_EQ(x_of(rect), 40);
    EXPECT_EQ(undo_depth(), before + 1);

    // A 37-point scrub of the X label: one more step.
    Json drag = Json::array({Json{{"move", {lead_x, row_y}}}, Json{{"down", {lead_x, row_y}}}});
    for (int dx = 5; dx <= 35; dx += 10) drag.push_back(Json{{"move", {lead_x + dx, row_y}}});
    drag.push_back(Json{{"move", {lead_x + 37, row_y}}});
    drag.push_back(Json{{"up", {lead_x + 37, row_y}}});
    send(drag);
    inspect_until([&](const Json&) { return x_of(rect) == 77; });
    EXPECT_EQ(x_of(rect), 77);
    EXPECT_EQ(undo_depth(), before + 2);
    (void)app().screenshot("design_scrubbed");

    // "Align left" on both layers: the ellipse comes to the rectangle's left edge.
    app().execute("select.set", Json{{"ids", {rect, fixture_["ellipse"]}}});
    settle();
    click(left() + 16 + 14, top() + kAlignRowMid);
    inspect_until([&](const Json&) { return x_of(fixture_["ellipse"]) == 77; });
    EXPECT_EQ(x_of(fixture_["ellipse"]), 77);
    EXPECT_EQ(undo_depth(), before + 3);
}

TEST_F(DesignTab, APageColourTypedWithNothingSelectedTurnsThePageRed) {
    if (!started()) return;
    app().execute("select.none");
    settle();
    const std::uint64_t before = undo_depth();
    click(left() + 16 + 16 + 8 + 48, top() + kPageFieldMid);
    send(Json::array({Json{{"text", "FF0000"}}, Json{{"key", "Enter"}}}));
    inspect_until([&](const Json&) { return undo_depth() == before + 1; });
    const View v = view();
    const auto [px, py] = page_to_screen(v, 100, 200);  // below the layers: the page itself
    const auto shot = shot_until("design_page_red", [&](const Pixmap& s) { return bool(color_near(s, px, py, kRed)); });
    ASSERT_TRUE(shot) << "the page did not turn red";
}

TEST_F(DesignTab, TheHeaderNamesFramesAndMixedSelections) {
    if (!started()) return;
    const Json f1 = create("frame", 0, 200), f2 = create("frame", 150, 200);
    struct Case {
        Json ids;
        const char* label;
        bool dropdown;  // a menu button, else a plain name
        const char* shot;
    };
    for (const Case& c : {Case{Json::array({f1, f2}), "Frames", false, "design_header_frames"},
                          Case{Json::array({fixture_["rect"], fixture_["ellipse"]}), "Mixed", false, "design_header_mixed"},
                          Case{Json::array({f1}), "Frame", true, "design_header_frame"}}) {
        SCOPED_TRACE(c.label);
        select(c.ids);
        const Box header = panel_widget(c.dropdown ? Role::PushButton : Role::Grouping, c.label);
        // The panel's first row: the name's area 8 in from the panel's left, 120 wide.
        EXPECT_EQ(header.x0, left() + 8);
        EXPECT_TRUE(header.y0 >= top() + kBody && header.y1 <= top() + kBody + 48) << header.y0;
        if (c.dropdown) {
            // 120 wide, or less beside a scroll bar: it ends 4 before "Swap orientation", which keeps
            // clear of the quick actions.
            const Box swap = panel_widget(Role::PushButton, "Swap orientation");
            EXPECT_LE(header.x1 - header.x0, 120);
            EXPECT_EQ(header.x1, swap.x0 - 4);
            EXPECT_LE(swap.x1, panel_widget(Role::PushButton, "Create component").x0);
        } else {
            EXPECT_EQ(header.x1 - header.x0, 120);
        }
        const auto shot = shot_until(c.shot, [&](const Pixmap& s) {
            return any_near(s, header.x0 + 8, header.y0, header.x1, header.y1, kText);
        });
        EXPECT_TRUE(shot) << "no label drawn in the header";
    }
}

TEST_F(DesignTab, ArcAndStarFieldsWriteTheirValues) {
    if (!started()) return;
    select(Json::array({fixture_["ellipse"]}));
    // A sweep of 50 % is half a turn; a ratio of 100 % stops at 0.99. Each typed value is one step.
    const std::uint64_t depth = undo_depth();
    type_into(panel_widget(Role::SpinButton, "Arc sweep"), "50");
    inspect_until([&](const Json&) { return node(fixture_["ellipse"])["arc"]["sweep"] == 180.0; });
    type_into(panel_widget(Role::SpinButton, "Arc ratio"), "100");
    inspect_until([&](const Json&) { return node(fixture_["ellipse"])["arc"]["inner"] == 0.99; });
    EXPECT_EQ(node(fixture_["ellipse"])["arc"], (Json{{"inner", 0.99}, {"start", 0.0}, {"sweep", 180.0}}));
    EXPECT_EQ(undo_depth(), depth + 2);
    (void)app().screenshot("design_arc");

    // A count of 2.5 rounds to 3; a star ratio of 0 keeps 0.001.
    const Json star = create("star", 0, 200);
    select(Json::array({star}));
    type_into(panel_widget(Role::SpinButton, "Count"), "2.5");
    inspect_until([&](const Json&) { return node(star)["pointCount"] == 3; });
    type_into(panel_widget(Role::SpinButton, "Ratio"), "0");
    inspect_until([&](const Json&) { return node(star)["innerRadius"] == 0.001; });
    EXPECT_EQ(node(star)["pointCount"], 3);
    EXPECT_EQ(node(star)["innerRadius"], 0.001);
    (void)app().screenshot("design_star");
}

TEST_F(DesignTab, AMultiplyingLayerShowsItsBlendRow) {
    if (!started()) return;
    select(Json::array({fixture_["rect"]}));
    const std::size_t before = in_panel(Role::ComboBox, "").size();
    app().execute("node.set", Json{{"ids", {fixture_["rect"]}}, {"props", {{"blend", "multiply"}}}});
    settle();
    std::size_t after = before;
    inspect_until([&](const Json&) {
        after = in_panel(Role::ComboBox, "").size();
        return after > before;
    });
    EXPECT_EQ(after, before + 1) << "no blend row";
    (void)app().screenshot("design_blend");
}

TEST_F(DesignTab, AFramePinsTheDarkMode) {
    if (!started()) return;
    // A frame filled with a colour variable of two modes: green in Light, purple in Dark.
    app().execute("variable.createCollection", Json{{"name", "Theme"}, {"modes", {"Light", "Dark"}}});
    const Json bg = app().execute("variable.create", Json{{"collection", "Theme"}, {"name", "Bg"}, {"type", "color"},
                                                          {"values", {{"Light", "#00FF00"}, {"Dark", "#800080"}}}})["id"];
    const Json frame = create("frame", 0, 200);
    app().execute("variable.bind", Json{{"ids", {frame}}, {"field", "fill"}, {"variable", bg}});
    select(Json::array({frame}));
    const auto [fx, fy] = page_to_screen(view(), 50, 250);
    ASSERT_TRUE(shot_until("design_modes_light", [&](const Pixmap& s) { return bool(color_near(s, fx, fy, 0x00FF00)); }))
        << "the frame is not green in the Light mode";

    // The variable modes come last before the Fill section (whose row shows the bound variable as a
    // chip): their dropdown is the last one above the fill's swatch, then "Dark" in its menu.
    const std::vector<Box> swatches = in_panel(Role::PushButton, "Color");
    ASSERT_FALSE(swatches.empty());
    std::vector<Box> combos;
    for (const Box& b : in_panel(Role::ComboBox, ""))
        if (b.cy() < swatches.front().y0) combos.push_back(b);
    ASSERT_FALSE(combos.empty());
    const Box modes = combos.back();
    click(modes.cx(), modes.cy());
    const Box dark = widget(Role::CheckMenuItem, "Dark");
    (void)app().screenshot("design_modes_menu");
    const std::uint64_t depth = undo_depth();
    click(dark.cx(), dark.cy());
    inspect_until([&](const Json&) { return undo_depth() == depth + 1; });
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_TRUE(shot_until("design_modes_dark", [&](const Pixmap& s) { return bool(color_near(s, fx, fy, 0x800080)); }))
        << "the frame did not turn to its Dark colour";
}

}  // namespace
}  // namespace zelto::gui_test
