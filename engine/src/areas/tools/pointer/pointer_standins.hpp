#pragma once
// Stand-ins for neighbours of the pointer tools that are not built yet. Each says so: following a
// peer stops nothing.
#include <cstddef>
#include <span>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

// Stand-in for following a peer in a live session: nothing is followed (false).
bool tool_follow_stop_standin(Engine& e);

}  // namespace zelto
