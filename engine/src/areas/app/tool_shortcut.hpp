#pragma once
// The keyboard shortcut the toolbar shows for a tool, read from the action table so the tooltip
// agrees with the keys that choose the tool.
#include <span>
#include <string>

#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace zelto {

// The shortcut text in the table's notation (the alternative binding first); empty when the tool
// has no action in the table, its action has no shortcut, or the id is no tool.
std::string tool_shortcut_of_tool(ToolKind tool);
std::string tool_shortcut_of_tool(std::span<const AppAction> actions, ToolKind tool);

}  // namespace zelto
