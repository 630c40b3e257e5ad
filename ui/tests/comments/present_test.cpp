// The presentation's comment pins: which threads of the presented frame show and where, and the pin
// layer in frames: a click opens and closes a thread, its popup shows beside the pin, Escape closes it
// first, and a thread whose pin is out of view closes.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "comments/comment_fixture.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/ui/theme/color.hpp"
#include "comments/present.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// A 200 x 100 frame at page (100, 100) shown at twice its size from screen (10, 20). Threads: 1 and 2
// inside it (oldest first), 3 outside any frame, 4 inside but resolved and newest.
struct PresentPins : test::CommentFixture {
    zelto::test::HeadlessToolkit tk{800, 600};
    UiContext ctx{tk.context()};
    NodeId frame_id = 0;
    std::uint64_t t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    const PresentFrameMapping mapping{100, 100, UiVec2{10, 20}, 2};
    const UiRect screen{0, 0, 800, 600};
    double time = 0;

    void SetUp() override {
        CommentFixture::SetUp();
        frame_id = add(FrameKind{}, 100, 100, 200, 100);
        t1 = thread(150, 150, "Ann", 100);
        t2 = thread(290, 190, "Bob", 200);
        t3 = thread(500, 500, "Ann", 250);
        t4 = thread(120, 120, "Ann", 300, std::nullopt, true);
    }
    std::vector<std::uint64_t> ids(UiRect visible) {
        std::vector<std::uint64_t> out;
        for (const CommentPin& p : present_comment_pin_list(main_window_frame(ui), frame_id, mapping, visible)) out.push_back(p.id);
        return out;
    }
    void frame(std::optional<UiVec2> at = std::nullopt, bool down = false, std::vector<UiEvent> events = {},
               std::optional<UiRect> visible = std::nullopt) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at ? ImVec2(at->x, at->y) : ImVec2(-FLT_MAX, -FLT_MAX);
        io.MouseDown[0] = down;
        for (UiEvent& e : events) ui_push_event(ctx, 0, std::move(e));
        ui_frame_begin(ctx, 0, time, false);
        time += 1.0 / 60;
        tk.begin();
        present_comment_pins(main_window_frame(ui), ctx, frame_id, mapping, visible.value_or(screen));
        tk.end();
    }
    void click(UiVec2 at) {
        frame(at, false);
        frame(at, true);
        frame(at, false);
    }
    static const ImGuiWindow* drawn(const std::string& name) {
        const ImGuiWindow* w = ImGui::FindWindowByName(name.c_str());
        return w && w->Active ? w : nullptr;
    }
    static bool has_colour(const ImGuiWindow* w, UiColor colour) {
        for (const ImDrawVert& v : w->DrawList->VtxBuffer)
            if (v.col == ui_color_to_toolkit(colour)) return true;
        return false;
    }
    std::string pin_window(std::uint64_t id) const { return "##present_comment_pin_" + std::to_string(id); }
};

TEST_F(PresentPins, TheFramesThreadsMappedIntoThePresentation) {
    struct Case {
        const char* what;
        UiRect visible;
        std::optional<std::uint64_t> open;
        std::uint8_t filter;
        std::vector<std::uint64_t> want;
    };
    const Case cases[] = {
        {"open threads of the frame, oldest first", screen, std::nullopt, 1, {1, 2}},
        {"a pin outside the visible part is left out", {0, 0, 200, 200}, std::nullopt, 1, {1}},
        {"the open thread shows though the filter hides it", screen, 4u, 1, {1, 2, 4}},
        {"an open thread of no frame does not", screen, 3u, 1, {1, 2}},
        {"every thread of the frame", screen, std::nullopt, 0, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        comments().open_thread = c.open;
        comments().filter = c.filter;
        EXPECT_EQ(ids(c.visible), c.want) << c.what;
    }
    comments().open_thread.reset();
    comments().filter = 1;
    // Page (150, 150) lands at (10 + 50 * 2, 20 + 50 * 2).
    const auto pins = present_comment_pin_list(main_window_frame(ui), frame_id, mapping, screen);
    ASSERT_FALSE(pins.empty());
    EXPECT_EQ(pins[0].anchor, (UiVec2{110, 120}));
    EXPECT_EQ(pins[0].author, "Ann");
    // A frame without bounds shows nothing.
    EXPECT_TRUE(present_comment_pin_list(main_window_frame(ui), 987654, mapping, screen).empty());
}

TEST_F(PresentPins, AClickTogglesTheThreadAndItsPopupShowsBesideThePin) {
    frame();
    ASSERT_TRUE(drawn(pin_window(t1)));
    ASSERT_TRUE(drawn(pin_window(t2)));
    EXPECT_FALSE(drawn(pin_window(t3)));
    // Not open, not hovered: a white pin.
    EXPECT_FALSE(has_colour(drawn(pin_window(t1)), ui_rgb(0x0D99FF)));
    EXPECT_TRUE(has_colour(drawn(pin_window(t1)), ui_rgb(0xFFFFFF)));
    // The pin square of thread 1 runs from (110, 92) to (138, 120).
    click({124, 106});
    EXPECT_EQ(comments().open_thread, t1);
    frame();
    EXPECT_TRUE(drawn("comment_thread"));
    EXPECT_TRUE(has_colour(drawn(pin_window(t1)), ui_rgb(0x0D99FF)));  // the open one is lit
    click({124, 106});
    EXPECT_FALSE(comments().open_thread);
    frame();
    EXPECT_FALSE(drawn("comment_thread"));
}

TEST_F(PresentPins, EscapeClosesTheThreadFirstAndAnUnseenPinClosesIt) {
    ui_comment_thread_open(comments(), t1);
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(comments().open_thread);
    // That frame showed nothing more.
    EXPECT_FALSE(drawn(pin_window(t1)));
    // Thread 2's pin lies outside the visible part: its thread closes.
    ui_comment_thread_open(comments(), t2);
    frame(std::nullopt, false, {}, UiRect{0, 0, 200, 200});
    EXPECT_FALSE(comments().open_thread);
    EXPECT_TRUE(drawn(pin_window(t1)));
}

}  // namespace
}  // namespace zelto::shell
