// Panel widths that fit the window, panel edges, dragging and saving the widths.
#include <gtest/gtest.h>

#include <limits>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

TEST(ShellLayout, PanelWidthsFitTheWindowRightFirst) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float available;
        bool left_shown;
        float want_left, want_right;
        float left, right;
    };
    const Case cases[] = {
        {800, true, 240, 240, 240, 240},
        {600, true, 240, 240, 200, 240},    // right max 600-200-160 = 240, left max 600-240-160 = 200
        {640, false, 240, 480, 0, 480},     // collapsed left: right may take 480
        {639, false, 240, 480, 0, 479},
        {2000, true, 9999, 9999, 480, 480},
        {2000, true, 10, 10, 200, 240},
        {2000, true, nan, inf, 240, 240},   // not finite: 240
        {300, true, 240, 240, 200, 240},    // too narrow for all: minimums, the canvas gives way
        {1000, true, 480, 480, 360, 480},   // left takes what remains after the right
    };
    for (const Case& c : cases) {
        auto [l, r] = fit_panel_widths(c.available, c.left_shown, c.want_left, c.want_right);
        EXPECT_EQ(l, c.left) << c.available << " " << c.want_left;
        EXPECT_EQ(r, c.right) << c.available << " " << c.want_right;
    }
}

TEST(ShellLayout, EdgesSitAtThePanelsInnerSidesAndDragBothWays) {
    auto edges = panel_edges(56, 1456, true, true, 240, 300);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].name, "left");
    EXPECT_EQ(edges[0].x, 296);
    EXPECT_EQ(edges[0].direction, 1);
    EXPECT_EQ(edges[1].name, "right");
    EXPECT_EQ(edges[1].x, 1156);
    EXPECT_EQ(edges[1].direction, -1);
    // Grabbed 3 points right of the edge: moving the pointer 50 right widens the left panel by 50
    // and narrows the right one by 50.
    EXPECT_EQ(panel_edge_drag_width(edges[0], 296 + 3 + 50, 3), 290);
    EXPECT_EQ(panel_edge_drag_width(edges[1], 1156 + 3 + 50, 3), 250);
    // A collapsed left panel has no edge; a hidden interface none at all.
    auto right_only = panel_edges(56, 1456, false, true, 0, 300);
    ASSERT_EQ(right_only.size(), 1u);
    EXPECT_EQ(right_only[0].name, "right");
    EXPECT_TRUE(panel_edges(0, 1400, false, false, 0, 0).empty());
}

TEST_F(ShellFixture, EdgeDragStoresClampedWidthsAndSavesOnceWhenReleased) {
    auto edges = panel_edges(56, 1456, true, true, 240, 240);
    panel_edge_set_width(main_window_frame(ui), edges[0], 400);
    EXPECT_EQ(ui.main_window.panels.panel_widths, (std::array<float, 2>{400, 240}));
    EXPECT_EQ(engine_prefs(ui.engine).panel_widths, (std::array<float, 2>{400, 240}));
    panel_edge_set_width(main_window_frame(ui), edges[0], 900);  // past the maximum
    panel_edge_set_width(main_window_frame(ui), edges[1], 100);  // below the minimum
    EXPECT_EQ(ui.main_window.panels.panel_widths, (std::array<float, 2>{480, 240}));
    panel_widths_save_when_released(ui, true);  // still dragging
    EXPECT_TRUE(host->saved.empty());
    panel_widths_save_when_released(ui, false);
    panel_widths_save_when_released(ui, false);
    ASSERT_EQ(host->saved.size(), 1u);
    EXPECT_EQ(host->saved[0].panel_widths, (std::array<float, 2>{480, 240}));

    // A double click brings the edge back to 240: saved once the button is up.
    panel_edge_set_width(main_window_frame(ui), edges[0], kDefaultPanelWidth);
    panel_widths_save_when_released(ui, false);
    ASSERT_EQ(host->saved.size(), 2u);
    EXPECT_EQ(host->saved[1].panel_widths[0], 240);
    // Setting the width it already has marks nothing.
    panel_edge_set_width(main_window_frame(ui), edges[0], 240);
    EXPECT_FALSE(ui.panel_widths_dirty);
}

TEST_F(ShellFixture, SecondaryWindowEdgesLeaveThePreferencesAlone) {
    SecondaryWindow& rec = ui.secondary_windows.emplace_back();
    rec.id = 3;
    auto edges = panel_edges(56, 1456, true, true, 240, 240);
    panel_edge_set_width(secondary_window_frame(ui, rec), edges[1], 320);
    EXPECT_EQ(rec.ui->panels.panel_widths, (std::array<float, 2>{240, 320}));
    // Neither the main window's block nor the preferences take the other window's width.
    EXPECT_EQ(ui.main_window.panels.panel_widths, (std::array<float, 2>{240, 240}));
    EXPECT_EQ(engine_prefs(ui.engine).panel_widths, (std::array<float, 2>{240, 240}));
    EXPECT_TRUE(ui.panel_widths_dirty);
}

}  // namespace
}  // namespace zelto::shell
