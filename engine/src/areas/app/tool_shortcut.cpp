#include "areas/app/tool_shortcut.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace zelto {

std::string tool_shortcut_of_tool(ToolKind tool) { return tool_shortcut_of_tool(engine_app_actions(), tool); }

std::string tool_shortcut_of_tool(std::span<const AppAction> actions, ToolKind tool) {
    if (tool >= kTools.size()) return {};
    // The alternative bindings are the ones used off macOS; the first of them wins when present.
    return std::string(engine_action_shortcut_in(actions, kTools[tool].action, true).value_or(""));
}

}  // namespace zelto
