/*
 * Runs plugin commands, panel events and widget jobs in the sandbox, inside a transaction that
 * becomes one undo step or is rolled back. A run is first prepared (manifest, command, parameters,
 * module, instance), then executed either whole or in slices, then finished, which settles its
 * panel and builds the answer. Host calls come back through one host object, which follows the
 * current tab and counts what the run uses. The sliced run sits in the engine's panel state from
 * its start until it ends or is cancelled, and another sliced run is refused meanwhile.
 */
#include "areas/dev/plugin_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <variant>

#include "areas/dev/dev_handlers.hpp"
#include "areas/dev/plugin_host.hpp"
#include "areas/dev/plugin_installed.hpp"
#include "areas/dev/plugin_panels.hpp"
#include "areas/dev/plugin_transaction.hpp"
#include "areas/dev/widget_render.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/manifest.hpp"
#include "zelto/plugin/params.hpp"
#include "zelto/plugin/sandbox.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {

namespace {

constexpr std::string_view kRun = "plugin.run";

}  // namespace

// The sandbox's view of the host: each request goes to the engine's own operation. Outside the unnamed
// namespace: a sliced run holds one.
class EnginePluginHost final : public PluginHost {
public:
    // The manifest is held by reference, so it must outlive the host. The layers are counted here
    // as the baseline that over_budget compares with.
    EnginePluginHost(Engine& e, TabId tab, const Manifest& plugin)
        : e_(e), tab_(tab), plugin_(plugin), nodes_before_(layers_now()) {}
    PluginCallReply call(std::string_view command, std::string_view args) override {
        // Read before the call, since the call itself may change the current tab and
        // engine_tab_after_step needs the earlier one to compare with.
        const std::optional<TabId> before = engine_current_tab_id(e_);
        PluginHostReply r = plugin_host_call(e_, tab_, plugin_, command, args);
        // The later calls follow a tab the call opened or switched to, as a batch's steps do.
        tab_ = engine_tab_after_step(e_, tab_, before);
        // Counts both directions, a refused call included: a 10-byte command with 90 bytes of
        // arguments and a 400-byte reply adds 500. It must come before the reply's text is moved
        // out below.
        call_bytes_ += command.size() + args.size() + r.text.size();
        return {r.ok ? 0 : 1, std::move(r.text)};
    }
    // Between host calls: a run that keeps duplicating would otherwise hold the engine until memory
    // runs out. Its changes are rolled back with the run.
    std::optional<std::string> over_budget() override {
        const PluginLimits limits;
        // Reaching the limit exactly is still allowed. The shift turns bytes into whole MiB for
        // the message, so 67108864 would read as 64.
        if (call_bytes_ > limits.max_call_bytes)
            return fmt::format("the run passed more than {} MiB through its calls", limits.max_call_bytes >> 20);
        const std::size_t now = layers_now();
        // The first test guards the unsigned subtraction: a run that went from 10 layers to 8
        // would otherwise seem to have added a huge number.
        if (now > nodes_before_ && now - nodes_before_ > limits.max_added_nodes)
            return fmt::format("the run added more than {} layers", limits.max_added_nodes);
        return std::nullopt;
    }
    std::string selection() override { return plugin_host_selection(e_, tab_); }
    TabId tab() const { return tab_; }
    void notify(std::string_view text) override { plugin_host_notify(e_, text); }
    void log(std::string_view text) override { plugin_host_log(plugin_, text); }
    std::optional<std::string> setting_get(std::string_view key) override {
        return plugin_host_setting_get(e_, plugin_, key);
    }
    std::optional<std::string> setting_set(std::string_view key, std::optional<std::string_view> value) override {
        return plugin_host_setting_set(e_, plugin_, key, value);
    }

private:
    // Sums the nodes over all open tabs, not just the run's own, so layers a run adds in another
    // document count too. Tabs without a document are passed over.
    std::size_t layers_now() const {
        std::size_t n = 0;
        for (const DocTab& t : e_.tabs())
            if (t.document) n += t.document->nodes.size();
        return n;
    }

    // Must stay declared before the layer count, because members are initialised in this order and
    // layers_now reads the engine through it.
    Engine& e_;
    TabId tab_;  // the document the run was started on, or the one its calls moved to
    const Manifest& plugin_;
    std::size_t nodes_before_ = 0;
    std::uint64_t call_bytes_ = 0;
};

