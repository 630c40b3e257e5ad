// The Layout and Scale sections in a real window, driven through the control channel and found by
// the widgets the program publishes to screen readers: adding auto layout shows its rows, the pad
// aligns, gaps keep their sign or are raised to 0, a child's width menu offers what it may, a
// relative width applies to each layer, a grid child's column keeps its row, and the Scale section
// scales about the chosen anchor.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

constexpr std::uint32_t kAccent = 0x0D99FF;

class LayoutTab : public PanelWindow {
protected:
    Json make(const std::string& type, double x, double y, double w, double h, const Json& parent = nullptr) {
        Json args{{"type", type}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"select", false}};
        if (!parent.is_null()) args["parent"] = parent;
        return app().execute("node.create", args)["id"];
    }
    void select(const Json& ids) {
        app().execute("select.set", Json{{"ids", ids}});
        settle();
    }
    void set(const Json& id, const Json& props) { app().execute("node.set", Json{{"ids", {id}}, {"props", props}}); }
    // The spin buttons below `y`, top to bottom and left to right.
    std::vector<Box> spins_below(double y) {
        std::vector<Box> out;
        for (const Box& b : widgets(Role::SpinButton, ""))
            if (b.y0 > y) out.push_back(b);
        std::ranges::sort(out, [](const Box& a, const Box& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
        return out;
    }
    // The first accent pixel of the box, scanning rows from the top.
    static std::optional<std::pair<double, double>> first_accent(const Pixmap& s, double x0, double y0, double x1,
                                                                 double y1) {
        for (double y = y0; y < y1; y += 1)
            for (double x = x0; x < x1; x += 1)
                if (color_near(s, x, y, kAccent, 16)) return std::pair{x, y};
        return std::nullopt;
    }
};

TEST_F(LayoutTab, AutoLayoutRowsPadAndGaps) {
    if (!started()) return;
    const Json f = make("frame", 0, 200, 300, 120);
    make("rectangle", 0, 0, 40, 40, f);
    select(Json::array({f}));
    click(widget(Role::PushButton, "Add auto layout"));
    inspect_until([&](const Json&) { return node(f).contains("layout"); });
    ASSERT_TRUE(node(f).contains("layout")) << node(f).dump();
    const Box remove = widget(Role::PushButton, "Remove auto layout");
    const Box padding = widget(Role::SpinButton, "Horizontal padding");
    const Box width = widget(Role::SpinButton, "Width");
    // The title "Auto layout" at the header's left, level with its button.
    auto titled = shot_until("layout_added", [&](const Pixmap& s) {
        for (double y = remove.y0; y < remove.y1; y += 1)
            for (double x = canvas_.x1 + 16; x < canvas_.x1 + 90; x += 1) {
                const Rgb p = pixel_at(s, x, y);
                if (p.r + p.g + p.b < 3 * 0x60) return true;  // the text's dark strokes
            }
        return false;
    });
    EXPECT_TRUE(titled) << "no section title beside the button";

    // The pad's bar for min / min sits in its top-left cell; a click two cells right and one down
    // sends max along the row and center across it.
    std::optional<std::pair<double, double>> bar;
    auto shot = shot_until("layout_pad", [&](const Pixmap& s) {
        bar = first_accent(s, canvas_.x1, width.y1 + 30, canvas_.x1 + 96, padding.y0 - 4);
        return bar.has_value();
    });
    ASSERT_TRUE(bar) << "no bar in #0D99FF on the pad";
    // The bar is 4 × 12 around the cell's centre; its first pixel is its top-left.
    const double cx = bar->first + 2, cy = bar->second + 6;
    click(cx + 48, cy + 22);
    inspect_until([&](const Json&) { return node(f)["layout"].value("mainAlign", "") == "max"; });
    EXPECT_EQ(node(f)["layout"].value("mainAlign", ""), "max") << node(f)["layout"].dump();
    EXPECT_EQ(node(f)["layout"].value("crossAlign", ""), "center");
    auto moved = shot_until("layout_pad_clicked", [&](const Pixmap& s) {
        return bool(color_near(s, cx + 48, cy + 22, kAccent, 16)) && !color_near(s, cx, cy, kAccent, 16);
    });
    EXPECT_TRUE(moved) << "the bar did not move to the clicked cell";

    // −8 in the gap of a horizontal layout is kept; in a grid's column gap it becomes 0.
    type_into(widget(Role::SpinButton, "Gap between items"), "-8");
    inspect_until([&](const Json&) { return node(f)["layout"].value("gap", 0.0) == -8; });
    EXPECT_EQ(node(f)["layout"].value("gap", 0.0), -8);
    set(f, Json{{"layout", "grid"}, {"gap", 10}});
    settle();
    type_into(widget(Role::SpinButton, "Column gap"), "-8");
    inspect_until([&](const Json&) { return node(f)["layout"].value("gap", -1.0) == 0; });
    EXPECT_EQ(node(f)["layout"].value("gap", -1.0), 0) << node(f)["layout"].dump();
}

TEST_F(LayoutTab, ChildWidthMenuAndARelativeWidth) {
    if (!started()) return;
    const Json f = make("frame", 0, 200, 300, 120);
    set(f, Json{{"layout", "horizontal"}});
    const Json a = make("rectangle", 0, 0, 50, 40, f), b = make("rectangle", 0, 0, 80, 40, f);
    select(Json::array({a}));
    // The width dropdown of a child of a horizontal layout: Fixed and Fill, then the limit entries.
    const std::vector<Box> fixed = widgets(Role::ComboBox, "Width sizing");
    ASSERT_FALSE(fixed.empty());
    click(*std::ranges::min_element(fixed, {}, &Box::x0));
    EXPECT_FALSE(widgets(Role::MenuItem, "Fixed").empty());
    EXPECT_FALSE(widgets(Role::MenuItem, "Fill container").empty());
    EXPECT_FALSE(widgets(Role::MenuItem, "Add min width").empty());
    EXPECT_FALSE(widgets(Role::MenuItem, "Add max width").empty());
    (void)app().screenshot("layout_width_menu");
    send(Json::array({Json{{"key", "Escape"}}}));

    // *2 typed into W over widths 50 and 80: 100 and 160 in one step.
    select(Json::array({a, b}));
    const std::uint64_t before = undo_depth();
    type_into(widget(Role::SpinButton, "Width"), "*2");
    inspect_until([&](const Json&) { return node(b).value("width", 0.0) == 160; });
    EXPECT_EQ(node(a).value("width", 0.0), 100);
    EXPECT_EQ(node(b).value("width", 0.0), 160);
    EXPECT_EQ(undo_depth(), before + 1);
    (void)app().screenshot("layout_relative_width");
}

TEST_F(LayoutTab, GridChildColumnKeepsTheShownRow) {
    if (!started()) return;
    const Json g = make("frame", 0, 200, 300, 200);
    set(g, Json{{"layout", "grid"}, {"gridColumns", 3}});
    Json kids = Json::array();
    for (int i = 0; i < 6; ++i) kids.push_back(make("rectangle", 0, 0, 20, 20, g));
    select(Json::array({kids[5]}));
    // The cell fields are the first unnamed fields under the size row: below Height, after the
    // sizing dropdowns.
    const Box height = widget(Role::SpinButton, "Height");
    const std::vector<Box> below = spins_below(height.y1 + 30);
    ASSERT_GE(below.size(), 2u);
    (void)app().screenshot("layout_grid_child");
    type_into(below[0], "1");
    inspect_until([&](const Json&) { return node(kids[5])["gridCell"].value("anchored", false); });
    const Json cell = node(kids[5])["gridCell"];
    EXPECT_EQ(cell.value("column", -1), 0) << cell.dump();
    EXPECT_EQ(cell.value("row", -1), 1) << cell.dump();
}

TEST_F(LayoutTab, ScaleByANewWidthAboutTheBottomRight) {
    if (!started()) return;
    const Json r = make("rectangle", 0, 200, 100, 50);
    select(Json::array({r}));
    app().execute("tool.set", Json{{"tool", "scale"}});
    settle();
    // The factor field is the first field under the section's Height; the anchor grid (48 square)
    // starts 8 to its right at its top, its dots 16 apart from 8 in.
    const Box height = widget(Role::SpinButton, "Height");
    const std::vector<Box> below = spins_below(height.y1);
    ASSERT_FALSE(below.empty());
    const Box factor = below[0];
    const double gx = factor.x1 + 8, gy = factor.y0;
    click(gx + 40, gy + 40);
    inspect_until([&](const Json&) {
        return app().execute("tool.scaleAnchor", Json::object()).value("anchor", "") == "br";
    });
    EXPECT_EQ(app().execute("tool.scaleAnchor", Json::object()).value("anchor", ""), "br");
    auto dot = shot_until("scale_anchor_br",
                          [&](const Pixmap& s) { return bool(color_near(s, gx + 40, gy + 40, kAccent, 16)); });
    EXPECT_TRUE(dot) << "the bottom-right dot is not drawn as the anchor";

    type_into(widget(Role::SpinButton, "Width"), "150");
    inspect_until([&](const Json&) { return node(r).value("width", 0.0) == 150; });
    const Json n = node(r);
    EXPECT_EQ(n.value("width", 0.0), 150) << n.dump();
    EXPECT_EQ(n.value("height", 0.0), 75);
    EXPECT_EQ(n.value("x", 0.0) + 150, 100) << "the right edge stays";
    EXPECT_EQ(n.value("y", 0.0) + 75, 250) << "the bottom edge stays";
    (void)app().screenshot("scale_done");
}

}  // namespace
}  // namespace zelto::gui_test
