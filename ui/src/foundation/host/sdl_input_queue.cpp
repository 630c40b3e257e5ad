// Each window's platform input, handed out frame by frame so that the toolkit, which reads one pointer
// place and one button state per frame, sees every press and release where it happened.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/sdl_input.hpp"
#include "host/toolkit_state.hpp"

namespace zelto {
namespace {

bool is_button(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP; }

bool is_input(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_MULTIGESTURE: return true;
    default: return false;
    }
}

// The toolkit's slot of an SDL button; none for buttons it has no slot for.
std::optional<std::size_t> button_slot(std::uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return std::nullopt;
    }
}

UiVec2 window_size(UiContext& ctx, std::uint32_t window) {
    const UiWindowFrame* w = ctx.find_window(window);
    return w ? UiVec2{w->screen.width(), w->screen.height()} : UiVec2{};
}

void set_mods(UiToolkitInput& in, std::uint16_t mod) {
    in.mods = ui_sdl_mods(mod);
    in.super = (mod & KMOD_GUI) != 0;
}

}  // namespace

std::size_t ui_sdl_frame_share(std::span<const SDL_Event> events, bool any_button_down) {
    bool moved_held = false;
    // A key goes down or up at most once per frame: the toolkit keeps one state per key, and a release
    // and the next press, or two presses (a repeat), in one frame would read as one press.
    std::vector<SDL_Scancode> pressed, released;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const SDL_Event& e = events[i];
        if (is_button(e)) {
            if (i > 0 && moved_held) return i;
            return i + 1;
        }
        if (e.type == SDL_MOUSEMOTION && any_button_down) moved_held = true;
        if (e.type == SDL_KEYDOWN) {
            const SDL_Scancode code = e.key.keysym.scancode;
            if (std::ranges::find(released, code) != released.end() || std::ranges::find(pressed, code) != pressed.end())
                return i;
            pressed.push_back(code);
        }
        if (e.type == SDL_KEYUP) {
            if (std::ranges::find(pressed, e.key.keysym.scancode) != pressed.end()) return i;
            released.push_back(e.key.keysym.scancode);
        }
    }
    return events.size();
}

UiSdlInputQueue::UiSdlInputQueue() = default;
UiSdlInputQueue::~UiSdlInputQueue() = default;

bool UiSdlInputQueue::push(const SDL_Event& event, std::uint32_t window) {
    if (!is_input(event)) return false;
    Held& h = windows_[window];
    if (event.type == SDL_MOUSEMOTION) h.left = false;  // back in the window
    h.events.push_back(event);
    return true;
}

void UiSdlInputQueue::pointer_left(std::uint32_t window) { windows_[window].left = true; }

bool UiSdlInputQueue::pending(std::uint32_t window) const {
    auto it = windows_.find(window);
    return it != windows_.end() && !it->second.events.empty();
}

UiToolkitInput UiSdlInputQueue::take(UiContext& ctx, std::uint32_t window, float scale) {
    Held& h = windows_[window];
    UiToolkitInput& s = h.state;
    s.keys.clear();
    s.text.clear();
    s.wheel_x = s.wheel_y = 0;
    const bool any_down = std::ranges::any_of(s.buttons, [](bool b) { return b; });
    // Pinch steps are the zoom of their own frame: those a frame left (no canvas shown) go.
    (void)shell::canvas_pinch_take(ctx, window);
    const std::size_t n = ui_sdl_frame_share(h.events, any_down);
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_Event& e = h.events[i];
        switch (e.type) {
        case SDL_MOUSEMOTION: s.pointer = UiVec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            s.pointer = UiVec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            if (auto slot = button_slot(e.button.button)) s.buttons[*slot] = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        case SDL_MOUSEWHEEL:
            // One step per event, whatever the device's amount, as the toolkit's platform layer counts.
            s.wheel_x += static_cast<float>((e.wheel.x > 0) - (e.wheel.x < 0));
            s.wheel_y += static_cast<float>((e.wheel.y > 0) - (e.wheel.y < 0));
            break;
        case SDL_KEYUP:
            if (e.key.keysym.scancode == SDL_SCANCODE_UNKNOWN && e.key.keysym.unused == kUiSyntheticModsMark) {
                h.synthetic_mod = e.key.keysym.mod;
                set_mods(s, e.key.keysym.mod);
                continue;
            }
            [[fallthrough]];
        case SDL_KEYDOWN:
            s.keys.emplace_back(static_cast<int>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            set_mods(s, e.key.keysym.mod);
            break;
        case SDL_TEXTINPUT: s.text += e.text.text; break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: h.last_finger.assign(1, e); break;
        case SDL_MULTIGESTURE:
            // The gesture names no window: it is this one's, as the finger move before it.
            if (!h.last_finger.empty())
                if (auto step = ui_sdl_pinch_step(h.last_finger.back().tfinger, e.mgesture, window_size(ctx, window)))
                    shell::canvas_pinch_push(ctx, window, *step);
            continue;
        default: break;
        }
        ui_push_sdl_event(ctx, e, scale, h.synthetic_mod);
    }
    const bool button_changed = std::any_of(h.events.begin(), h.events.begin() + static_cast<std::ptrdiff_t>(n), is_button);
    h.events.erase(h.events.begin(), h.events.begin() + static_cast<std::ptrdiff_t>(n));
    // A pointer that left the window is gone once no button holds it and nothing of it waits, and not
    // in the frame of a release: a press can take the pointer into another window, left for with the release.
    if (h.left && !button_changed && h.events.empty() && std::ranges::none_of(s.buttons, [](bool b) { return b; })) {
        s.pointer.reset();
        h.left = false;
    }
    return s;
}

void UiSdlInputQueue::forget(UiContext& ctx, std::uint32_t window) {
    windows_.erase(window);
    ui_sdl_forget_text_input(ctx, window);
    ctx.forget_window(window);
}

void ui_toolkit_input_apply(ImGuiIO& io, const UiToolkitInput& in) {
    io.MousePos = in.pointer ? ImVec2(in.pointer->x, in.pointer->y) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (std::size_t i = 0; i < in.buttons.size(); ++i) io.MouseDown[i] = in.buttons[i];
    io.MouseWheel = in.wheel_y;
    io.MouseWheelH = in.wheel_x;
    for (auto [key, down] : in.keys) {
        if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) continue;
        // A press of a key already down is a repeat: the toolkit sees it as a press of its own, at
        // the system's repeat rate, instead of a key merely held.
        if (down && io.KeysDown[key]) ui_toolkit_key_repeat(io, key);
        io.KeysDown[key] = down;
    }
    io.KeyShift = in.mods.shift;
    io.KeyCtrl = in.mods.ctrl;
    io.KeyAlt = in.mods.alt;
    io.KeySuper = in.super;
    if (!in.text.empty()) io.AddInputCharactersUTF8(in.text.c_str());
}

}  // namespace zelto
