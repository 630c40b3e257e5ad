// Compiled alone: SDL's window-manager header brings the X11 headers, whose macros break other sources.
#include "dialog_parent.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace zelto {

std::optional<std::uint64_t> sdl_dialog_parent_x11() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return std::nullopt;
    SDL_Window* w = SDL_GetKeyboardFocus();
    if (!w) w = SDL_GetWindowFromID(1);
    if (!w) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return static_cast<std::uint64_t>(info.info.x11.window);
#else
    return std::nullopt;
#endif
}

}  // namespace zelto
