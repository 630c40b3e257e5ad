#pragma once
// The platform side of the host context: SDL events become the window's input events, and the frame's
// text-input area goes back to SDL.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/ui/host/pinch.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/event.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/window_ids.hpp"

union SDL_Event;
struct SDL_Window;
struct SDL_TouchFingerEvent;
struct SDL_MultiGestureEvent;
struct ImGuiIO;

namespace zelto {

// The engine's name of a key: "A", "7", "/", "Enter", "ArrowUp", "F5"; empty for keys without one.
std::string ui_sdl_key_name(std::int32_t keycode);
// The name of the key at that place on a US layout; empty when unknown.
std::string ui_sdl_physical_name(int scancode);
// Modifiers from SDL's modifier bits (Command is Ctrl on this platform).
UiMods ui_sdl_mods(std::uint16_t mod);
// Routes one SDL event to the window it names; `scale` is the window's physical pixels per point, and
// `held_mod` (SDL modifier bits) is held besides the keyboard's for pointer buttons and the wheel.
// Returns true when the event was input of a window. A dropped file's name is copied, not freed.
bool ui_push_sdl_event(UiContext& ctx, const SDL_Event& event, float scale = 1, std::uint16_t held_mod = 0);
// Synthetic input's change of the held modifiers: a key release of no key (scancode 0) with this mark
// in its `keysym.unused` and the modifiers held from now on in `keysym.mod`.
inline constexpr std::uint32_t kUiSyntheticModsMark = 0x5A170D5u;
// A pinch step from SDL's multi-touch gesture and the finger move that made it (the gesture names no
// window and reports only the change of that finger's distance from the centre, in the device's 0..1
// terms): the factor is the distance now over the distance before, the centre in points of a window of
// `size`. None when the finger is of another device or the distance before is not positive.
std::optional<shell::CanvasPinchStep> ui_sdl_pinch_step(const SDL_TouchFingerEvent& finger,
                                                        const SDL_MultiGestureEvent& gesture, UiVec2 size);
// Reads the window's state from SDL: maximized, fullscreen, input focus, its size in points and scale.
void ui_sdl_window_state(UiContext& ctx, SDL_Window* window);
// After a window's frame: text input (and so the input method) on while text is edited in some
// window, off otherwise, and the window's text-input caret of this frame to SDL (SDL_SetTextInputRect).
void ui_sdl_apply_output(UiContext& ctx, SystemWindowId window);
// Whether the window's frame edited text: the canvas published an editing caret, or a toolkit text
// field holds the keyboard.
bool ui_sdl_text_input_wanted(UiContext& ctx, SystemWindowId window);
// Records the window's wish and turns SDL's text input on or off by the wishes of all windows. From
// the first call on, a button press turns text input on until a frame after it decides.
void ui_sdl_follow_text_input(UiContext& ctx, SystemWindowId window, bool wanted);
// A closed window wants nothing any more: text input goes off unless another window still wants it.
void ui_sdl_forget_text_input(UiContext& ctx, SystemWindowId window);

// What the toolkit sees in one frame: the pointer, its buttons, the wheel, the keys that went down or up,
// the modifiers and the typed text.
struct UiToolkitInput {
    std::optional<UiVec2> pointer;  // none: the pointer is outside the window
    std::array<bool, 5> buttons{};  // primary, secondary, middle, extra 1, extra 2
    float wheel_x = 0, wheel_y = 0;
    std::vector<std::pair<int, bool>> keys;  // scancode and down, in order
    UiMods mods;
    bool super = false;
    std::string text;
};

// How many of a window's waiting events the next frame takes. The toolkit reads one pointer place and
// one button state per frame, so a frame ends with a button change, and a button change waits for the
// next frame when the pointer moved with a button held before it (a drag's last moves are seen held, its
// release on its own); a key released after its press in the same batch also waits, so the press is seen.
std::size_t ui_sdl_frame_share(std::span<const SDL_Event> events, bool any_button_down);

// Each window's input events from the platform, held until that window's frame: each frame takes its
// share into the host context and gives what the toolkit is to see, so every press and release reaches
// both at its own place. Events of other kinds are not kept.
class UiSdlInputQueue {
public:
    UiSdlInputQueue();
    ~UiSdlInputQueue();
    UiSdlInputQueue(const UiSdlInputQueue&) = delete;
    UiSdlInputQueue& operator=(const UiSdlInputQueue&) = delete;
    // Keeps the event for `window` when it is pointer, key, wheel, touch, gesture or text input (true);
    // a gesture's pinch steps go to the window's pinch queue in the frame that takes them.
    bool push(const SDL_Event& event, SystemWindowId window);
    // A window's pointer left it (no button held): the toolkit sees no pointer from the next frame on.
    void pointer_left(SystemWindowId window);
    bool pending(SystemWindowId window) const;
    // The next frame's share: into the host context (`scale`: physical pixels per point), and what the
    // toolkit sees in that frame.
    UiToolkitInput take(UiContext& ctx, SystemWindowId window, float scale = 1);
    void forget(UiContext& ctx, SystemWindowId window);

private:
    struct Held {
        std::vector<SDL_Event> events;
        std::vector<SDL_Event> last_finger;  // the newest finger move (none or one): a pinch step follows it
        UiToolkitInput state;  // as the last frame left it (no keys, wheel or text)
        bool left = false;
        std::uint16_t synthetic_mod = 0;  // modifiers synthetic input holds (SDL bits)
    };
    std::unordered_map<std::uint32_t, Held> windows_;
};

// Hands a frame's toolkit input to the toolkit, after its platform layer's own frame start (which reads
// the platform's pointer state at that moment, not the events).
void ui_toolkit_input_apply(ImGuiIO& io, const UiToolkitInput& in);

}  // namespace zelto
