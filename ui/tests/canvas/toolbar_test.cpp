// The floating toolbar: what each group shows, the tooltips, and clicks that choose tools, open
// flyouts, switch modes and open panels.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/widget_fixture.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "canvas/toolbar.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "a11y/node.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

namespace tk = tool_kind;
using test::FrameFixture;

const ToolGroup& group(std::string_view key) {
    for (const ToolGroup& g : toolbar_groups())
        if (g.key == key) return g;
    throw std::out_of_range(std::string(key));
}

TEST(Toolbar, WhatAGroupButtonShows) {
    struct Case {
        const char* group;
        ToolKind current;
        std::optional<std::uint8_t> remembered;
        GroupShown shown;
    };
    const Case cases[] = {
        {"shape", tk::Rectangle, std::nullopt, {tk::Rectangle, true}},
        {"shape", tk::Star, tk::Line, {tk::Star, true}},             // the current tool wins
        {"shape", tk::Move, tk::Star, {tk::Star, false}},            // remembered, not selected
        {"shape", tk::Move, 18, {tk::Rectangle, false}},             // not a tool: ignored
        {"shape", tk::Move, 250, {tk::Rectangle, false}},
        {"move", tk::Eyedropper, std::nullopt, {tk::Move, false}},   // "Pick color" is in no group
        {"pen", tk::ShapeBuilder, std::nullopt, {tk::ShapeBuilder, true}},
        {"comment", tk::Move, std::nullopt, {tk::Comment, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.current));
        EXPECT_EQ(toolbar_group_shown(group(c.group), c.current, c.remembered), c.shown);
    }
    for (const ToolGroup& g : toolbar_groups())
        EXPECT_EQ(std::ranges::count(g.tools, tk::Eyedropper), 0) << g.key;
}

TEST(Toolbar, TooltipsAreTheLabelTwoSpacesAndTheShortcut) {
    ui_shortcut_style_set(ShortcutStyle::word);
    struct Case {
        ToolKind tool;
        const char* tooltip;
    };
    const Case cases[] = {
        {tk::Move, "Move  V"},           {tk::Hand, "Hand tool  H"},   {tk::Section, "Section  Shift+S"},
        {tk::Polygon, "Polygon  "},      {tk::Star, "Star  "},         {tk::ShapeBuilder, "Shape builder  Shift+M"},
        {tk::Frame, "Frame  F"},
    };
    for (const Case& c : cases) EXPECT_EQ(toolbar_tool_tooltip(c.tool), c.tooltip);
}

TEST(Toolbar, EnterPlacesOnlyWithFrameAndShapeTools) {
    for (ToolKind t = 0; t < 18; ++t) {
        const bool places = t == tk::Frame || t == tk::Section || t == tk::Slice || (t >= tk::Rectangle && t <= tk::Star);
        EXPECT_EQ(tool_places_with_enter(t), places) << int(t);
    }
}

TEST(Toolbar, TheBarSitsCentredTwelveAboveTheCanvasBottom) {
    EXPECT_EQ(toolbar_bar_rect({100, 40, 1100, 1000}, 504), (UiRect{348, 940, 852, 988}));
}

// A flyout drawn alone at a known place, in the toolbar's colours.
struct FlyoutPanel {
    zelto::test::WidgetHarness h;
    FlyoutColors colors{ui_rgb(0x1E1E1E), ui_rgb(0xFFFFFF), ui_rgb(0x0D99FF), ui_rgb(0x9A9A9A)};
    std::optional<ToolKind> chosen;
    UiRect area(std::size_t items) const { return {20, 20, 240, 20 + 16 + 32 * float(items)}; }
    ImDrawData* draw(const ToolGroup& g, ToolKind current) {
        return h.frame([&] { toolbar_flyout_show(h.ctx, area(g.tools.size()), g.tools, current, colors, chosen); });
    }
    // The row rectangle of item `i`: 8 in from the sides, from 8 below the top, 32 high.
    UiRect row(std::size_t i) const { return {28, 28 + 32 * float(i), 232, 60 + 32 * float(i)}; }
};

