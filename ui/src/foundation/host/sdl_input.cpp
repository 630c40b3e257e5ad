/*
 * SDL events become the UI's own events, queued on the context under the window they name. Keys
 * carry two names, one from the layout's character and one from the key's position, and a key
 * without the first is not passed on. Pinch steps are worked out apart from this path, from a
 * finger event and a gesture together. Text input is a single SDL switch, so each window's wish is
 * kept in the context's store and the switch follows them all; a button press may turn it on ahead
 * of the frame that decides.
 */
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/sdl_input.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "zelto/base/utf8.hpp"
#include "host/drop_queue.hpp"
#include "zelto/ui/host/slot_ids.hpp"

namespace zelto {
namespace {

// An empty result means no match, which lets ui_sdl_key_name try its tables in turn.
std::string punct(std::int32_t c) {
    switch (c) {
    case SDLK_SLASH: return "/";
    case SDLK_BACKSLASH: return "\\";
    case SDLK_COMMA: return ",";
    case SDLK_PERIOD: return ".";
    case SDLK_MINUS: return "-";
    case SDLK_EQUALS: return "=";
    case SDLK_PLUS: return "+";
    case SDLK_SEMICOLON: return ";";
    case SDLK_QUOTE: return "'";
    case SDLK_LEFTBRACKET: return "[";
    case SDLK_RIGHTBRACKET: return "]";
    case SDLK_BACKQUOTE: return "`";
    default: return {};
    }
}

std::string named(std::int32_t c) {
    switch (c) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Enter";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_DELETE: return "Delete";
    case SDLK_SPACE: return "Space";
    case SDLK_UP: return "ArrowUp";
    case SDLK_DOWN: return "ArrowDown";
    case SDLK_LEFT: return "ArrowLeft";
    case SDLK_RIGHT: return "ArrowRight";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_PAGEUP: return "PageUp";
    case SDLK_PAGEDOWN: return "PageDown";
    case SDLK_INSERT: return "Insert";
    default: break;
    }
    // SDL numbers F1 to F12 in a row, so SDLK_F3 gives 2 + 1, "F3". Higher function keys lie
    // outside this range and get no name.
    if (c >= SDLK_F1 && c <= SDLK_F12) return "F" + std::to_string(c - SDLK_F1 + 1);
    return {};
}

}  // namespace

std::string ui_sdl_key_name(std::int32_t c) {
    // SDL gives letter keys as lower case whether or not Shift is held; the name is the capital,
    // so 'q' gives "Q".
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if (c >= '0' && c <= '9') return std::string(1, static_cast<char>(c));
    if (auto p = punct(c); !p.empty()) return p;
    if (auto n = named(c); !n.empty()) return n;
    // A layout's own character (ü, ñ) is its name; keys without a character have none.
    if (c > 0x7F && c < 0x110000 && !(c & SDLK_SCANCODE_MASK)) {
        std::string out;
        utf8_append(out, static_cast<char32_t>(c));
        return out;
    }
    return {};
}

// Names a key by its place on a US keyboard, whatever the layout: on a French one, the key that
// types A is "Q" here.
std::string ui_sdl_physical_name(int s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return std::string(1, static_cast<char>('A' + (s - SDL_SCANCODE_A)));
    // SDL's scancodes run from 1 to 9 and then 0, so 0 can't join this arithmetic and has its own
    // case below.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return std::string(1, static_cast<char>('1' + (s - SDL_SCANCODE_1)));
    switch (s) {
    case SDL_SCANCODE_0: return "0";
    case SDL_SCANCODE_SLASH: return "/";
    case SDL_SCANCODE_BACKSLASH: return "\\";
    case SDL_SCANCODE_COMMA: return ",";
    case SDL_SCANCODE_PERIOD: return ".";
    case SDL_SCANCODE_MINUS: return "-";
    case SDL_SCANCODE_EQUALS: return "=";
    case SDL_SCANCODE_SEMICOLON: return ";";
    case SDL_SCANCODE_APOSTROPHE: return "'";
    case SDL_SCANCODE_LEFTBRACKET: return "[";
    case SDL_SCANCODE_RIGHTBRACKET: return "]";
    case SDL_SCANCODE_GRAVE: return "`";
    case SDL_SCANCODE_RETURN: return "Enter";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_DELETE: return "Delete";
    case SDL_SCANCODE_SPACE: return "Space";
    // Arrows, function keys and the like have keycodes made from their scancodes: SDL_SCANCODE_UP
    // becomes SDLK_UP and so "ArrowUp". A scancode unknown there too gives an empty name.
    default: return named(static_cast<std::int32_t>(SDL_SCANCODE_TO_KEYCODE(s)));
    }
}

// The KMOD masks cover the left and right keys alike. The command modifier is Ctrl here.
UiMods ui_sdl_mods(std::uint16_t mod) {
    UiMods m;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.mac_cmd = false;
    m.command = m.ctrl;
    return m;
}

