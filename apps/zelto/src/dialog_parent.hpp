#pragma once
// The native window a file chooser stands over.
#include <cstdint>
#include <optional>

namespace zelto {

// The X11 id of the SDL window with the keyboard, else of the main one; none off X11 or with no window.
std::optional<std::uint64_t> sdl_dialog_parent_x11();

}  // namespace zelto
