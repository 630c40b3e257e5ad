#include "canvas/draw/cursor.hpp"

#include <SDL.h>
#include <imgui.h>

#include <array>
#include <cstddef>
#include <optional>

#include "canvas/draw/color_cursors.hpp"

namespace zelto::shell {

namespace {

// The toolkit's own cursor for an SDL system cursor, so that its backend keeps what the canvas chose;
// none where it has no such cursor.
std::optional<ImGuiMouseCursor> toolkit_cursor(int system) {
    switch (system) {
    case SDL_SYSTEM_CURSOR_ARROW: return ImGuiMouseCursor_Arrow;
    case SDL_SYSTEM_CURSOR_IBEAM: return ImGuiMouseCursor_TextInput;
    case SDL_SYSTEM_CURSOR_SIZEALL: return ImGuiMouseCursor_ResizeAll;
    case SDL_SYSTEM_CURSOR_SIZENS: return ImGuiMouseCursor_ResizeNS;
    case SDL_SYSTEM_CURSOR_SIZEWE: return ImGuiMouseCursor_ResizeEW;
    case SDL_SYSTEM_CURSOR_SIZENESW: return ImGuiMouseCursor_ResizeNESW;
    case SDL_SYSTEM_CURSOR_SIZENWSE: return ImGuiMouseCursor_ResizeNWSE;
    case SDL_SYSTEM_CURSOR_HAND: return ImGuiMouseCursor_Hand;
    case SDL_SYSTEM_CURSOR_NO: return ImGuiMouseCursor_NotAllowed;
    default: return std::nullopt;
    }
}

}  // namespace

void canvas_cursor_show_system(UiContext&, std::uint64_t code, UiVec2) {
    const int system = canvas_system_cursor(code);
    if (ImGui::GetCurrentContext()) ImGui::SetMouseCursor(toolkit_cursor(system).value_or(ImGuiMouseCursor_Arrow));
    // Set now as well: an idle window draws no next frame in which the toolkit's backend would.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    // Made once each and kept for the life of the program, as the platform expects of a shown cursor.
    if (cursor_code_kind(code) == kCursorKindIcon) {
        static std::array<SDL_Cursor*, 256> coloured{};
        static std::array<bool, 256> tried{};
        const std::uint8_t icon = cursor_code_icon_of(code);
        if (!tried[icon]) {
            tried[icon] = true;
            if (auto img = canvas_color_cursor_image(static_cast<CursorIcon>(icon))) {
                SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img->rgba.data(), img->width, img->height, 32,
                                                                          img->width * 4, SDL_PIXELFORMAT_RGBA32);
                if (surface) {
                    coloured[icon] = SDL_CreateColorCursor(surface, img->hot_x, img->hot_y);
                    SDL_FreeSurface(surface);
                }
            }
        }
        if (coloured[icon]) {
            SDL_SetCursor(coloured[icon]);
            return;
        }
    }
    static std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors{};
    SDL_Cursor*& c = cursors[static_cast<std::size_t>(system)];
    if (!c) c = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(system));
    if (c) SDL_SetCursor(c);
}

}  // namespace zelto::shell
