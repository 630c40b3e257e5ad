#pragma once
// Running a widget's plugin and drawing what it answers: the plugin looked up for a widget command,
// the run that rebuilds the widget and the commands' result.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/widget_click.hpp"

namespace zelto {

struct RunOutput;
struct PluginSliceJob;

// The installed plugin, its manifest checked again, refused when it draws no widget; errors name
// `command`.
[[nodiscard]] std::expected<InstalledPlugin, CmdError> widget_plugin_manifest(const Engine& e, std::string_view command,
                                                                            std::string_view plugin);

// The run of the plugin for the widget of the tab (`target` set for a click), whose end rebuilds the
// widget from its render: a click without a render leaves the widget as it is; an insertion fails.
[[nodiscard]] std::expected<PluginSliceJob, CmdError> widget_render_job(Engine& e, TabId tab,
                                                                      const InstalledPlugin& plugin, NodeId widget,
                                                                      const std::optional<std::string>& target,
                                                                      std::optional<double> fuel);
// `widget.insert`'s and `widget.click`'s runs with their arguments.
[[nodiscard]] std::expected<PluginSliceJob, CmdError> widget_insert_job(Engine& e, TabId tab, const Json& args);
[[nodiscard]] std::expected<PluginSliceJob, CmdError> widget_click_job(Engine& e, TabId tab, const Json& args);

// {id, plugin, state, targets, output, logs, calls, fuel} from the tab's document.
Json widget_result(const Engine& e, TabId tab, NodeId widget, std::string_view plugin, const RunOutput& outcome);

}  // namespace zelto