// Returns whether the event was taken. The scale is applied to raw motion only; pointer places
// stay in window units. held_mod adds modifiers to button and wheel events, which carry none
// themselves.
bool ui_push_sdl_event(UiContext& ctx, const SDL_Event& ev, float scale, std::uint16_t held_mod) {
    UiEvent e;
    std::uint32_t window = 0;
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        window = ev.key.windowID;
        e.kind = UiEventKind::key;
        e.key = ui_sdl_key_name(ev.key.keysym.sym);
        // A lone Shift ends here, having no name; its state still reaches the UI in the modifiers
        // of other events.
        if (e.key.empty()) return false;
        e.physical = ui_sdl_physical_name(ev.key.keysym.scancode);
        e.pressed = ev.type == SDL_KEYDOWN;
        e.repeat = ev.key.repeat != 0;
        e.mods = ui_sdl_mods(ev.key.keysym.mod);
        e.toolkit_key = ev.key.keysym.scancode;
        break;
    case SDL_TEXTINPUT:
        window = ev.text.windowID;
        e.kind = UiEventKind::text;
        e.text = ev.text.text;
        break;
    case SDL_TEXTEDITING:
        window = ev.edit.windowID;
        e.kind = UiEventKind::ime;
        e.text = ev.edit.text;
        // A negative start leaves the cursor unset, rather than wrapping to a huge unsigned value.
        if (ev.edit.start >= 0) e.ime_cursor = static_cast<std::uint64_t>(ev.edit.start);
        break;
    case SDL_TEXTEDITING_EXT:
        // A composition too long for the fixed event: SDL hands over a copy this handler frees.
        window = ev.editExt.windowID;
        e.kind = UiEventKind::ime;
        if (ev.editExt.text) {
            e.text = ev.editExt.text;
            SDL_free(ev.editExt.text);
        }
        if (ev.editExt.start >= 0) e.ime_cursor = static_cast<std::uint64_t>(ev.editExt.start);
        break;
    case SDL_MOUSEMOTION:
        window = ev.motion.windowID;
        e.kind = UiEventKind::pointer_moved;
        e.pos = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
        // Relative motion goes in ahead of the move itself, in drawable pixels: 3 units at scale 2
        // are 6.
        ui_push_raw_motion(ctx, window, {static_cast<float>(ev.motion.xrel) * scale, static_cast<float>(ev.motion.yrel) * scale});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        window = ev.button.windowID;
        e.kind = UiEventKind::pointer_button;
        switch (ev.button.button) {
        case SDL_BUTTON_LEFT: e.button = UiButton::primary; break;
        case SDL_BUTTON_RIGHT: e.button = UiButton::secondary; break;
        case SDL_BUTTON_MIDDLE: e.button = UiButton::middle; break;
        case SDL_BUTTON_X1: e.button = UiButton::extra1; break;
        default: e.button = UiButton::extra2; break;
        }
        e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
        e.pos = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
        // SDL_GetModState tells the modifiers at the time of this call, not when the button
        // changed.
        e.mods = ui_sdl_mods(static_cast<std::uint16_t>(SDL_GetModState() | held_mod));
        // Clicks are counted on the release alone and stop at 3, so a fifth quick click still
        // reads as a triple.
        if (!e.pressed) e.clicks = static_cast<std::uint8_t>(std::min<int>(ev.button.clicks, 3));
        break;
    }
    case SDL_MOUSEWHEEL:
        window = ev.wheel.windowID;
        e.kind = UiEventKind::wheel;
        // For a wheel event, pos holds the amount turned, not a place.
        e.pos = {static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)};
        e.mods = ui_sdl_mods(static_cast<std::uint16_t>(SDL_GetModState() | held_mod));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
        window = ev.tfinger.windowID;
        e.kind = UiEventKind::touch;
        // Devices that report no usable pressure leave the force unset.
        if (std::isfinite(ev.tfinger.pressure) && ev.tfinger.pressure > 0) e.force = ev.tfinger.pressure;
        break;
    case SDL_DROPFILE:
        // The name is copied; the caller frees SDL's copy once, whatever else it does with it.
        if (ev.drop.file) shell::canvas_drop_push(ctx, ev.drop.windowID, ev.drop.file);
        return true;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
            ui_push_close_request(ctx, ev.window.windowID);
            return true;
        }
        return false;
    default: return false;
    }
    // Reached by the cases that break; drops and close requests have gone their own way and
    // returned.
    ui_push_event(ctx, window, std::move(e));
    return true;
}