// Vertices of colour `c` inside `r`.
int vertices_in(const ImDrawData* d, UiColor c, UiRect r) {
    int n = 0;
    for (int i = 0; i < d->CmdListsCount; ++i)
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer)
            if (v.col == ui_color_to_toolkit(c) && v.pos.x >= r.x0 && v.pos.x <= r.x1 && v.pos.y >= r.y0 && v.pos.y <= r.y1) ++n;
    return n;
}

TEST(ToolbarFlyout, CheckMarksOnlyTheCurrentToolEvenInAOneRowPanel) {
    struct Case {
        const char* group;
        ToolKind current;
        int checked_row;  // -1: none
    };
    const Case cases[] = {
        {"text", tk::Text, 0},        // one item still gets its full row and check
        {"comment", tk::Comment, 0},
        {"shape", tk::Move, -1},      // the current tool is in another group
        {"shape", tk::Star, 5},
        {"move", tk::Hand, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.current));
        FlyoutPanel f;
        const ToolGroup& g = group(c.group);
        f.draw(g, c.current);
        const ImDrawData* d = f.draw(g, c.current);
        EXPECT_GT(vertices_in(d, f.colors.background, f.area(g.tools.size())), 0);
        for (std::size_t i = 0; i < g.tools.size(); ++i) {
            const UiRect r = f.row(i), check{r.x0 + 3, r.y0 + 9, r.x0 + 17, r.y0 + 23};
            EXPECT_EQ(vertices_in(d, f.colors.text, check) > 0, int(i) == c.checked_row) << "row " << i;
            // The icon sits centred at x0 + 32 in every row.
            EXPECT_GT(vertices_in(d, f.colors.text, {r.x0 + 23, r.y0 + 7, r.x0 + 41, r.y0 + 25}), 0) << "row " << i;
        }
        EXPECT_FALSE(f.chosen);
    }
}

TEST(ToolbarFlyout, TheHoveredAndTheFocusedRowAreBothLitAndShortcutsStaySecondary) {
    FlyoutPanel f;
    f.h.a11y = true;
    const ToolGroup& shape = group("shape");
    f.draw(shape, tk::Move);
    const auto star = shell::test::a11y_known_as(f.h.ctx, "Star");
    ASSERT_EQ(star.size(), 1u);
    ui_focus_request(f.h.ctx, star[0].id);
    f.h.move(100, (f.row(0).y0 + f.row(0).y1) / 2);
    f.draw(shape, tk::Move);
    const ImDrawData* d = f.draw(shape, tk::Move);
    for (std::size_t i = 0; i < shape.tools.size(); ++i)
        EXPECT_EQ(vertices_in(d, f.colors.highlight, f.row(i)) > 0, i == 0 || i == 5) << "row " << i;
    // Rectangle's "R" stays in the secondary colour on its lit row.
    EXPECT_GT(vertices_in(d, f.colors.secondary, {f.row(0).x1 - 40, f.row(0).y0, f.row(0).x1, f.row(0).y1}), 0);
    // Polygon and the focused Star have no shortcut: nothing in their shortcut columns.
    for (const std::size_t i : {4u, 5u})
        EXPECT_EQ(vertices_in(d, f.colors.secondary, {f.row(i).x1 - 60, f.row(i).y0, f.row(i).x1, f.row(i).y1}), 0) << i;
    EXPECT_GT(vertices_in(d, f.colors.secondary, {f.row(3).x1 - 40, f.row(3).y0, f.row(3).x1, f.row(3).y1}), 0)
        << "Ellipse's shortcut";
}

TEST(ToolbarFlyout, AClickedRowHandsBackItsTool) {
    FlyoutPanel f;
    const ToolGroup& pen = group("pen");
    f.draw(pen, tk::Move);
    const UiRect r = f.row(2);
    f.h.click(100, (r.y0 + r.y1) / 2, [&] {
        toolbar_flyout_show(f.h.ctx, f.area(pen.tools.size()), pen.tools, tk::Move, f.colors, f.chosen);
    });
    EXPECT_EQ(f.chosen, tk::ShapeBuilder);
}

