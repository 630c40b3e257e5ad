// Dragging and double-clicking the panel edges in a toolkit frame.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "fixtures/imgui_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/theme/color.hpp"
#include "shell/panel_edges.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

struct EdgesFixture : ShellFixture {
    zelto::test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};
    ImGuiMouseCursor cursor = ImGuiMouseCursor_Arrow;
    bool accent_line = false;

    // One frame with the pointer at (x, y), the primary button as given; `t` is the input time.
    void frame(float x, float y, bool down, double t = 0) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
        if (t > 0) io.DeltaTime = static_cast<float>(t);
        tk.begin();
        auto [left, right] = fit_panel_widths(1600 - kRailWidth, true, main_window_frame(ui).win.panels.panel_widths[0],
                                              main_window_frame(ui).win.panels.panel_widths[1]);
        panel_edges_handle(main_window_frame(ui), ctx, panel_edges(kRailWidth, 1600, true, true, left, right), 40, 1000);
        cursor = ImGui::GetMouseCursor();
        tk.end();
        accent_line = false;
        const ImU32 accent = ui_color_to_toolkit(ui_tokens_light().accent);
        for (const ImDrawVert& v : ImGui::GetForegroundDrawList()->VtxBuffer) accent_line |= v.col == accent;
        io.DeltaTime = 1.0f / 60;
    }
};

TEST_F(EdgesFixture, DraggingAnEdgeFollowsThePointerAndSavesOnRelease) {
    const float left_edge = kRailWidth + 240;  // 296
    frame(left_edge + 2, 500, false);
    frame(left_edge + 2, 500, false);
    EXPECT_EQ(cursor, ImGuiMouseCursor_ResizeEW);
    EXPECT_TRUE(accent_line);
    frame(left_edge + 2, 500, true);   // press 2 points right of the edge
    frame(left_edge + 62, 500, true);  // 60 to the right
    EXPECT_EQ(main_window_frame(ui).win.panels.panel_widths[0], 300);
    frame(left_edge + 500, 500, true);  // far right: clamped
    EXPECT_EQ(main_window_frame(ui).win.panels.panel_widths[0], 480);
    EXPECT_TRUE(host->saved.empty());  // nothing saved while the button is held
    frame(left_edge + 500, 500, false);
    ASSERT_EQ(host->saved.size(), 1u);
    EXPECT_EQ(host->saved[0].panel_widths[0], 480);
    EXPECT_EQ(engine_prefs(ui_engine(ui)).panel_widths[0], 480);
    frame(left_edge + 500, 500, false);
    EXPECT_EQ(host->saved.size(), 1u);

    // The right edge moves the other way: dragging it left widens the right panel.
    const float right_edge = 1600 - 240;
    frame(right_edge, 500, false);
    frame(right_edge, 500, false);
    frame(right_edge, 500, true);
    frame(right_edge - 100, 500, true);
    frame(right_edge - 100, 500, false);
    EXPECT_EQ(main_window_frame(ui).win.panels.panel_widths[1], 340);
    EXPECT_EQ(host->saved.size(), 2u);
}

TEST_F(EdgesFixture, DoubleClickResetsTheWidthAndAPointerAwayChangesNothing) {
    main_window_frame(ui).win.panels.panel_widths = {400, 240};
    const float edge = kRailWidth + 400;
    frame(edge, 500, false);
    frame(edge, 500, false);
    frame(edge, 500, true);
    frame(edge, 500, false);
    frame(edge, 500, true);  // second press within the double-click time
    EXPECT_EQ(main_window_frame(ui).win.panels.panel_widths[0], 240);
    frame(edge, 500, false);
    EXPECT_EQ(host->saved.size(), 1u);

    // Above the area in which the panels sit, or well away from the edge: no strip.
    main_window_frame(ui).win.panels.panel_widths = {400, 240};
    frame(edge, 20, false);
    frame(edge, 20, false);
    EXPECT_NE(cursor, ImGuiMouseCursor_ResizeEW);
    EXPECT_FALSE(accent_line);
    frame(edge + 30, 500, false);
    frame(edge + 30, 500, true);
    frame(edge + 80, 500, true);
    frame(edge + 80, 500, false);
    EXPECT_EQ(main_window_frame(ui).win.panels.panel_widths[0], 400);
}

}  // namespace
}  // namespace zelto::shell
