#pragma once
// The game controllers SDL knows, read for the prototype player.
#include <functional>
#include <vector>

#include "zelto/app/host_services.hpp"

namespace zelto {

// A reader of every attached controller's buttons and triggers; none while SDL's game-controller
// subsystem is not running. Each controller stays open from the first reading that finds it until it
// goes: opening one puts its triggers back at rest, so one opened for every reading never shows a
// held trigger.
std::function<std::vector<PadReading>()> sdl_game_controllers();

}  // namespace zelto
