#pragma once
// Which panel a plugin shows, and the guard that keeps plugins from writing the layer data the
// program keeps for widgets.
#include <cstdint>
#include <span>
#include <string>

#include "zelto/base/json.hpp"

namespace zelto {

class Engine;

// One open plugin panel: the plugin that opened it and its JSON form {plugin, command, title,
// controls, values}.
struct OpenPluginPanel {
    std::string plugin;
    Json json;
};

// Stand-in for the plugin module's list of open panels, in opening order: no plugin host is part
// of this build, so no panel is ever open.
std::span<const OpenPluginPanel> plugin_open_panels_standin(const Engine& e);

// The panel of the plugin `id` names (its first), or the one opened last without `id`; null when
// there is none. Never fails.
Json plugin_ui_query_panels(std::span<const OpenPluginPanel> panels, const Json& args);

inline constexpr std::uint32_t kWidgetDataGuardDepth = 64;

// True when the value writes widget layer data: a "pluginData" object with a key of at least 12
// bytes beginning with "zelto.widget", anywhere in it. A non-empty array or object nested 64 levels
// down counts as writing it (refused), since it is not looked into.
bool plugin_params_touch_widget_data(const Json& value, std::uint32_t depth);

}  // namespace zelto