namespace {

// The command's tab; without one an id no tab has, so the run answers "no document" after checking its arguments.
TabId plugin_run_tab(const CmdCtx& ctx) { return ctx.tab ? ctx.tab->id : 0; }

CmdError run_error(std::string text) { return CmdError::invalid_params(std::string(kRun), std::move(text)); }

// Takes one full stop or one three-byte ellipsis off the end per pass, so mixed endings go as
// well: `Export...` becomes `Export`, and a label of nothing but dots becomes empty.
std::string without_trailing_dots(std::string label) {
    constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
    for (;;) {
        if (label.ends_with('.')) label.pop_back();
        else if (label.ends_with(kEllipsis)) label.resize(label.size() - kEllipsis.size());
        else return label;
    }
}

// The flag records whether the plugin itself reported the failure, as opposed to a trap or a
// limit. A panel event's failure handler uses it to decide whether the panel stays open.
PluginRunFailure plugin_run_failure(const Manifest& manifest, const SandboxError& error) {
    return PluginRunFailure{CmdError::message(fmt::format("{}: {}", manifest.name, error.display())),
                            error.kind == SandboxErrorKind::Failed};
}

// The document a plugin receives as its input; an event adds `event` and `values` to it
// afterwards. The parameters should already be resolved, since they are passed on as they are.
Json run_input(const Engine& e, TabId tab, const Manifest& manifest, std::string_view command, const Json& params) {
    Json input = Json::object();
    input["api"] = manifest.api;
    input["command"] = std::string(command);
    input["params"] = params;
    // The host gives the selection as JSON text; parsing it makes it a nested value instead of a
    // quoted string.
    input["selection"] = json_parse(plugin_host_selection(e, tab));
    return input;
}

}  // namespace

PluginPanels& plugin_panels(Engine& e) { return *engine_context(e).plugin_panels(); }
const PluginPanels& plugin_panels(const Engine& e) { return *engine_context(e).plugin_panels(); }

// A plugin with a single command is titled by its name alone. With two or more, a plugin `Tools`
// running `Export...` gives `Tools: Export`.
std::string plugin_run_title(const Manifest& manifest, const PluginCommand& command) {
    if (manifest.commands.size() < 2) return manifest.name;
    return fmt::format("{}: {}", manifest.name, without_trailing_dots(command.label));
}

void plugin_run_outcome_fields(Json& out, const RunOutput& outcome) {
    // A plugin may write any text as its output. Text that parses becomes a JSON value, so `42` is
    // answered as a number, and text that does not, such as `done`, is kept as a string.
    try {
        out["output"] = json_parse(outcome.output);
    } catch (const std::exception&) {
        out["output"] = outcome.output;
    }
    Json logs = Json::array();
    for (const std::string& line : outcome.logs) logs.push_back(line);
    out["logs"] = std::move(logs);
    out["calls"] = outcome.calls;
    out["fuel"] = outcome.fuel;
}

Json plugin_run_result(const Engine& e, std::string_view plugin, std::string_view command, const RunOutput& outcome) {
    Json out = Json::object();
    out["plugin"] = std::string(plugin);
    out["command"] = std::string(command);
    plugin_run_outcome_fields(out, outcome);
    // Read from the engine's list and not from the outcome, so the panel must have been added,
    // replaced or dropped before this is called.
    out["panel"] = plugin_panel_json_of(e, plugin);
    return out;
}

std::expected<RunOutput, PluginRunFailure> plugin_run_in_sandbox(Engine& e, TabId tab, const Manifest& manifest,
                                                                const std::string& title, PluginInstance& instance,
                                                                std::string_view input) {
    // The preparation does not check the tab, so an id that fits no tab, such as the 0 of
    // plugin_run_tab, is answered here before a transaction is opened.
    if (!e.tab_by_id(tab)) return std::unexpected(PluginRunFailure{CmdError::no_document(), false});
    EnginePluginHost host(e, tab, manifest);
    // A view of the caller's text and not a copy, so the input must stay alive until the run
    // returns.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    auto run = plugin_run_transaction(e, title, [&] { return plugin_sandbox_run(instance, bytes, host); });
    if (!run) return std::unexpected(plugin_run_failure(manifest, run.error()));
    return std::move(*run);
}

