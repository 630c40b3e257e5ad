#pragma once
// The platform side of the host context: SDL events become the window's input events, and the frame's
// text-input area goes back to SDL.
#include <cstdint>
#include <string>

#include "zelto/ui/context.hpp"

union SDL_Event;
struct SDL_Window;

namespace zelto {

// The engine's name of a key: "A", "7", "/", "Enter", "ArrowUp", "F5"; empty for keys without one.
std::string ui_sdl_key_name(std::int32_t keycode);
// The name of the key at that place on a US layout; empty when unknown.
std::string ui_sdl_physical_name(int scancode);
// Modifiers from SDL's modifier bits (Command is Ctrl on this platform).
UiMods ui_sdl_mods(std::uint16_t mod);
// Routes one SDL event to the window it names; `scale` is the window's physical pixels per point.
// Returns true when the event was input of a window.
bool ui_push_sdl_event(UiContext& ctx, const SDL_Event& event, float scale = 1);
// Reads the window's state from SDL: maximized, fullscreen, input focus, its size in points and scale.
void ui_sdl_window_state(UiContext& ctx, SDL_Window* window);
// Hands the window's text-input caret of this frame to SDL (SDL_SetTextInputRect).
void ui_sdl_apply_output(UiContext& ctx, std::uint32_t window);

}  // namespace zelto
