#pragma once
// Stand-ins for neighbours of the shell that are built later. Each is named as such, draws a plain
// placeholder where it has a place on screen, and never reports success for work it did not do.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context.hpp"

namespace zelto::shell {

// The tab bar's height while the tab bar is a stand-in.
inline constexpr float kTabBarHeight = 40;

}  // namespace zelto::shell
