#pragma once
// What the interface reads of the installed plugins and of the panels the engine holds open, and the control checks it puts
// a typed value through before handing it over, so a form and a panel agree with the engine's rules.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct InstalledPlugin;

// The installed plugins in the engine's order (prefs.hpp defines them).
const std::vector<InstalledPlugin>& plugin_installed_list(const Engine& e);

// One open panel, borrowed from the engine until its next command.
struct PluginPanelView {
    const Manifest* plugin = nullptr;
    std::string_view title;  // the panel's own, empty when it has none
    const std::vector<Param>* controls = nullptr;
    const Json* values = nullptr;  // control name → value
};

// The open panels in the order they were shown.
std::vector<PluginPanelView> plugin_panel_views(const Engine& e);

// A control's value when none is given, and a given value checked and converted for the control.
Json plugin_control_default(const Param& control);
[[nodiscard]] std::expected<Json, std::string> plugin_control_coerce(const Param& control, const Json& value);

}  // namespace zelto