struct ToolbarFrames : FrameFixture {
    UiRect bar;
    void SetUp() override {
        FrameFixture::SetUp();
        started();
        bar = toolbar_bar_rect(ui.main_window.canvas.canvas_rect, kMainBarWidth);
    }
    float cy() const { return (bar.y0 + bar.y1) / 2; }
    // The centre of a group's tool button and of its flyout opener.
    UiVec2 group_button(std::size_t i) const {
        const float widths[] = {46, 46, 46, 46, 36, 36};
        float x = bar.x0 + 8;
        for (std::size_t k = 0; k < i; ++k) x += widths[k];
        return {x + 16, cy()};
    }
    UiVec2 opener(std::size_t i) const { return {group_button(i).x + 21, cy()}; }
    UiVec2 mode(int i) const { return {bar.x0 + 8 + 4 * 46 + 2 * 36 + 36 + 32 + 2 + 8 + 2 + 34 * float(i) + 17, cy()}; }
    UiVec2 flyout_row(std::size_t group_index, std::size_t row, std::size_t rows) const {
        const float height = 16 + 32 * float(rows);
        const float top = bar.y0 - 8 - height;
        return {group_button(group_index).x - 16 + 100, top + 8 + 32 * float(row) + 16};
    }
};

TEST_F(ToolbarFrames, MoveIsHighlightedInTheAccentAndShapeToolsChoosesTheRectangle) {
    const UiRect move{bar.x0 + 8, cy() - 16, bar.x0 + 40, cy() + 16};
    EXPECT_TRUE(has_colour("toolbar", ui_rgb(0x0D99FF), move));
    click(group_button(2));
    EXPECT_EQ(ui.engine.tools().active, tk::Rectangle);
    frame();
    EXPECT_FALSE(has_colour("toolbar", ui_rgb(0x0D99FF), move));
    EXPECT_TRUE(ui.main_window.layout.toolbar_region_rect.has_value());
    EXPECT_TRUE(ui.main_extra.regions_recording.toolbar.present);
}

TEST_F(ToolbarFrames, TheRegionsAndButtonsDescribeThemselves) {
    a11y = true;
    frame();
    const A11yTree& tree = *ctx.current().a11y;
    // The node of a label, of a role when given ("Design" names a pane and a mode).
    auto find = [&](std::string_view label, std::optional<A11yRole> role = std::nullopt) -> const A11yNode* {
        for (const auto& [id, n] : tree.nodes)
            if (n.label == label && (!role || n.role == role)) return &n;
        return nullptr;
    };
    struct Case {
        const char* label;
        A11yRole role;
    };
    const Case cases[] = {{"Tools", A11yRole::Toolbar}, {"Sidebar", A11yRole::Navigation},
                          {"Layers", A11yRole::Pane},   {"Design", A11yRole::Pane}};
    for (const Case& c : cases) {
        const A11yNode* n = find(c.label, c.role);
        ASSERT_NE(n, nullptr) << c.label;
        EXPECT_TRUE(n->bounds.has_value()) << c.label;
    }
    // A tool's text splits into its label and its shortcut.
    const A11yNode* move = find("Move");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->toggled, true);
    EXPECT_EQ(move->shortcut, "V");
    const A11yNode* shapes = find("Shape tools");
    ASSERT_NE(shapes, nullptr);
    EXPECT_TRUE(shapes->has_popup_menu);
    EXPECT_EQ(shapes->expanded, false);
    EXPECT_EQ(find("Pick color"), nullptr);  // never on the toolbar
}

TEST_F(ToolbarFrames, FlyoutPicksARememberedToolAndOnlyOneIsOpen) {
    click(opener(2));
    EXPECT_EQ(ui.main_window.menus.open_flyout, "shape");
    EXPECT_TRUE(drawn("##flyout_area_shape"));
    click(opener(0));  // another opener closes the first flyout
    EXPECT_EQ(ui.main_window.menus.open_flyout, "move");
    click(opener(0));  // its own opener closes it
    EXPECT_FALSE(ui.main_window.menus.open_flyout.has_value());

    click(opener(2));
    click(flyout_row(2, 5, 6));  // Star
    EXPECT_EQ(ui.engine.tools().active, tk::Star);
    EXPECT_FALSE(ui.main_window.menus.open_flyout.has_value());
    EXPECT_EQ(ui_toolbar_last_get(ctx, "shape"), tk::Star);
    click(group_button(0));
    EXPECT_EQ(ui.engine.tools().active, tk::Move);
    click(group_button(2));  // the group's button now shows Star
    EXPECT_EQ(ui.engine.tools().active, tk::Star);

    // Escape closes a flyout without picking.
    click(opener(3));
    ASSERT_EQ(ui.main_window.menus.open_flyout, "pen");
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(ui.main_window.menus.open_flyout.has_value());
    EXPECT_EQ(ui.engine.tools().active, tk::Star);
}

