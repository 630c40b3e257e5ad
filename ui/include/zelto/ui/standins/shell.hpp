#pragma once
// Stand-ins for neighbours of the shell that are built later. Each is named as such, draws a plain
// placeholder where it has a place on screen, and never reports success for work it did not do.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context.hpp"

namespace zelto::shell {

struct UiState;

// Neighbours of the right panel's header, each a line of secondary text at the layout cursor.
void proto_panel_show_stand_in(UiState& ui, UiContext& ctx);
void inspect_tab_stand_in(UiState& ui, UiContext& ctx);
// The pass of the prototype preview: nothing to do yet.
void prototype_pass_stand_in(UiState& ui);
// The engine's network poll: no live sessions yet, so it never takes an event.
bool network_poll_stand_in(UiState& ui);

// The tab bar's height while the tab bar is a stand-in.
inline constexpr float kTabBarHeight = 40;

}  // namespace zelto::shell
