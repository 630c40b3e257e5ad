#pragma once
// Where a window made at a stored place really stands. The stored place is the outer frame's corner;
// the system's window calls place and report the client area, and a window manager may put either the
// frame or the client at the corner a new window is made with.
#include <optional>

#include "zelto/ui/host/geometry.hpp"

namespace zelto {

struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The client-area corner that puts the frame's corner at `outer`.
UiVec2 window_client_for_outer(UiVec2 outer, const WindowBorders& borders);

// A window made to stand with its frame at `wanted`, its client area now at `client` inside `borders`:
// the client-area corner to move it to, or none when its frame stands there.
std::optional<UiVec2> window_place_fix(UiVec2 wanted, UiVec2 client, const WindowBorders& borders);

}  // namespace zelto
