// SDL events as the window's input events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "zelto/ui/host/context.hpp"
#include "host/drop_queue.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/sdl_input.hpp"

namespace zelto {
namespace {

// Checks the translation between SDL and a window's input in both directions. Inward,
// ui_push_sdl_event turns an SDL event into input events stored under the window number the event
// carries, and they show once ui_frame_begin runs for that window. Outward, ui_sdl_apply_output
// runs after a frame's content and switches SDL text input according to what the windows edit.
// That switch is global to the process, so the tests that use it start the SDL event subsystem
// themselves, remember the setting they found and stop the subsystem at the end.
TEST(SdlInput, KeyNamesFollowTheEngine) {
    struct Case {
        std::int32_t key;
        const char* name;
    };
    // Different keys can share a name: Return and the keypad's Enter both give Enter. Key codes of
    // characters are their Unicode values, so 0xFC is U+00FC, written C3 BC in UTF-8; unlike a to
    // z it is not turned into upper case.
    for (auto [key, name] : std::to_array<Case>({
             {SDLK_a, "A"}, {SDLK_z, "Z"}, {SDLK_7, "7"}, {SDLK_SLASH, "/"}, {SDLK_BACKSLASH, "\\"},
             {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Escape"}, {SDLK_UP, "ArrowUp"},
             {SDLK_F5, "F5"}, {SDLK_PAGEDOWN, "PageDown"}, {0xFC, "\xC3\xBC"}, {SDLK_LSHIFT, ""}, {SDLK_CAPSLOCK, ""},
         }))
        EXPECT_EQ(ui_sdl_key_name(key), name) << key;
    // Physical names come from the scan code, which is the key's place on the keyboard, so they do
    // not change with the user's layout.
    EXPECT_EQ(ui_sdl_physical_name(SDL_SCANCODE_SLASH), "/");
    EXPECT_EQ(ui_sdl_physical_name(SDL_SCANCODE_7), "7");
    EXPECT_EQ(ui_sdl_physical_name(SDL_SCANCODE_Q), "Q");
    EXPECT_EQ(ui_sdl_physical_name(SDL_SCANCODE_LEFT), "ArrowLeft");
    EXPECT_EQ(ui_sdl_physical_name(SDL_SCANCODE_RETURN), "Enter");
    // Left and right variants count the same. Ctrl also sets command, the flag that shortcuts can
    // ask for, while mac_cmd stays off.
    UiMods m = ui_sdl_mods(KMOD_LCTRL | KMOD_RSHIFT);
    EXPECT_TRUE(m.ctrl && m.command && m.shift);
    EXPECT_FALSE(m.alt || m.mac_cmd);
}

SDL_Event key_event(std::int32_t sym, SDL_Scancode sc, std::uint16_t mod, std::uint32_t window = 3) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

TEST(SdlInput, EventsReachTheirWindow) {
    UiContext ctx;
    EXPECT_TRUE(ui_push_sdl_event(ctx, key_event(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL)));
    EXPECT_TRUE(ui_push_sdl_event(ctx, key_event(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 4)));
    // A modifier pressed alone gives no input event, and the return value says so.
    EXPECT_FALSE(ui_push_sdl_event(ctx, key_event(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0)));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = 3;
    // These three bytes are one kana character, U+304B, which is why the typed scripts below come
    // out as a single flag.
    std::strcpy(text.text.text, "\xE3\x81\x8B");
    ui_push_sdl_event(ctx, text);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = 3;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    ui_push_sdl_event(ctx, close);
    ui_frame_begin(ctx, 3, 0, false);
    EXPECT_TRUE(ui_copy_requested(ctx));
    EXPECT_FALSE(ui_escape_pressed(ctx));  // window 4's
    EXPECT_EQ(ui_typed_scripts(ctx), 1u);
    EXPECT_TRUE(ui_window_close_requested(ctx));
    // The event keeps the scan code for the toolkit next to the names used by the host's own
    // queries.
    EXPECT_EQ(ctx.current().events.front().toolkit_key, SDL_SCANCODE_C);
    EXPECT_EQ(ctx.current().events.front().physical, "C");
}

// A dropped file's name is copied for the canvas; SDL's copy stays the caller's to free, once.
TEST(SdlInput, ADroppedFileIsQueuedAndLeftToTheCaller) {
    UiContext ctx;
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.windowID = 3;
    // Allocated with SDL's allocator, as SDL does for a real drop, so SDL_free is the matching
    // release.
    drop.drop.file = SDL_strdup("/tmp/picture one.png");
    EXPECT_TRUE(ui_push_sdl_event(ctx, drop));
    EXPECT_STREQ(drop.drop.file, "/tmp/picture one.png");  // still the caller's
    SDL_free(drop.drop.file);
    // The name is read after SDL's string was freed, so it can only come from a copy. No frame is
    // begun first: drops wait in a queue of their own for each window.
    EXPECT_EQ(shell::canvas_drops_take(ctx, 3), std::vector<std::string>{"/tmp/picture one.png"});
}

TEST(SdlInput, AReleaseFarFromItsPressIsNoClick) {
    UiContext ctx;
    // The click count is passed in because SDL sends one with the release as well, however far the
    // pointer has moved in between.
    auto button = [](bool down, int x, std::uint8_t clicks) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = 1;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.clicks = clicks;
        return e;
    };
    ui_push_sdl_event(ctx, button(true, 10, 1));
    // Four pixels from the press still make a click, so a slightly unsteady hand does not lose it.
    ui_push_sdl_event(ctx, button(false, 14, 1));
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_TRUE(ui_pointer_clicked(ctx, UiButton::primary));
    ui_push_sdl_event(ctx, button(true, 10, 2));
    // Thirty pixels away it is a drag, and SDL's count of 2 is overruled. The release itself is
    // still reported, since whoever handles the drag needs it.
    ui_push_sdl_event(ctx, button(false, 40, 2));
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_FALSE(ui_pointer_any_click(ctx));
    EXPECT_TRUE(ui_primary_released(ctx));
}

TEST(SdlInput, CaretAreaGoesToTheFrame) {
    UiContext ctx;
    ui_frame_begin(ctx, 1, 0, false);
    ui_ime_rect_set(ctx, {0, 0, 500, 400}, {12.4f, 30, 13.4f, 44});
    ui_sdl_apply_output(ctx, 1);  // without a started video system SDL ignores it; it must not fail
    EXPECT_EQ(ctx.current().ime_area, (UiRect{0, 0, 500, 400}));
}

// Text input (and with it the input method) is on while some window edits text, off otherwise; a
// button press turns it on at once so that keys typed right after a click into a field give text.
TEST(SdlInput, TextInputOnlyWhileTextIsEdited) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Remembered so that the end of the test can switch text input back on for whatever runs after
    // it.
    const bool was_on = SDL_IsTextInputActive() == SDL_TRUE;
    UiContext ctx;
    // Setting the caret area is what marks the window as editing. It has to come after
    // ui_frame_begin and before ui_sdl_apply_output, and it counts for that frame only: a window
    // that goes on editing sets it again in each one.
    auto frame = [&](std::uint32_t window, bool editing) {
        ui_frame_begin(ctx, window, 0, false);
        if (editing) ui_ime_rect_set(ctx, {0, 0, 500, 400}, {12, 30, 13, 44});
        ui_sdl_apply_output(ctx, window);
        return SDL_IsTextInputActive() == SDL_TRUE;
    };
    EXPECT_FALSE(frame(1, false)) << "nothing edited: off";
    EXPECT_TRUE(frame(1, true)) << "the canvas edits text: on";
    // The setting is on if at least one window edits. Window 1's wish from its last frame still
    // stands, although window 2 has just applied its own output without one.
    EXPECT_TRUE(frame(2, false)) << "another window editing nothing leaves it on";
    EXPECT_FALSE(frame(1, false)) << "the editing ended: off";
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = 1;
    // Pushing the event into SDL's queue is enough to turn text input on; neither
    // ui_push_sdl_event nor a frame is involved.
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    EXPECT_TRUE(SDL_IsTextInputActive()) << "on from the press, before its frame";
    // Takes the press out of SDL's queue again, where it would otherwise stay for later code to
    // find.
    SDL_FlushEvent(SDL_MOUSEBUTTONDOWN);
    EXPECT_FALSE(frame(1, false)) << "the press's frame edited nothing: off again";
    // A closed window's wish goes with it.
    EXPECT_TRUE(frame(2, true));
    ui_sdl_forget_text_input(ctx, 2);
    EXPECT_FALSE(SDL_IsTextInputActive()) << "off as the window closes, before any frame";
    EXPECT_FALSE(frame(1, false));
    // Drops window 1's entry too, so this test leaves no wish behind.
    ui_sdl_forget_text_input(ctx, 1);
    if (was_on) SDL_StartTextInput();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The windows' wishes belong to the context that draws them: a context gone (with a window still
// editing in it) leaves nothing on for the next one.
TEST(SdlInput, TextInputWishesBelongToTheirContext) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const bool was_on = SDL_IsTextInputActive() == SDL_TRUE;
    auto frame = [](UiContext& ctx, std::uint32_t window, bool editing) {
        ui_frame_begin(ctx, window, 0, false);
        if (editing) ui_ime_rect_set(ctx, {0, 0, 500, 400}, {12, 30, 13, 44});
        ui_sdl_apply_output(ctx, window);
        return SDL_IsTextInputActive() == SDL_TRUE;
    };
    {
        UiContext first;
        // Window 7 is still editing when the context goes out of scope, and nothing calls
        // ui_sdl_forget_text_input for it.
        EXPECT_TRUE(frame(first, 7, true));
    }
    UiContext second;
    // A different window number is used on purpose: a frame of window 7 would replace the old wish
    // and hide that it had survived.
    EXPECT_FALSE(frame(second, 1, false)) << "window 7 of the context before edits nothing here";
    if (was_on) SDL_StartTextInput();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace zelto
