// The status toast drawn by the toolkit: where it sits, its frame, and that it leaves on time.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "fixtures/imgui_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

// Whether the window's draw list fills something with exactly this colour.
bool fills_with(const ImGuiWindow& w, ImU32 colour) {
    for (const ImDrawVert& v : w.DrawList->VtxBuffer)
        if (v.col == colour) return true;
    return false;
}

TEST_F(ShellFixture, ToastSitsAboveTheBottomCentreOnADarkFrameAndLeavesOnTime) {
    zelto::test::HeadlessToolkit tk(1600, 1000);
    set_status(ui, "Selection box: arrows move it");
    // The first frames lay the auto-sized area out; the place holds from then on.
    std::optional<double> repaint;
    for (int i = 0; i < 3; ++i) {
        tk.begin();
        ImGui::End();
        repaint = show_status_toast(main_window_frame(ui), 50.0 + i * 0.5);
        ImGui::Begin("test");
        tk.end();
    }
    ASSERT_TRUE(repaint);
    EXPECT_DOUBLE_EQ(*repaint, 2.0);  // shown since 50.0, now 51.0
    ImGuiWindow* toast = ImGui::FindWindowByName("toast");
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->Active);
    EXPECT_FLOAT_EQ(toast->Pos.x + toast->Size.x * 0.5f, 800.0f);
    EXPECT_FLOAT_EQ(toast->Pos.y + toast->Size.y, 1000.0f - 96.0f);
    EXPECT_EQ(toast->WindowRounding, 8.0f);
    EXPECT_EQ(toast->WindowPadding.x, 14.0f);
    EXPECT_EQ(toast->WindowPadding.y, 10.0f);
    EXPECT_LE(toast->Size.x, 480.0f + 28.0f);
    EXPECT_TRUE(fills_with(*toast, ui_color_to_toolkit(ui_rgb(0x1E1E1E))));

    // A long text wraps at 480 points.
    set_status(ui, std::string(400, 'x') + " " + std::string(400, 'y'));
    for (int i = 0; i < 3; ++i) {
        tk.begin();
        ImGui::End();
        (void)show_status_toast(main_window_frame(ui), 52.0);
        ImGui::Begin("test");
        tk.end();
    }
    EXPECT_LE(toast->Size.x, 480.0f + 28.0f + 1.0f);

    // Three seconds after its first frame nothing is drawn and no repaint is asked for.
    tk.begin();
    ImGui::End();
    EXPECT_FALSE(show_status_toast(main_window_frame(ui), 55.0));
    ImGui::Begin("test");
    tk.end();
    EXPECT_FALSE(ui.status);
    EXPECT_FALSE(toast->Active);
}

}  // namespace
}  // namespace zelto::shell
