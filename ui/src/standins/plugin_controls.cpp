// Stand-in: plugin panels and forms come with the plugin interface.
#include "zelto/ui/standins/plugin_controls.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

// Has no value for any plugin or control, so callers must handle the empty result.
std::optional<std::string> plugin_control_value(const UiState&, std::string_view, std::string_view) {
    return std::nullopt;
}

std::optional<UiVec2> plugin_panel_pos(const UiState&, UiContext&, std::string_view) { return std::nullopt; }

// Forwards the new value to the engine as a "plugin.event" command, run through shell_execute
// against the current window's tab.
void plugin_set_control_value(UiState& ui, std::string_view plugin, std::string_view control, const std::string& value) {
    const auto r = shell_execute(ui,
        "plugin.event", Json{{"id", std::string(plugin)}, {"control", std::string(control)}, {"value", value}});
    // Success leaves the status line alone; only a failed command replaces it.
    if (!r) ui.status = StatusLine{cmd_error_fmt(r.error()), std::nullopt};
}

}  // namespace zelto::shell
