#pragma once
// Starting a plugin command from the interface: a command with parameters opens the parameter form,
// any other runs at once, and what a run prints becomes the toast.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
struct InstalledPlugin;
}

namespace zelto::shell {

struct UiState;
struct ParamForm;

inline constexpr std::size_t kPluginToastChars = 200;

const InstalledPlugin* plugin_installed(const UiState& ui, std::string_view id);
// The command with exactly that id, the first one for an empty id; none when there is none.
const PluginCommand* plugin_command_of(const Manifest& plugin, std::string_view command);
// The label without its trailing "…" and "."; put after the plugin's name when it does not hold it.
std::string plugin_form_title(const Manifest& plugin, const PluginCommand& command);
// A form holding each parameter's default, a later parameter of the same name winning.
ParamForm plugin_form_new(std::string plugin, std::string command, const PluginCommand& params);
// The toast of a run's result: a text `output` that is not blank, cut to its first 200 characters.
std::optional<std::string> plugin_output_toast(const Json& result);

// The form for a command with parameters (replacing an open one), else the run begins at once.
void plugin_ui_start_command(WindowFrame wf, std::string_view plugin, std::string_view command);
// Begins a run with `plugin.run`'s params on the document of the frame's window, a
// frame's slice at a time: a short one ends here, a longer one goes on with plugin_ui_run_step in the
// frames of the window showing that document.
void plugin_ui_run(WindowFrame wf, const Json& params);
// The other ways a plugin runs, begun the same way with their commands' params: `plugins.runLast`,
// `plugin.event` (a panel's control), `widget.insert` and `widget.click`; on the tab named, else on the
// document of the frame's window.
void plugin_ui_run_command(WindowFrame wf, std::string_view command, const Json& params, std::optional<TabId> tab = std::nullopt);
// Once a frame: one more slice of the run going on; when it ends its effects are applied in that frame's
// window and its output or failure shown.
void plugin_ui_run_step(WindowFrame wf);
// Ends the run going on, leaving nothing of it in the document.
void plugin_ui_run_cancel(WindowFrame wf);
// Runs the command; its output becomes the toast unless something else already replaced the toast.
std::optional<Json> ui_plugins_run_with_output(WindowFrame wf, std::string_view command, const Json& params);

// Asks for a manifest file and imports the plugin it names; the toast then names the plugin.
void ui_plugins_import(WindowFrame wf);
// The summary line of an installed plugin: version, access and where it came from, joined by " · ".
std::string ui_plugin_installed_summary(const InstalledPlugin& plugin);

}  // namespace zelto::shell
