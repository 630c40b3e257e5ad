/*
 * Defines ToolState's moves and destructor here, each with its default behaviour.
 */
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

ToolState::ToolState(ToolState&&) noexcept = default;
ToolState& ToolState::operator=(ToolState&&) noexcept = default;
ToolState::~ToolState() = default;

}  // namespace zelto
