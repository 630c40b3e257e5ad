#pragma once
// A long run's progress as the plugin windows and the player show it: "Running {name}", a bar of how far it
// got and a Cancel button.
#include <cstdint>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto {

// `used` of `budget` done (none done for a budget of 0). Drawn into the current toolkit window, the bar
// `width` wide, the window announced under `area` as a dialog with the run's title; true when Cancel was
// clicked.
bool ui_run_progress(UiContext& ctx, UiId area, std::string_view name, std::uint64_t used, std::uint64_t budget,
                     float width);

}  // namespace zelto
