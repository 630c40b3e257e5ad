// A window's platform input handed out frame by frame: what each frame shows the toolkit and the host
// context when a batch of events arrives at once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/sdl_input.hpp"

namespace zelto {
namespace {

// Pushes batches of SDL events into a UiSdlInputQueue and checks how they are spread over frames.
// Each take hands out one frame's worth in two forms: the returned UiToolkitInput for ImGui, and
// events put into the UiContext, which the following ui_frame_begin makes current. The loops
// repeat this while pending reports events left. The split exists because ImGui works from the
// state it is given per frame: a press and its release in one frame would cancel out and the click
// would be lost. Position and buttons last from frame to frame, while key changes, wheel and text
// belong to one frame.
constexpr std::uint32_t kWindow = 5;

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = kWindow;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event button(bool down, int x, int y, std::uint8_t which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = kWindow;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = down ? 0 : 1;
    return e;
}
// The repeat field stays 0 from the zeroed event, so this makes a first press; repeated() turns a
// copy into an auto-repeat.
SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode sc, std::uint16_t mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = kWindow;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}
// Takes the event by value, so the caller's original can still be pushed as a plain press.
SDL_Event repeated(SDL_Event e) {
    e.key.repeat = 1;
    return e;
}
SDL_Event wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = kWindow;
    e.wheel.y = y;
    return e;
}
SDL_Event text(const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = kWindow;
    // Copies at most one byte less than the array holds; the event was zeroed, so the last byte
    // stays 0 and the text is terminated even when it is cut.
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    return e;
}

// One frame as a line: the toolkit's pointer and buttons ("L" primary, "R" secondary held), its key
// changes, wheel and text, then the host context's events of the frame.
std::string frame_line(const UiToolkitInput& in, const UiContext& ctx_c) {
    // The cast is there only to call current() on a non-const context; nothing is changed through
    // it.
    auto& ctx = const_cast<UiContext&>(ctx_c);
    // A dash stands for a pointer that is not in the window. The casts drop fractions so that the
    // expected lines can be written with whole numbers.
    std::string s = in.pointer ? std::to_string(static_cast<int>(in.pointer->x)) + "," +
                                     std::to_string(static_cast<int>(in.pointer->y))
                               : std::string("-");
    if (in.buttons[0]) s += " L";
    if (in.buttons[1]) s += " R";
    // Keys print as scan codes: 4 is A, 41 Escape, 42 Backspace and 225 the left Shift.
    for (auto [k, down] : in.keys) s += (down ? " +" : " -") + std::to_string(k);
    if (in.mods.shift) s += " shift";
    if (in.wheel_y != 0) s += " wheel" + std::to_string(static_cast<int>(in.wheel_y));
    if (!in.text.empty()) s += " '" + in.text + "'";
    s += " |";
    // From here on come the host's events in list order, so the expected lines check the order of
    // events as well as their kinds. Shift shows why both halves are needed: it appears as 225 on
    // the left and gives no event on the right.
    for (const UiEvent& e : ctx.current().events) {
        switch (e.kind) {
        case UiEventKind::pointer_moved: s += " move"; break;
        case UiEventKind::pointer_button: s += e.pressed ? " press" : " release"; break;
        case UiEventKind::key: s += (e.pressed ? " key+" : " key-") + e.key; break;
        case UiEventKind::wheel: s += " wheel"; break;
        case UiEventKind::text: s += " text"; break;
        default: s += " other"; break;
        }
    }
    return s;
}