TEST_F(ToolbarFrames, TextAndCommentHaveNoOpener) {
    // Right of the Text button lies the Comment button, not an opener.
    click({group_button(4).x + 21, cy()});
    EXPECT_FALSE(ui.main_window.menus.open_flyout.has_value());
    click(group_button(5));
    EXPECT_EQ(ui.engine.tools().active, tk::Comment);
}

TEST_F(ToolbarFrames, TheModeSwitch) {
    struct Step {
        int segment;
        ToolKind before;
        ToolKind after;
        RightTab tab;
    };
    const Step steps[] = {
        {0, tk::Move, tk::Pencil, RightTab::Design},      // Draw always chooses the pencil
        {1, tk::Pencil, tk::Move, RightTab::Design},      // Design leaves the pencil for Move
        {1, tk::Rectangle, tk::Rectangle, RightTab::Design},  // and leaves any other tool alone
        {2, tk::Rectangle, tk::Rectangle, RightTab::Prototype},
        {3, tk::Rectangle, tk::Rectangle, RightTab::Inspect},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.segment);
        engine_tools(ui.engine).active = s.before;
        click(mode(s.segment));
        EXPECT_EQ(ui.engine.tools().active, s.after);
        EXPECT_EQ(ui.main_window.panels.right_tab, s.tab);
    }
    frame();
    EXPECT_TRUE(ui.engine.tools().inspect);  // Dev Mode follows the Inspect tab
}

TEST_F(ToolbarFrames, ResourcesOpensTheAssetsAndActionsThePalette) {
    ui.main_window.layers->collapsed = true;  // the canvas widens and the bar moves with it
    frame();
    bar = toolbar_bar_rect(ui.main_window.canvas.canvas_rect, kMainBarWidth);
    click({bar.x0 + 8 + 4 * 46 + 2 * 36 + 16, cy()});
    EXPECT_EQ(ui.main_window.layers->tab, LeftTab::Assets);
    EXPECT_FALSE(ui.main_window.layers->collapsed);
    frame();
    bar = toolbar_bar_rect(ui.main_window.canvas.canvas_rect, kMainBarWidth);
    click({bar.x0 + 8 + 4 * 46 + 2 * 36 + 36 + 16, cy()});
    EXPECT_EQ(ui.main_window.menus.palette_query, "");
}

TEST_F(ToolbarFrames, EnterOnTheSelectedShapeButtonPlacesAndMovesFocusToTheCanvas) {
    click(group_button(2));
    ASSERT_EQ(ui.engine.tools().active, tk::Rectangle);
    // The keyboard focus on the Shape tools button, then Enter.
    std::optional<UiWidget> shape;
    for (const UiWidget& w : ctx.current().widgets)
        if (w.rect.x0 <= group_button(2).x && w.rect.x1 >= group_button(2).x && w.rect.y0 <= cy() && w.rect.y1 >= cy())
            shape = w;
    ASSERT_TRUE(shape.has_value());
    ui_focus_request(ctx, shape->id);
    const std::size_t log_before = engine_command_log(ui.engine).size();
    const auto children_before = tab().document->nodes.size();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    EXPECT_EQ(ui.main_window.focus.focus_step, (FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::Canvas}));
    // Either the rectangle was placed, which like a click goes back to the Move tool, or the placing
    // was reported; `tool.set` did not run again.
    const bool placed = tab().document->nodes.size() > children_before;
    EXPECT_EQ(ui.engine.tools().active, placed && !ui.engine.prefs().keep_tool ? tk::Move : tk::Rectangle);
    EXPECT_TRUE(placed || (ui.last_error && ui.last_error->find("tool") != std::string::npos));
    for (std::size_t i = log_before; i < engine_command_log(ui.engine).size(); ++i)
        EXPECT_NE(engine_command_log(ui.engine)[i].id, "tool.set");
}

}  // namespace
}  // namespace zelto::shell
