#pragma once
// Stand-ins for neighbours of the pointer tools that are not built yet. Each says so: editing text
// only records the edited layer and caret under one "Edit text" gesture, the vector edit mode passes
// every event on and refuses to start, and component checks allow everything.
#include <cstddef>
#include <span>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

// Stand-in: starts editing a text layer: records it with the caret on the tab and opens the
// "Edit text" gesture (a layer the press has just made is inside that gesture, so ending an empty
// one leaves nothing).
[[nodiscard]] CmdStatus tool_text_edit_begin(Engine& e, NodeId layer, std::size_t caret, bool created);
// Stand-in: moves the caret of the edited text (extending the selection from the anchor).
[[nodiscard]] CmdStatus tool_text_edit_set_caret(Engine& e, std::size_t caret, bool extend);
// Stand-in: ends editing: a created layer whose text is still empty is dropped with its gesture,
// otherwise the gesture ends as one step.
[[nodiscard]] CmdStatus tool_text_edit_end(Engine& e);

// Stand-in for the vector edit mode's pointer handling: never takes the event (false).
[[nodiscard]] std::expected<bool, CmdError> tool_vec_pointer_standin(Engine& e, const PointerEvent& ev);
// Stand-in for entering the vector edit mode: not available.
[[nodiscard]] CmdStatus tool_vec_edit_begin_standin(Engine& e, std::span<const NodeId> ids);
// Stand-in for the vector edit mode's Escape: leaves the session.
[[nodiscard]] CmdStatus tool_vec_edit_escape_standin(Engine& e);
// Stand-in for following a peer in a live session: nothing is followed (false).
bool tool_follow_stop_standin(Engine& e);

}  // namespace zelto
