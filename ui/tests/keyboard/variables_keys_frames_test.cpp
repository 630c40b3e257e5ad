// The variables window by keyboard: Tab or F6 from the main window enters it, Tab then cycles its
// controls, Escape closes it and gives the keyboard back to what had it before.
#include <gtest/gtest.h>

#include "fixtures/key_frames.hpp"
#include "variables/window_frames.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::test {
namespace {

struct VariablesKeys : VariablesFrames {
    void key_frame(const char* key, int k) { press_key(*this, key, k); }
    // Whether the focused widget lies in the variables window.
    bool focus_in_window() {
        const ImGuiWindow* w = ImGui::FindWindowByName("Local variables###variables_window");
        const auto f = ui_widget_info(ctx, ui_focused_widget(ctx));
        if (!w || !f) return false;
        const float x = (f->rect.x0 + f->rect.x1) / 2, y = (f->rect.y0 + f->rect.y1) / 2;
        return x >= w->Pos.x && x <= w->Pos.x + w->Size.x && y >= w->Pos.y && y <= w->Pos.y + w->Size.y;
    }
};

TEST_F(VariablesKeys, TabAndF6EnterItTabCyclesAndEscapeClosesIt) {
    brand({{"color", "Primary"}});
    const NodeId rect = add(RectangleKind{}, 10, 10, 50, 50);
    tab().selection = {rect};
    started();
    for (const char* way : {"Tab", "F6"}) {
        SCOPED_TRACE(way);
        ui_focus_clear(ctx);
        variables_window_open(main_window_frame(ui));
        frame();
        frame();
        key_frame(way, std::string_view(way) == "Tab" ? ImGuiKey_Tab : kNoToolkitKey);
        EXPECT_TRUE(focus_in_window()) << "the key took the keyboard into the window";
        const UiId first = ui_focused_widget(ctx);
        key_frame("Tab", ImGuiKey_Tab);
        EXPECT_TRUE(focus_in_window());
        EXPECT_NE(ui_focused_widget(ctx), first) << "Tab moves on inside the window";
        key_frame("Escape", ImGuiKey_Escape);
        EXPECT_FALSE(ui.main_window.pickers.variables.has_value()) << "Escape closes the window";
        frame();
        const UiId back = ui_focused_widget(ctx);
        EXPECT_TRUE(back == 0 || back == ui.main_extra.regions_known.canvas_widget) << "the keyboard is back on the canvas";
        EXPECT_EQ(tab().selection, std::vector<NodeId>{rect}) << "the Escape was the window's, not the canvas's";
    }
}

}  // namespace
}  // namespace zelto::shell::test
