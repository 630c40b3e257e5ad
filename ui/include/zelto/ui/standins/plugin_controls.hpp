#pragma once
// Stand-ins for what the colour popup asks of plugin panels and forms, until the plugin interface
// exists: no control has a value or a window position, and handing a value over runs `plugin.event`,
// which fails through the status line while the engine has no such command.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context.hpp"

namespace zelto::shell {

struct UiState;

// The control's text value in the plugin's open form or panel; none here.
std::optional<std::string> plugin_control_value(const UiState& ui, std::string_view plugin, std::string_view control);
// The stored screen position of the plugin's form or panel window; none here.
std::optional<UiVec2> plugin_panel_pos(const UiState& ui, UiContext& ctx, std::string_view plugin);
// Hands a value to the plugin: `plugin.event` with its id, the control and the value.
void plugin_set_control_value(UiState& ui, std::string_view plugin, std::string_view control, const std::string& value);

}  // namespace zelto::shell