// A run's plugin, command and instance, checked and made, before anything of it runs.
struct PluginPreparedRun {
    // A copy of its own, because the checked plugin it comes from is local to plugin_run_prepare.
    Manifest manifest;
    std::string command;
    Json params;
    std::string title;
    std::string input;
    // Held by pointer, so moving the prepared run does not change the address of the instance.
    std::unique_ptr<PluginInstance> instance;
};

namespace {

// Resolves everything a run needs in an order where the earlier refusals leave no trace: an
// unknown plugin or command, bad parameters or a missing module all return before the last-run
// record is written. A module that fails to instantiate returns after it, so that run can be
// repeated.
std::expected<PluginPreparedRun, CmdError> plugin_run_prepare(Engine& e, TabId tab, std::string_view plugin_id,
                                                              std::optional<std::string> command_id, const Json& params,
                                                              std::optional<double> fuel) {
    auto checked_plugin = plugin_installed_checked(e, kRun, plugin_id);
    if (!checked_plugin) return std::unexpected(std::move(checked_plugin.error()));
    const InstalledPlugin& plugin = *checked_plugin;
    const Manifest& m = plugin.manifest;

    const std::string wanted = command_id.value_or("");
    const PluginCommand* command = nullptr;
    for (const PluginCommand& c : m.commands)
        if (wanted.empty() || c.id == wanted) {
            command = &c;
            break;
        }
    // Also reached when the manifest lists no commands at all.
    if (!command) return std::unexpected(run_error(fmt::format("{} has no command `{}`", m.name, wanted)));
    auto checked = plugin_resolve_params(*command, params);
    if (!checked) return std::unexpected(run_error(std::move(checked.error())));

    auto module = plugin_module_bytes(e, plugin);
    if (!module) return std::unexpected(module.error());
    PluginLimits limits;
    limits.max_run_time = plugin_run_time_limit();
    // Without a requested amount the default fuel of PluginLimits stands.
    if (fuel) limits.fuel = plugin_fuel_budget(*fuel);
    std::string input = run_input(e, tab, m, command->id, *checked).dump();
    // Before the module is even instantiated, so the command can be repeated after a failure.
    engine_context(e).plugin_last_run() = EngineContext::PluginLastRun{m.id, command->id, *checked};
    std::string title = plugin_run_title(m, *command);

    auto instance = plugin_sandbox_instantiate(**module, limits);
    if (!instance) return std::unexpected(CmdError::message(fmt::format("{}: {}", m.name, instance.error().display())));
    return PluginPreparedRun{m, command->id, std::move(*checked), std::move(title), std::move(input),
                             std::make_unique<PluginInstance>(std::move(*instance))};
}

// The end of a run that went well: a shown panel keeps the run's instance, otherwise the instance goes with it.
Json plugin_run_finish(Engine& e, PluginPreparedRun& run, RunOutput& outcome) {
    // The exchange takes the panel out of the outcome and leaves `untouched` behind. The instance
    // is moved out too, so a prepared run can be finished once and not run again.
    plugin_panel_after_run(e, std::exchange(outcome.panel, PanelUntouched{}), std::move(*run.instance), run.manifest,
                           run.command, run.title, run.params);
    return plugin_run_result(e, run.manifest.id, run.command, outcome);
}

// `plugin.run`'s arguments: {id, command?, params?, fuel?}.
std::expected<PluginPreparedRun, CmdError> plugin_run_prepare_args(Engine& e, TabId tab, const Json& args) {
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    if (!id) return std::unexpected(run_error("`id` required (see plugin.list)"));
    // Missing parameters become null, and plugin_resolve_params decides what the command makes of
    // that.
    const Json params = args.is_object() && args.contains("params") ? args.at("params") : Json(nullptr);
    // Copied in only when finite: resetting the argument's own optional made g++'s full optimisation see an unset value.
    std::optional<double> fuel;
    // NaN and the infinities count as no request at all, so they never reach plugin_fuel_budget.
    if (const std::optional<double> asked = cmd_arg_number_opt(args, "fuel"); asked && std::isfinite(*asked)) fuel = *asked;
    return plugin_run_prepare(e, tab, *id, cmd_arg_str_opt(args, "command"), params, fuel);
}

// The whole run at once.
CmdResult plugin_run_prepared(Engine& e, TabId tab, std::expected<PluginPreparedRun, CmdError> run) {
    // The preparation's error passes straight through, which lets callers hand over its result
    // unchecked.
    if (!run) return std::unexpected(std::move(run.error()));
    auto outcome = plugin_run_in_sandbox(e, tab, run->manifest, run->title, *run->instance, run->input);
    if (!outcome) return std::unexpected(std::move(outcome.error().error));
    return plugin_run_finish(e, *run, *outcome);
}

}  // namespace

