#pragma once
// Stand-ins for neighbours of the shell that are built later. Each is named as such, draws a plain
// placeholder where it has a place on screen, and never reports success for work it did not do.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context.hpp"

namespace zelto::shell {

struct UiState;

// The engine's network poll: no live sessions yet, so it never takes an event.
bool network_poll_stand_in(UiState& ui);

// The tab bar's height while the tab bar is a stand-in.
inline constexpr float kTabBarHeight = 40;

}  // namespace zelto::shell
