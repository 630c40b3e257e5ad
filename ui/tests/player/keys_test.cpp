// The player takes a key out of the frame's input whole: presses and releases, any modifiers, for
// the host's queries and for the toolkit alike; other keys stay.
#include <gtest/gtest.h>

#include <imgui.h>

#include "fixtures/imgui_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {
namespace {

TEST(PresentConsumeKey, TakesEveryEventOfTheKeyAndNothingElse) {
    zelto::test::HeadlessToolkit tk;
    UiContext ctx(tk.context());
    constexpr int kRight = 20, kLeft = 21;
    auto with_slot = [](UiEvent e, int slot) {
        e.toolkit_key = slot;
        return e;
    };
    ImGuiIO& io = ImGui::GetIO();
    // Frame 1: ArrowRight goes down (with Shift too), ArrowLeft goes down.
    io.KeysDown[kRight] = io.KeysDown[kLeft] = true;
    ui_push_event(ctx, 0, with_slot(zelto::test::key("ArrowRight"), kRight));
    ui_push_event(ctx, 0, with_slot(zelto::test::key("ArrowRight", zelto::test::mods(false, true)), kRight));
    ui_push_event(ctx, 0, with_slot(zelto::test::key("ArrowLeft"), kLeft));
    ui_frame_begin(ctx, 0, 0, false);
    tk.begin();
    ASSERT_TRUE(ImGui::IsKeyPressed(kRight));
    present_consume_key(ctx, "ArrowRight");
    EXPECT_FALSE(ui_key_pressed(ctx, "ArrowRight"));
    EXPECT_FALSE(ImGui::IsKeyPressed(kRight));
    EXPECT_TRUE(ui_key_pressed(ctx, "ArrowLeft"));
    EXPECT_TRUE(ImGui::IsKeyPressed(kLeft));
    tk.end();
    // Frame 2: ArrowRight comes up; its release is gone too.
    io.KeysDown[kRight] = false;
    ui_push_event(ctx, 0, with_slot(zelto::test::key("ArrowRight", {}, false), kRight));
    ui_frame_begin(ctx, 0, 0.1, false);
    tk.begin();
    ASSERT_TRUE(ImGui::IsKeyReleased(kRight));
    present_consume_key(ctx, "ArrowRight");
    EXPECT_FALSE(ImGui::IsKeyReleased(kRight));
    EXPECT_TRUE(ctx.current().events.empty());
    tk.end();
}

}  // namespace
}  // namespace zelto::shell
