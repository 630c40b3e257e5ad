#pragma once
// Stand-ins for neighbours of the shell that are built later. Each is named as such, draws a plain
// placeholder where it has a place on screen, and never reports success for work it did not do.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context.hpp"

namespace zelto::shell {

struct UiState;

// Neighbours of the right panel's header, each a line of secondary text at the layout cursor (the
// people strip draws nothing: there is no live session to show).
void live_people_strip_stand_in(UiState& ui, UiContext& ctx, UiRect rect);
// The Share popup's section of controls (start sharing, join codes, host, joined).
void live_share_section_stand_in(UiState& ui, UiContext& ctx);

// The pass of live collaboration: nothing to do yet.
void live_pass_stand_in(UiState& ui);
// The engine's network poll: no live sessions yet, so it never takes an event.
bool network_poll_stand_in(UiState& ui);

// The tab bar's height while the tab bar is a stand-in.
inline constexpr float kTabBarHeight = 40;

}  // namespace zelto::shell
