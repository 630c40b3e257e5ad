#pragma once
// The plugin windows drawn each frame: the parameter form and a window per open plugin panel, and what
// the colour picker asks of them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The plugins window while open, then the form, then the panels in the engine's order; the actions of
// the panel windows are applied after the last one is drawn.
void show_plugin_windows(WindowFrame wf, UiContext& ctx);
// The plugins window alone: its tabs, the installed plugins, removing and importing.
void show_plugins_window_body(WindowFrame wf, UiContext& ctx, const Tokens& tokens);

// Where panel `index` starts: from the top right of a screen whose right edge is `right`, three a row.
UiVec2 plugin_panel_window_pos(std::size_t index, float right);

// The control's text value in the plugin's open form, else in its open panel.
std::optional<std::string> plugin_control_value(const UiState& ui, std::string_view plugin, std::string_view control);
// The top left of the plugin's form or panel window as last drawn.
std::optional<UiVec2> plugin_panel_pos(const UiState& ui, UiContext& ctx, std::string_view plugin);
// A colour picked for a control: stored in the plugin's form, else sent to its panel as `plugin.event`.
void plugin_set_control_value(WindowFrame wf, std::string_view plugin, std::string_view control, const std::string& value);

}  // namespace zelto::shell