TEST(SdlInputQueue, EachPressAndReleaseGetsAFrameAtItsPlace) {
    // The expected frames are written in the format of frame_line, one string for each take, so a
    // wrong split shows up as a different number of strings as well as different text.
    struct Case {
        const char* name;
        std::vector<SDL_Event> batch;
        std::vector<std::string> frames;
    };
    // In the drag row the press at 10,10 fills the first frame, because a move in the same frame
    // would show the press at the wrong place. The moves to 20 and 47 then share a frame that
    // reports the last position, 47, with the button held, and the release follows alone. Changes
    // of different inputs may share a frame, as with the Escape release and the button release.
    // The same key or button changing again starts a new one, and so does each auto-repeat. Wheel
    // steps add up: 1 + 1 gives wheel2.
    const Case cases[] = {
        {"a click in one batch",
         {motion(10, 10), button(true, 10, 10), button(false, 10, 10)},
         {"10,10 L | move press", "10,10 | release"}},
        {"a drag in one batch: the moves are seen held, the release on its own",
         {button(true, 10, 10), motion(20, 12), motion(47, 12), button(false, 47, 12)},
         {"10,10 L | press", "47,12 L | move move", "47,12 | release"}},
        {"moves before a press go with it",
         {motion(1, 1), motion(5, 5), button(true, 6, 6), motion(9, 9)},
         {"6,6 L | move move press", "9,9 L | move"}},
        {"a double click: four frames",
         {button(true, 3, 4), button(false, 3, 4), button(true, 3, 4), button(false, 3, 4)},
         {"3,4 L | press", "3,4 | release", "3,4 L | press", "3,4 | release"}},
        {"a secondary click",
         {button(true, 8, 8, SDL_BUTTON_RIGHT), button(false, 8, 8, SDL_BUTTON_RIGHT)},
         {"8,8 R | press", "8,8 | release"}},
        {"a key tapped within one batch is seen down, then up",
         {key(true, SDLK_a, SDL_SCANCODE_A), text("a"), key(false, SDLK_a, SDL_SCANCODE_A)},
         {"- +4 'a' | key+A text", "- -4 | key-A"}},
        {"a key tapped three times in one batch: every press is a frame's own, none merged into a hold",
         {key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), key(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
          key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), key(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
          key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), key(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},
         {"- +42 | key+Backspace", "- -42 | key-Backspace", "- +42 | key+Backspace", "- -42 | key-Backspace",
          "- +42 | key+Backspace", "- -42 | key-Backspace"}},
        {"a held key's repeats: one a frame",
         {key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE), repeated(key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)),
          repeated(key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)), key(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)},
         {"- +42 | key+Backspace", "- +42 | key+Backspace", "- +42 | key+Backspace", "- -42 | key-Backspace"}},
        {"Escape tapped while the button is held",
         {button(true, 10, 10), motion(10, 50), key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE),
          key(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), button(false, 10, 50)},
         {"10,10 L | press", "10,50 L +41 | move key+Escape", "10,50 -41 | key-Escape release"}},
        {"Shift held over a drag",
         {key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), button(true, 2, 2), motion(30, 2),
          button(false, 30, 2), key(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0)},
         {"2,2 L +225 shift | press", "30,2 L shift | move", "30,2 shift | release", "30,2 -225 |"}},
        {"wheel and moves without a button: one frame",
         {motion(4, 4), wheel(1), wheel(1), motion(6, 6)},
         {"6,6 wheel2 | move wheel wheel move"}},
    };
    for (const Case& c : cases) {
        UiContext ctx;
        UiSdlInputQueue queue;
        // Each event in the table is of a kind the queue keeps; a refusal ends the whole test
        // here, since the frames would mean nothing without it.
        for (const SDL_Event& e : c.batch) ASSERT_TRUE(queue.push(e, kWindow)) << c.name;
        std::vector<std::string> got;
        UiToolkitInput last;
        // The limit of 10 lies above the longest row, which has six frames. A queue that never
        // empties then fails the comparison instead of hanging the test.
        while (queue.pending(kWindow) && got.size() < 10) {
            last = queue.take(ctx, kWindow);
            // Has to follow take, which puts the events into the context; begun earlier, the frame
            // would show the events of the take before.
            ui_frame_begin(ctx, kWindow, 0, false);
            got.push_back(frame_line(last, ctx));
        }
        EXPECT_EQ(got, c.frames) << c.name;
        // Idle afterwards: nothing waits, and a frame taken anyway keeps the place and the buttons only.
        EXPECT_FALSE(queue.pending(kWindow));
        // Taking with nothing pending is allowed. It must repeat the lasting state, or a held
        // button would appear released in a frame without events, and must not repeat changes, or
        // a key or wheel step would count twice.
        const UiToolkitInput idle = queue.take(ctx, kWindow);
        ui_frame_begin(ctx, kWindow, 0, false);
        EXPECT_EQ(idle.pointer, last.pointer) << c.name;
        EXPECT_EQ(idle.buttons, last.buttons) << c.name;
        EXPECT_TRUE(idle.keys.empty() && idle.text.empty() && idle.wheel_y == 0) << c.name;
        EXPECT_TRUE(ctx.current().events.empty()) << c.name;
    }
}

TEST(SdlInputQueue, OtherEventsAreNotKeptAndALeftPointerGoes) {
    UiContext ctx;
    UiSdlInputQueue queue;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = kWindow;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // The return value tells the caller that the queue did not take this event, so it can be
    // handled elsewhere.
    EXPECT_FALSE(queue.push(close, kWindow));
    EXPECT_FALSE(queue.pending(kWindow));
    // The pointer leaves while the button is held: the drag keeps it until the release.
    queue.push(button(true, 10, 10), kWindow);
    queue.push(motion(-30, 10), kWindow);
    // The leave is only noted here, as a press and a move are still waiting and the button is
    // held.
    queue.pointer_left(kWindow);
    EXPECT_TRUE(queue.take(ctx, kWindow).pointer);
    // The first take gives the press at 10,10 and the second the move to -30,10. The pointer is
    // still there after the leave because a drag has to be followed outside the window.
    EXPECT_TRUE(queue.take(ctx, kWindow).pointer);
    queue.push(button(false, -30, 10), kWindow);
    // Released outside: the release comes up where it was, and the pointer is gone from the next frame.
    EXPECT_EQ(queue.take(ctx, kWindow).pointer, (UiVec2{-30, 10}));
    // The leave noted earlier takes effect now, one frame after the release, so that the release
    // still has a position to land on.
    EXPECT_FALSE(queue.take(ctx, kWindow).pointer) << "released outside: gone";
    // Back in the window, then out again without a button.
    queue.push(motion(5, 5), kWindow);
    // A new move cancels the earlier leave.
    EXPECT_TRUE(queue.take(ctx, kWindow).pointer);
    queue.pointer_left(kWindow);
    // With no button held there is no drag to follow, so the pointer goes in the very next take.
    EXPECT_FALSE(queue.take(ctx, kWindow).pointer);
}

