#pragma once
// Stand-ins for neighbours of the pointer tools that are not built yet. Each says so: the vector
// edit mode passes every event on and refuses to start, and following a peer stops nothing.
#include <cstddef>
#include <span>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

// Stand-in for the vector edit mode's pointer handling: never takes the event (false).
[[nodiscard]] std::expected<bool, CmdError> tool_vec_pointer_standin(Engine& e, const PointerEvent& ev);
// Stand-in for entering the vector edit mode: not available.
[[nodiscard]] CmdStatus tool_vec_edit_begin_standin(Engine& e, std::span<const NodeId> ids);
// Stand-in for following a peer in a live session: nothing is followed (false).
bool tool_follow_stop_standin(Engine& e);

}  // namespace zelto