CmdResult plugin_run_command(Engine& e, TabId tab, std::string_view plugin_id, std::optional<std::string> command_id,
                             const Json& params, std::optional<double> fuel) {
    return plugin_run_prepared(e, tab, plugin_run_prepare(e, tab, plugin_id, std::move(command_id), params, fuel));
}

// The run going on a slice at a time: its job, the execution, the host the engine is to it, and the
// transaction that holds what it has done so far. The execution goes before the job that owns its instance.
struct PluginSlicedRun {
    // Must stay the first member: the host refers to this job's manifest and the execution uses
    // its instance, and members are destroyed in reverse order.
    PluginSliceJob job;
    std::unique_ptr<EnginePluginHost> host;  // knows the document the run is on, whatever is current
    std::optional<PluginTransaction> transaction;
    std::optional<PluginRunning> run;
    ~PluginSlicedRun() {
        // Only a run still open when the engine goes gets here: its tabs are going too.
        if (transaction) transaction->abandon();
    }
};

namespace {

// The job made inside a new transaction and its run begun; a failure is undone and answered.
std::expected<std::shared_ptr<PluginSlicedRun>, CmdError> plugin_job_start(Engine& e, TabId tab, const PluginJobMaker& make) {
    auto sliced = std::make_shared<PluginSlicedRun>();
    // Opened before the job is made, so whatever making it changes in the document is undone by
    // the same rollback.
    sliced->transaction.emplace(e);
    auto job = make();
    if (!job) {
        sliced->transaction->roll_back();
        return std::unexpected(std::move(job.error()));
    }
    // The job moves to its lasting place before the input view, the execution and the host are
    // made from it; moving it later would leave the host's manifest reference behind.
    sliced->job = std::move(*job);
    PluginSliceJob& j = sliced->job;
    // Checked once the arguments were: a job made without its document ends as a failed run does.
    if (!engine_tab_index(e, tab)) {
        // The rollback comes before the failure handler, so the handler sees the document as it
        // was before the run. The handler is optional, and plugin.run's job sets none.
        sliced->transaction->roll_back();
        const PluginRunFailure failure{CmdError::no_document(), false};
        if (j.failed) j.failed(e, failure);
        return std::unexpected(failure.error);
    }
    // Points into the stored job's input, which lives as long as the sliced run does.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(j.input.data()), j.input.size());
    auto run = plugin_sandbox_start(*j.instance, bytes);
    if (!run) {
        sliced->transaction->roll_back();
        const PluginRunFailure failure = plugin_run_failure(j.manifest, run.error());
        if (j.failed) j.failed(e, failure);
        return std::unexpected(failure.error);
    }
    sliced->run.emplace(std::move(*run));
    // Made after the job, so layers that making the job added are part of the baseline and do not
    // count against the plugin.
    sliced->host = std::make_unique<EnginePluginHost>(e, tab, j.manifest);
    return sliced;
}

// How a run that ended ends: kept as one undo step with its job's end, or undone.
CmdResult plugin_job_end(Engine& e, PluginSlicedRun& r, std::expected<RunOutput, SandboxError> ended) {
    if (!ended) {
        r.transaction->roll_back();
        const PluginRunFailure failure = plugin_run_failure(r.job.manifest, ended.error());
        if (r.job.failed) r.job.failed(e, failure);
        return std::unexpected(failure.error);
    }
    // The job's end runs while the transaction is still open, so document changes it makes join
    // the same undo step, and an error from it undoes the plugin's changes as well.
    CmdResult result = r.job.finish(e, *ended);
    if (!result) {
        r.transaction->roll_back();
        return result;
    }
    r.transaction->commit(r.job.title);
    return result;
}

// `plugin.run`'s run as a job: its prepared run kept by the job's end, which shows its panel.
PluginSliceJob plugin_run_job(PluginPreparedRun prepared) {
    // A prepared run holds a unique pointer and can't be copied. Sharing it lets the job's end
    // capture it, which also keeps the instance behind the job's raw pointer alive.
    auto p = std::make_shared<PluginPreparedRun>(std::move(prepared));
    PluginSliceJob job;
    job.manifest = p->manifest;
    job.title = p->title;
    job.input = p->input;
    job.instance = p->instance.get();
    job.finish = [p](Engine& e, RunOutput& outcome) -> CmdResult { return plugin_run_finish(e, *p, outcome); };
    return job;
}

}  // namespace

