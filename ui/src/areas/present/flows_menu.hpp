#pragma once
// The body of the present window's Flows popup: one checked row per flow that restarts the player at
// it, with the flow's description under it.
#include <span>
#include <string_view>

#include "zelto/document/prototype.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto::shell {

void proto_present_flows_menu(UiContext& ctx, std::span<const Flow> flows, PresentState& player, double now);
void proto_present_flow_note(UiContext& ctx, std::string_view text, UiColor colour);

}  // namespace zelto::shell