// The zoom is the ratio of the finger's distance from the gesture's centre now and before, dDist
// being the change. A distance of 0.30 with dDist 0.05 was 0.25 before, so the factor is 1.2.
std::optional<shell::CanvasPinchStep> ui_sdl_pinch_step(const SDL_TouchFingerEvent& finger,
                                                        const SDL_MultiGestureEvent& g, UiVec2 size) {
    // A finger on another touch device says nothing about this gesture's distance.
    if (finger.touchId != g.touchId) return std::nullopt;
    const double now = std::hypot(double(finger.x) - double(g.x), double(finger.y) - double(g.y));
    const double before = now - double(g.dDist);
    const double factor = now / before;
    // A finger that started at the centre gives no usable ratio; the division above may then yield
    // infinity, which is refused here.
    if (!(before > 1e-6) || !std::isfinite(factor) || !(factor > 0)) return std::nullopt;
    // SDL's touch places run from 0 to 1 across the window: 0.5 in a width of 800 is 400.
    return shell::CanvasPinchStep{static_cast<float>(factor), UiVec2{g.x * size.x, g.y * size.y}};
}

void ui_sdl_window_state(UiContext& ctx, SDL_Window* window) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    // Drawable pixels per window unit: 1600 over 800 gives 2. A zero width on either side falls
    // back to 1, so nothing divides by zero.
    const float scale = w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
    ui_window_state_set(ctx, SDL_GetWindowID(window), (flags & SDL_WINDOW_MAXIMIZED) != 0,
                        (flags & SDL_WINDOW_FULLSCREEN) != 0, (flags & SDL_WINDOW_INPUT_FOCUS) != 0,
                        UiRect{0, 0, static_cast<float>(w), static_cast<float>(h)}, scale);
}

namespace {

// Whether each window's last frame edited text, kept with the context that draws them all. SDL's text
// input serves every window at once: it is on while any of them wants it.
std::unordered_map<std::uint32_t, bool>& text_wanted_by_window(UiContext& ctx) {
    return ui_store(ctx).get_or_create<std::unordered_map<std::uint32_t, bool>>(ui_id(slot::kTextWanted));
}

// A button press turns text input on at once, before the events behind it are read: keys typed right
// after a click into a field give their text, and the frame that sees the click decides what stays.
int start_text_input_on_press(void*, SDL_Event* ev) {
    // An event watch runs as the event enters SDL's queue, ahead of the loop that polls it. SDL
    // ignores a watch's return value.
    if (ev->type == SDL_MOUSEBUTTONDOWN && !SDL_IsTextInputActive()) SDL_StartTextInput();
    return 0;
}

}  // namespace

bool ui_sdl_text_input_wanted(UiContext& ctx, std::uint32_t window) {
    // The canvas's text being edited publishes its caret for the input method.
    if (const UiWindowFrame* w = ctx.find_window(window); w && w->ime_cursor) return true;
    // Or one of the toolkit's text fields holds the keyboard.
    const ImGuiContext* g = ctx.imgui();
    // The text state keeps the ID of the last field edited after it loses focus, so it counts only
    // while that ID is also the active one.
    return g && g->ActiveId != 0 && g->InputTextState.ID == g->ActiveId;
}

namespace {

// SDL is called only when the switch has to change. With no windows left, no wish is found and
// text input stops.
void text_input_by_wishes(const std::unordered_map<std::uint32_t, bool>& by_window) {
    const bool any = std::ranges::any_of(by_window, [](const auto& w) { return w.second; });
    if (any && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!any && SDL_IsTextInputActive()) SDL_StopTextInput();
}

}  // namespace

void ui_sdl_follow_text_input(UiContext& ctx, std::uint32_t window, bool wanted) {
    // The static makes the registration happen once per process; a second one would run the watch
    // twice per event.
    static const bool watching = [] {
        SDL_AddEventWatch(start_text_input_on_press, nullptr);
        return true;
    }();
    (void)watching;
    auto& by_window = text_wanted_by_window(ctx);
    // With window 1 wanting text and window 2 not, input stays on; it stops once window 1's wish
    // is cleared or forgotten.
    by_window[window] = wanted;
    text_input_by_wishes(by_window);
}

// At once: a closed window draws no frame that would decide again.
void ui_sdl_forget_text_input(UiContext& ctx, std::uint32_t window) {
    auto& by_window = text_wanted_by_window(ctx);
    // A window that never recorded a wish changes nothing, so the switch is left as it is.
    if (by_window.erase(window) > 0) text_input_by_wishes(by_window);
}

// Meant for after the window's frame, whose result it reads. The switch follows either kind of
// text field, but the input method's rectangle is set only from the canvas's caret; without one,
// SDL keeps the last rectangle.
void ui_sdl_apply_output(UiContext& ctx, std::uint32_t window) {
    ui_sdl_follow_text_input(ctx, window, ui_sdl_text_input_wanted(ctx, window));
    std::optional<UiRect> caret;
    if (const UiWindowFrame* w = ctx.find_window(window)) caret = w->ime_cursor;
    if (!caret) return;
    SDL_Rect r{static_cast<int>(std::lround(caret->x0)), static_cast<int>(std::lround(caret->y0)),
               static_cast<int>(std::lround(caret->width())), static_cast<int>(std::lround(caret->height()))};
    SDL_SetTextInputRect(&r);
}

}  // namespace zelto