// Runs a job to its end in one call. It never enters the `running` slot, so plugin_run_progress
// and plugin_run_cancel do not see it.
CmdResult plugin_job_run_whole(Engine& e, TabId tab, const PluginJobMaker& make) {
    auto started = plugin_job_start(e, tab, make);
    if (!started) return std::unexpected(std::move(started.error()));
    PluginSlicedRun& r = **started;
    // No step of its own: the run's budget and time limit are the only bounds.
    auto ended = plugin_sandbox_step(*r.run, std::numeric_limits<std::uint64_t>::max(), *r.host);
    // An empty answer means the slice was used up before the run ended. With the largest possible
    // slice that is reported as running out of fuel.
    if (!ended) ended = std::unexpected(SandboxError::out_of_fuel());
    return plugin_job_end(e, r, std::move(*ended));
}

// Starts a job and gives it its first slice at once. A short run is answered with its final result
// right here; a longer one answers `running` and goes on through plugin_run_advance.
CmdResult plugin_job_begin(Engine& e, TabId tab, const PluginJobMaker& make, std::uint64_t fuel) {
    if (plugin_panels(e).running) return std::unexpected(CmdError::unavailable(std::string(kRun), "a plugin is running"));
    auto started = plugin_job_start(e, tab, make);
    if (!started) return std::unexpected(std::move(started.error()));
    // Stored before the first slice, because plugin_run_advance finds the run through this slot
    // and clears it when the run ends.
    plugin_panels(e).running = std::move(*started);
    if (auto ended = plugin_run_advance(e, fuel)) return std::move(*ended);
    return Json{{"running", true}};
}

CmdResult plugin_run_begin(Engine& e, TabId tab, const Json& args, std::uint64_t fuel) {
    // Checked before the preparation, although plugin_job_begin checks again: preparing writes the
    // last-run record, which a refused start must leave alone.
    if (plugin_panels(e).running) return std::unexpected(CmdError::unavailable(std::string(kRun), "a plugin is running"));
    if (!engine_tab_index(e, tab)) return std::unexpected(CmdError::no_document());
    // Checked and made before the transaction, as the whole run does.
    auto prepared = plugin_run_prepare_args(e, tab, args);
    if (!prepared) return std::unexpected(std::move(prepared.error()));
    // Shared so that the lambda below can be copied. That lambda moves the job out, so it can
    // deliver it one time.
    auto job = std::make_shared<PluginSliceJob>(plugin_run_job(std::move(*prepared)));
    return plugin_job_begin(e, tab, [job]() -> std::expected<PluginSliceJob, CmdError> { return std::move(*job); }, fuel);
}

std::optional<PluginRunProgress> plugin_run_progress(const Engine& e) {
    const std::shared_ptr<PluginSlicedRun>& r = plugin_panels(e).running;
    if (!r) return std::nullopt;
    // The tab comes from the host and not from the start of the run, since the run's calls may
    // have moved it to another document.
    return PluginRunProgress{r->job.title, r->host->tab(), r->run->fuel_used(), r->run->fuel_budget()};
}

std::optional<CmdResult> plugin_run_advance(Engine& e, std::uint64_t fuel) {
    // A copy of the shared pointer, which keeps the run alive after the slot is cleared below.
    std::shared_ptr<PluginSlicedRun> r = plugin_panels(e).running;
    if (!r) return std::nullopt;
    if (!engine_tab_index(e, r->host->tab())) {
        // Its document went: what it did there can't stand.
        plugin_panels(e).running.reset();
        r->transaction->roll_back();
        return CmdResult(std::unexpected(CmdError::no_document()));
    }
    // No value means the slice was spent with the run still going; it stays in the slot for the
    // next call.
    auto ended = plugin_sandbox_step(*r->run, fuel, *r->host);
    if (!ended) return std::nullopt;
    // Cleared before the job's end runs, so by then the engine no longer counts a plugin as
    // running.
    plugin_panels(e).running.reset();
    return plugin_job_end(e, *r, std::move(*ended));
}