// A closed window's records go: its input queue and the context's frame record, the current one's kept.
TEST(SdlInputQueue, AClosedWindowsRecordsGo) {
    UiContext ctx;
    UiSdlInputQueue queue;
    // Makes window 1 the current one, so that kWindow can be forgotten freely while window 1 is
    // protected further down.
    ctx.set_current_window(1);
    queue.push(motion(5, 5), kWindow);
    (void)queue.take(ctx, kWindow);
    ctx.window(kWindow).time = 3;
    // Makes sure that the record exists first; otherwise the null check after forget would prove
    // nothing.
    ASSERT_NE(ctx.find_window(kWindow), nullptr);
    // Leaves one event waiting, so that forget has something to drop from the queue too.
    queue.push(motion(6, 6), kWindow);
    queue.forget(ctx, kWindow);
    EXPECT_EQ(ctx.find_window(kWindow), nullptr) << "the closed window's frame record stayed";
    EXPECT_FALSE(queue.pending(kWindow));
    ctx.window(1).time = 2;
    queue.forget(ctx, 1);
    ASSERT_NE(ctx.find_window(1), nullptr) << "the window being drawn lost its record";
    // The value 2 set before is still there, so the record was kept and not dropped and made anew.
    EXPECT_EQ(ctx.find_window(1)->time, 2);
}

// The toolkit itself sees a click given in one batch: pressed in one frame at the place, released in the
// next, and a drag's motion while held.
TEST(SdlInputQueue, TheToolkitSeesEachPressAndRelease) {
    // Declared before the context built on it, so it is destroyed after that context.
    test::HeadlessToolkit toolkit;
    UiContext ctx(toolkit.context());
    UiSdlInputQueue queue;
    for (const SDL_Event& e : {motion(100, 40), button(true, 100, 40), motion(137, 40), button(false, 137, 40)})
        queue.push(e, kWindow);
    struct Seen {
        bool clicked, down, released;
        float x, delta;
    };
    std::vector<Seen> seen;
    while (queue.pending(kWindow)) {
        const UiToolkitInput in = queue.take(ctx, kWindow);
        ui_frame_begin(ctx, kWindow, 0, false);
        // The input must be applied after take and before the toolkit's frame begins, because
        // ImGui works out clicked and released by comparing the new state with the previous
        // frame's when a frame starts.
        ui_toolkit_input_apply(ImGui::GetIO(), in);
        toolkit.begin();
        // Read between begin and end, while the answers belong to this frame.
        seen.push_back({ImGui::IsMouseClicked(0), ImGui::IsMouseDown(0), ImGui::IsMouseReleased(0),
                        ImGui::GetIO().MousePos.x, ImGui::GetMouseDragDelta(0, 0).x});
        toolkit.end();
    }
    // Three frames are expected: the move with the press, the held motion, the release. Stopping
    // on another count keeps the indexing below within bounds.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].clicked && seen[0].down);
    EXPECT_FLOAT_EQ(seen[0].x, 100);
    EXPECT_TRUE(seen[1].down && !seen[1].clicked && !seen[1].released);
    // The pointer went from 100 to 137, so the drag is 37. If the motion were merged with the
    // release, no frame would show this distance with the button still down.
    EXPECT_FLOAT_EQ(seen[1].delta, 37) << "the whole scrub is seen while held";
    EXPECT_TRUE(seen[2].released && !seen[2].down);
}

// Every press of a burst reaches the toolkit as a press, the repeats of a held key too.
TEST(SdlInputQueue, TheToolkitSeesEveryPressOfABurst) {
    test::HeadlessToolkit toolkit;
    UiContext ctx(toolkit.context());
    UiSdlInputQueue queue;
    const SDL_Event down = key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    const SDL_Event up = key(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    // Three first presses and two repeats make the 5 presses expected at the end.
    for (const SDL_Event& e : {down, up, down, up, down, repeated(down), repeated(down), up}) queue.push(e, kWindow);
    int presses = 0, frames = 0;
    // The limit ends the loop if the queue never empties; the eight events need at most eight
    // frames.
    while (queue.pending(kWindow) && frames < 20) {
        const UiToolkitInput in = queue.take(ctx, kWindow);
        ui_frame_begin(ctx, kWindow, 0, false);
        ui_toolkit_input_apply(ImGui::GetIO(), in);
        toolkit.begin();
        // The false switches off ImGui's own timed repeat, so each count comes from a press that
        // was handed over. A held key's repeat therefore has to arrive as a new press and not just
        // as a key that is still down. The SDL scan code serves as the key index here, the same
        // number that UiToolkitInput carries.
        presses += ImGui::IsKeyPressed(SDL_SCANCODE_BACKSPACE, false) ? 1 : 0;
        toolkit.end();
        ++frames;
    }
    EXPECT_EQ(presses, 5);
}

}  // namespace
}  // namespace zelto
