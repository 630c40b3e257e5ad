#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

ToolState::ToolState(const ToolState&) = default;
ToolState::ToolState(ToolState&&) noexcept = default;
ToolState& ToolState::operator=(const ToolState&) = default;
ToolState& ToolState::operator=(ToolState&&) noexcept = default;
ToolState::~ToolState() = default;

}  // namespace zelto
