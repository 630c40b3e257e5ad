#pragma once
// Running one command of an installed plugin in the sandbox, with the engine as its host: the run
// input, its title, one undo step for all it did, and its result.
#include <cstdint>
#include <expected>
#include <functional>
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

// A run to go as one undo step, whole or a slice at a time: its plugin (for the errors' texts), the undo
// step's title, its input and instance (owned by what the job's ends hold), and its ends.
struct PluginSliceJob {
    Manifest manifest;
    std::string title;
    std::string input;
    PluginInstance* instance = nullptr;
    // Inside the run's transaction once it went well: its result, or an error that undoes it all.
    std::function<CmdResult(Engine&, RunOutput&)> finish;
    // After a failed run was undone (not after a cancel).
    std::function<void(Engine&, const PluginRunFailure&)> failed;
};
// Made inside the run's transaction, so what it does first (a widget's frame) is undone with the run.
using PluginJobMaker = std::function<std::expected<PluginSliceJob, CmdError>()>;

// The job run whole at once on the tab; "no document" when no open tab has the id.
[[nodiscard]] CmdResult plugin_job_run_whole(Engine& e, TabId tab, const PluginJobMaker& make);
// The job begun as the run going on a slice at a time (plugin_run_slices.hpp).
[[nodiscard]] CmdResult plugin_job_begin(Engine& e, TabId tab, const PluginJobMaker& make, std::uint64_t fuel);
// `plugin.event`'s run on the tab: its panel out of the list until the run ends.
[[nodiscard]] std::expected<PluginSliceJob, CmdError> plugin_event_job(Engine& e, TabId tab, const Json& args);

// `plugin.run`'s work, also for `plugins.runLast`: its parameter errors name "plugin.run".
[[nodiscard]] CmdResult plugin_run_command(Engine& e, TabId tab, std::string_view plugin,
                                           std::optional<std::string> command,
                                           const Json& params, std::optional<double> fuel);

}  // namespace zelto