bool plugin_run_cancel(Engine& e) {
    // Emptying the slot first means no run is registered during the rollback. The failure handler
    // is not called, so a panel taken out for an event is dropped together with its job.
    std::shared_ptr<PluginSlicedRun> r = std::exchange(plugin_panels(e).running, nullptr);
    if (!r) return false;
    r->transaction->roll_back();
    return true;
}

namespace {

// `plugins.runLast`'s arguments for `plugin.run`: the last run's plugin, command and parameters.
std::expected<Json, CmdError> run_last_args(const Engine& e) {
    // The record holds the resolved parameters, not the ones first given, and they are resolved
    // again when the run is prepared.
    const auto& last = engine_context(e).plugin_last_run();
    if (!last) return std::unexpected(CmdError::unavailable("plugins.runLast", "no plugin has run yet"));
    return Json{{"id", last->plugin}, {"command", last->command}, {"params", last->params.get()}};
}

}  // namespace

// The sliced counterpart of the commands that start a plugin: each known name is mapped to its
// job, and other names are refused.
CmdResult plugin_run_begin_command(Engine& e, TabId tab, std::string_view command, const Json& args, std::uint64_t fuel) {
    if (command == kRun) return plugin_run_begin(e, tab, args, fuel);
    if (command == "plugins.runLast") {
        auto last = run_last_args(e);
        if (!last) return std::unexpected(std::move(last.error()));
        return plugin_run_begin(e, tab, *last, fuel);
    }
    if (command == "plugin.event") {
        if (plugin_panels(e).running) return std::unexpected(CmdError::unavailable(std::string(kRun), "a plugin is running"));
        // The maker captures the arguments by reference, which holds because it is called before
        // plugin_job_begin returns.
        return plugin_job_begin(e, tab, [&] { return plugin_event_job(e, tab, args); }, fuel);
    }
    if (command == "widget.insert" || command == "widget.click") {
        if (plugin_panels(e).running) return std::unexpected(CmdError::unavailable(std::string(kRun), "a plugin is running"));
        const bool insert = command == "widget.insert";
        return plugin_job_begin(
            e, tab, [&] { return insert ? widget_insert_job(e, tab, args) : widget_click_job(e, tab, args); }, fuel);
    }
    return std::unexpected(CmdError::invalid_params(std::string(command), "not a plugin run"));
}

CmdResult cmd_plugin_run(const CmdCtx& ctx, const Json& args) {
    // The arguments are checked before the tab, so a bad argument is reported even when no
    // document is open.
    const TabId tab = plugin_run_tab(ctx);
    return plugin_run_prepared(ctx.engine, tab, plugin_run_prepare_args(ctx.engine, tab, args));
}

CmdResult cmd_plugins_run_last(const CmdCtx& ctx, const Json&) {
    const auto& last = engine_context(ctx.engine).plugin_last_run();
    if (!last) return std::unexpected(CmdError::unavailable("plugins.runLast", "no plugin has run yet"));
    // Copies: the run replaces the record it was started from.
    const std::string plugin = last->plugin;
    const std::string command = last->command;
    const Json params = last->params.get();
    // The record has no fuel amount, so a repeated run gets the default budget even if the first
    // one asked for another.
    return plugin_run_command(ctx.engine, plugin_run_tab(ctx), plugin, command, params, std::nullopt);
}

