#pragma once
// Running one command of an installed plugin in the sandbox, with the engine as its host: the run
// input, its title, one undo step for all it did, and its result.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

// The sandbox's (zelto/plugin/sandbox.hpp); only this area's sources see them whole.
struct RunOutput;
class PluginInstance;

// The undo step's label: the plugin's name, with ": " and the command's label (without trailing
// "…" and ".") when the plugin offers more than one command.
std::string plugin_run_title(const Manifest& manifest, const PluginCommand& command);

// The run's `output` (parsed when the whole text is JSON, else the text itself), `logs`, `calls` and
// `fuel`, written into `out`.
void plugin_run_outcome_fields(Json& out, const RunOutput& outcome);
// `output` is the output parsed when the whole text is JSON, else the text itself; `panel` the
// plugin's open panel or null.
Json plugin_run_result(const Engine& e, std::string_view plugin, std::string_view command, const RunOutput& outcome);

struct PluginRunFailure {
    CmdError error;
    bool plugin_reported = false;  // the plugin failed on its own terms (a status it returned)
};

// One sandbox run on the tab inside one transaction; without that tab open nothing runs.
[[nodiscard]] std::expected<RunOutput, PluginRunFailure> plugin_run_in_sandbox(Engine& e, TabId tab,
                                                                              const Manifest& manifest,
                                                                              const std::string& title,
                                                                              PluginInstance& instance,
                                                                              std::string_view input);

// `plugin.run`'s work, also for `plugins.runLast`: its parameter errors name "plugin.run".
[[nodiscard]] CmdResult plugin_run_command(Engine& e, TabId tab, std::string_view plugin,
                                           std::optional<std::string> command,
                                           const Json& params, std::optional<double> fuel);

}  // namespace zelto
