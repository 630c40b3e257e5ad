#pragma once
// The rows of the presentation's Options popup: size options, responsive or fixed size, device frame,
// hotspot hints and restart.
#include <optional>

#include "zelto/document/prototype.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {

// The responsive mode chosen (for the host to write to the page), or none.
std::optional<bool> present_options_menu(PresentState& s, UiContext& ctx, const std::optional<DevicePreset>& device,
                                         bool responsive, double now);

}  // namespace zelto::shell