// Checks the event, takes the panel out of the list and builds a job on the panel's own instance.
// All refusals come before the panel is taken, so a refused event leaves the list as it was.
std::expected<PluginSliceJob, CmdError> plugin_event_job(Engine& e, TabId tab, const Json& args) {
    constexpr std::string_view kEvent = "plugin.event";
    const auto refuse = [&](std::string text) { return std::unexpected(CmdError::invalid_params(std::string(kEvent), std::move(text))); };
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    if (!id) return refuse("`id` required (the plugin whose panel is open)");
    const std::optional<std::string> control_name = cmd_arg_str_opt(args, "control");
    if (!control_name) return refuse("`control` required (a control's name)");
    PluginPanels& panels = plugin_panels(e);
    const std::size_t at = plugin_panel_index(panels, *id);
    // The list's size stands for `not found`, so this must come before the list is indexed.
    if (at == panels.open.size()) return refuse(fmt::format("`{}` has no panel open", *id));
    const std::vector<Param>& controls = panels.open[at].panel.controls;
    // Controls without a name are passed over, so an empty `control` argument can't match one of
    // them.
    const auto control = std::ranges::find_if(controls, [&](const Param& c) { return !c.name.empty() && c.name == *control_name; });
    // A note is answered as if it did not exist, because it takes no events.
    if (control == controls.end() || control->type == ParamKind::note)
        return refuse(fmt::format("the panel has no control `{}`", *control_name));
    // A button has no value: its event carries null, a given `value` is ignored, and the panel's
    // stored values stay unchanged.
    const bool button = control->type == ParamKind::button;
    Json value = nullptr;
    if (!button) {
        const Json given = args.is_object() && args.contains("value") ? args.at("value") : Json(nullptr);
        auto coerced = plugin_param_coerce(*control, given);
        if (!coerced) return refuse(std::move(coerced.error()));
        value = std::move(*coerced);
    }

    // Out of the list while its instance runs; it goes back to its place unless the run ends it.
    auto panel = std::make_shared<PluginOpenPanel>(std::move(panels.open[at]));
    panels.open.erase(panels.open.begin() + static_cast<std::ptrdiff_t>(at));
    const auto put_back = [at, panel](Engine& eng) {
        PluginPanels& now = plugin_panels(eng);
        // The list may be shorter by now. A panel taken from position 2 goes to position 1, the
        // end, when one other is left.
        now.open.insert(now.open.begin() + static_cast<std::ptrdiff_t>(std::min(at, now.open.size())), std::move(*panel));
    };
    // Stored before the input is built, so `values` and `event.value` agree in what the plugin
    // reads. If the plugin reports a failure, the panel goes back with this new value.
    if (!button) panel->values[*control_name] = value;
    Json input = run_input(e, tab, panel->plugin, panel->command, panel->params);
    Json event = Json::object();
    event["control"] = *control_name;
    event["value"] = std::move(value);
    input["event"] = std::move(event);
    input["values"] = panel->values;

    PluginSliceJob job;
    // Copies, because put_back moves the panel's content away while the job's title is still
    // needed for the commit.
    job.manifest = panel->plugin;
    job.title = panel->title;
    job.input = input.dump();
    // Points into the shared panel, which the two handlers below keep alive by capturing it.
    job.instance = &panel->instance;
    // The plugin's own failure keeps the panel; a trap, a limit, a cancel or no document ends it.
    job.failed = [put_back](Engine& eng, const PluginRunFailure& failure) {
        if (failure.plugin_reported) put_back(eng);
    };
    job.finish = [panel, put_back, plugin = *id](Engine& eng, RunOutput& outcome) -> CmdResult {
        // Copied first, because put_back leaves the panel moved from.
        const std::string command = panel->command;
        if (Panel* shown = std::get_if<Panel>(&outcome.panel)) {
            // The present values are passed along with the new controls, so they can carry over.
            // This has to happen before the new panel is moved into place.
            panel->values = plugin_panel_values(shown->controls, panel->values);
            panel->panel = std::move(*shown);
        }
        // An untouched panel goes back as it is and a shown one with its new content; a closed one
        // is left out and goes with the job.
        if (!std::holds_alternative<PanelClosed>(outcome.panel)) put_back(eng);
        return plugin_run_result(eng, plugin, command, outcome);
    };
    return job;
}

CmdResult cmd_plugin_event(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const TabId tab = plugin_run_tab(ctx);
    // Runs the event in one call through the same job as the sliced path, so both treat the panel
    // alike.
    return plugin_job_run_whole(e, tab, [&] { return plugin_event_job(e, tab, args); });
}

CmdResult cmd_plugin_close(const CmdCtx& ctx, const Json& args) {
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    if (!id) return std::unexpected(CmdError::invalid_params("plugin.close", "`id` required"));
    Json out = Json::object();
    // Closing a plugin that has no open panel answers false and is not an error.
    out["closed"] = plugin_panel_close(ctx.engine, *id);
    return out;
}

}  // namespace zelto
