// The widget area: inserting, clicking and listing plugin widgets, and the plugin runs that draw them.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "areas/dev/plugin_host.hpp"
#include "areas/dev/plugin_installed.hpp"
#include "areas/dev/plugin_run.hpp"
#include "areas/dev/plugin_transaction.hpp"
#include "areas/dev/widget_build.hpp"
#include "areas/dev/widget_reads.hpp"
#include "areas/dev/widget_render.hpp"
#include "zelto/engine/widget_click.hpp"
#include "core/area_rows.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/post_edit.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/routines/command_steps.hpp"
#include "zelto/engine/routines/widget_keys.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/sandbox.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {

namespace {

// Builds the JSON the plugin gets as its input. A click on `press` in widget 7 with no stored
// state gives `"widget": {"id": 7, "state": {}, "event": {"target": "press"}}`; an insert has the
// same shape with a null `event`, which is how a plugin tells a first drawing from a click.
Json widget_request(const Engine& e, const DocTab& tab, const Manifest& m, NodeId widget,
                    const std::optional<std::string>& target) {
    Json inner = Json::object();
    inner["id"] = static_cast<std::uint64_t>(widget);
    inner["state"] = widget_state(*tab.document, widget);
    if (target) {
        Json event = Json::object();
        event["target"] = *target;
        inner["event"] = std::move(event);
    } else {
        inner["event"] = nullptr;
    }
    Json request = Json::object();
    request["api"] = m.api;
    request["command"] = "widget";
    request["params"] = Json::object();
    // The selection comes as JSON text and is parsed here, so that it nests as a value and not as
    // a quoted string.
    request["selection"] = json_parse(plugin_host_selection(e, tab.id));
    request["widget"] = std::move(inner);
    return request;
}


constexpr std::string_view kInsert = "widget.insert";
constexpr std::string_view kClick = "widget.click";
// A position at least this far out is taken as no position at all.
constexpr double kPositionLimit = 10'000'000;

std::optional<double> fuel_arg(const Json& args) { return cmd_arg_number_opt(args, "fuel"); }

// An unusable position is dropped without an error, and the caller then acts as if the argument
// had been left out. 9,999,999 passes; 10,000,000, -10,000,000 and NaN don't.
std::optional<double> position_arg(const Json& args, std::string_view key) {
    auto v = cmd_arg_number_opt(args, key);
    if (v && std::isfinite(*v) && std::abs(*v) < kPositionLimit) return v;
    return std::nullopt;
}

// The new widget's empty frame at the given top-left, the last layer of the current page.
std::expected<NodeId, CmdError> insert_frame(DocTab& tab, const Manifest& m, double x, double y) {
    Document& doc = doc_mut(tab);
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    Node frame = doc_node_new_owned(*id, FrameKind{}, m.name, 100, 100);
    frame.transform = Affine::translate(x, y);
    // The frame shows nothing of its own until the plugin's render gives it a fill.
    frame.fills_mut().clear();
    // This entry makes the frame a widget for `widget_is`. It also names the owner, which the end
    // of a render checks before it draws.
    frame.plugin_data_mut()[kWidgetKey] = m.id;
    auto inserted = doc_insert_node(doc, std::move(frame), tab.page);
    if (!inserted) return std::unexpected(cmd_error_from_doc(inserted.error()));
    return *id;
}

}  // namespace

// `widget.insert`'s run: the empty frame made first (inside the run's transaction), the plugin's render
// drawn into it, then the frame centred in the view unless a position was given, and selected.
std::expected<PluginSliceJob, CmdError> widget_insert_job(Engine& e, TabId on, const Json& args) {
    // The arguments and the plugin are checked before `insert_frame`, so a refusal for either
    // leaves the document untouched. From there on the frame exists, and a later failure relies on
    // the transaction around the run to take it out.
    const std::optional<double> fuel = fuel_arg(args);
    const std::optional<std::string> plugin_id = cmd_arg_str_opt(args, "plugin");
    if (!plugin_id)
        return std::unexpected(
            CmdError::invalid_params(std::string(kInsert), "`plugin` required (a widget plugin's id; see plugin.list)"));
    auto plugin = widget_plugin_manifest(e, kInsert, *plugin_id);
    if (!plugin) return std::unexpected(std::move(plugin.error()));
    const std::optional<double> x = position_arg(args, "x");
    const std::optional<double> y = position_arg(args, "y");
    const Manifest& m = plugin->manifest;
    DocTab* tab = e.tab_by_id(on);
    if (!tab) return std::unexpected(CmdError::no_document());
    // The centre is copied now and kept for the end of the run, so a view that moves while the
    // plugin works doesn't change where the widget lands.
    const double cx = tab->viewport.cx;
    const double cy = tab->viewport.cy;
    auto made = insert_frame(*tab, m, x.value_or(cx), y.value_or(cy));
    if (!made) return std::unexpected(std::move(made.error()));
    const NodeId widget = *made;
    // The frame has to exist already: the plugin's input carries its id and reads its state from
    // the document. Passing no target makes this a first drawing, for which a plugin that draws
    // nothing is an error.
    auto job = widget_render_job(e, on, *plugin, widget, std::nullopt, fuel);
    if (!job) return job;
    // Wraps the render's own finish step. The capture takes the old function over before the
    // assignment replaces it, and it has to be kept, because it also owns the plugin instance that
    // `job->instance` points to. The plugin's id is copied, since `m` refers to a local of this
    // function.
    job->finish = [drawn = std::move(job->finish), on, widget, x, y, cx, cy, id = m.id](Engine& eng, RunOutput& outcome) -> CmdResult {
        // Drawing comes first because the centring below needs the size the render gave the frame.
        if (CmdResult r = drawn(eng, outcome); !r) return r;
        DocTab* drawn_tab = eng.tab_by_id(on);
        if (!drawn_tab) return std::unexpected(CmdError::no_document());
        // Centring needs both coordinates absent. With the view's centre at (400, 300) and a frame
        // drawn 150 by 100, the top-left becomes (325, 250), rounded to whole units. With one
        // coordinate given, the frame stays where `insert_frame` put it, the other coordinate
        // being the view's centre.
        if (!x && !y) {
            Node* n = doc_node_mut_opt(doc_mut(*drawn_tab), widget);
            if (!n) return std::unexpected(CmdError::no_such_node(widget));
            n->transform = Affine::translate(std::round(cx - n->width / 2), std::round(cy - n->height / 2));
        }
        drawn_tab->selection = {widget};
        return widget_result(eng, on, widget, id, outcome);
    };
    return job;
}

// `widget.click`'s run: the plugin called back with the target, and its widget drawn again.
std::expected<PluginSliceJob, CmdError> widget_click_job(Engine& e, TabId on, const Json& args) {
    const auto refuse = [](std::string text) { return std::unexpected(CmdError::invalid_params(std::string(kClick), std::move(text))); };
    const std::optional<std::uint64_t> id = cmd_arg_node_id_opt(args, "id");
    if (!id) return refuse("`id` required (a widget, or a layer in one)");
    const std::optional<std::string> target = cmd_arg_str_opt(args, "target");
    if (!target) return refuse("`target` required (see widget.list)");
    const DocTab* tab = e.tab_by_id(on);
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    // The id may be that of a layer deep in the widget, so the widget's own frame is looked up
    // first; state, targets and the redraw all belong to the frame.
    const std::optional<NodeId> widget = plugin_widget_root(doc, *id);
    if (!widget) return refuse(fmt::format("{} isn't a widget or inside one", *id));
    // The target is checked against the layers as they are now, so a name that an earlier redraw
    // dropped is refused before the plugin runs, with the present names in the message.
    const std::vector<std::string> targets = widget_targets(doc, *widget);
    if (std::ranges::find(targets, *target) == targets.end())
        return refuse(fmt::format("the widget has no `{}` to click (it has: {})", *target, fmt::join(targets, ", ")));
    const std::string plugin_id = widget_plugin_of(doc, *widget).value_or("");
    const std::optional<double> fuel = fuel_arg(args);
    auto plugin = widget_plugin_manifest(e, kClick, plugin_id);
    if (!plugin) return std::unexpected(std::move(plugin.error()));
    auto job = widget_render_job(e, on, *plugin, *widget, target, fuel);
    if (!job) return job;
    // The answer is put together after the redraw, so its state and targets are the new ones. If
    // the plugin drew nothing, `drawn` still succeeds and the answer describes the widget as it
    // stands.
    job->finish = [drawn = std::move(job->finish), on, w = *widget, plugin_id](Engine& eng, RunOutput& outcome) -> CmdResult {
        if (CmdResult r = drawn(eng, outcome); !r) return r;
        return widget_result(eng, on, w, plugin_id, outcome);
    };
    return job;
}

namespace {

// The job is built inside the callback, not before it, because building it already adds the frame
// to the document and that has to fall within the run.
CmdResult cmd_widget_insert(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const TabId on = ctx.tab->id;
    return plugin_job_run_whole(e, on, [&] { return widget_insert_job(e, on, args); });
}

CmdResult cmd_widget_click(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const TabId on = ctx.tab->id;  // the run may open tabs, which moves this one
    return plugin_job_run_whole(e, on, [&] { return widget_click_job(e, on, args); });
}

// Walks the nodes of the whole document, not just the current page, which is why an entry names
// its page.
CmdResult cmd_widget_list(const CmdCtx& ctx, const Json&) {
    const DocTab* tab = ctx.tab;
    const Document& doc = *tab->document;
    Json widgets = Json::array();
    for (const auto& [id, n] : doc.nodes)
        if (widget_is(*n)) widgets.push_back(widget_list_entry(doc, id));
    Json out = Json::object();
    out["widgets"] = std::move(widgets);
    return out;
}

}  // namespace

// `command` only serves the error messages, so insert and click share this check and each refusal
// still names the command that was called.
std::expected<InstalledPlugin, CmdError> widget_plugin_manifest(const Engine& e, std::string_view command,
                                                                std::string_view plugin) {
    auto found = plugin_installed_checked(e, command, plugin);
    if (!found) return found;
    if (!found->manifest.widget)
        return std::unexpected(
            CmdError::invalid_params(std::string(command), fmt::format("{} doesn't draw a widget", found->manifest.name)));
    return found;
}

// Prepares a run without starting it: the sandbox instance, the input text, and a finish step that
// draws the plugin's result. The input is a snapshot, taken before the plugin runs, whereas the
// finish step looks up the tab and the frame afresh, since the plugin's commands may have changed
// both.
std::expected<PluginSliceJob, CmdError> widget_render_job(Engine& e, TabId on, const InstalledPlugin& plugin,
                                                         NodeId widget, const std::optional<std::string>& target,
                                                         std::optional<double> fuel) {
    const Manifest& m = plugin.manifest;
    auto module = plugin_module_bytes(e, plugin);
    if (!module) return std::unexpected(module.error());
    const DocTab* asked = e.tab_by_id(on);
    if (!asked) return std::unexpected(CmdError::no_document());
    PluginLimits limits;
    limits.max_run_time = plugin_run_time_limit();
    // A missing or non-finite fuel value keeps the default of `PluginLimits`. The time limit
    // applies either way.
    if (fuel && std::isfinite(*fuel)) limits.fuel = plugin_fuel_budget(*fuel);
    auto instance = plugin_sandbox_instantiate(**module, limits);
    if (!instance) return std::unexpected(CmdError::message(fmt::format("{}: {}", m.name, instance.error().display())));
    // Shared so that the finish step can own the instance. `job.instance` is a bare pointer into
    // it and stays valid only as long as that function, or one that wraps it, is alive.
    auto owned = std::make_shared<PluginInstance>(std::move(*instance));
    PluginSliceJob job;
    job.manifest = m;
    job.title = m.name;
    job.input = widget_request(e, *asked, m, widget, target).dump();
    job.instance = owned.get();
    job.finish = [owned, m, on, widget, click = target.has_value()](Engine& eng, RunOutput& outcome) -> CmdResult {
        if (!outcome.widget) {
            // A click may be handled without drawing anew: the widget stays as it was and the
            // command succeeds. An insert without a drawing would leave an empty frame, so it
            // fails.
            if (click) return Json(nullptr);
            return std::unexpected(CmdError::invalid_params("widget.insert", fmt::format("{} drew no widget", m.name)));
        }
        // The plugin's own commands may have closed the tab.
        DocTab* tab = eng.tab_by_id(on);
        if (!tab) return std::unexpected(CmdError::no_document());
        // Held from before the redraw, because the reconcile step after it needs the document as
        // it was.
        const DocPtr before = tab->document;
        Document& doc = doc_mut(*tab);
        const Node* frame = doc_node(doc, widget);
        if (!frame)
            return std::unexpected(
                CmdError::invalid_params(std::string(kWidgetRender), "the widget was removed while its plugin ran"));
        // The owner is an optional, so a layer that has lost its widget entry differs from the id
        // just as one taken over by another plugin does.
        if (widget_plugin_of(doc, widget) != m.id)
            return std::unexpected(
                CmdError::invalid_params(std::string(kWidgetRender), "the layer is no longer this plugin's widget"));
        if (auto drawn = widget_redraw(doc, widget, *outcome.widget, *eng.context().services()); !drawn) return std::unexpected(std::move(drawn.error()));
        engine_doc_reconcile(doc, *before, eng.context());
        return Json(nullptr);
    };
    return job;
}

// Reads state and targets from the document and not from the render, so a render that sent no
// state still reports the stored one. If the tab is gone, the state is an empty object and the
// targets an empty list.
Json widget_result(const Engine& e, TabId on, NodeId widget, std::string_view plugin, const RunOutput& outcome) {
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(widget);
    out["plugin"] = std::string(plugin);
    const DocTab* tab = engine_tab_by_id(e, on);
    out["state"] = tab ? widget_state(*tab->document, widget) : Json::object();
    Json targets = Json::array();
    if (tab)
        for (std::string& t : widget_targets(*tab->document, widget)) targets.push_back(std::move(t));
    out["targets"] = std::move(targets);
    plugin_run_outcome_fields(out, outcome);
    return out;
}

// A separate engine around the given document, with the same plugin list, folder and loaded
// modules as `e`, so that a click finds the plugins that `e` has while the tabs of `e` stay
// untouched.
Engine widget_click_engine(const Engine& e, Document doc) {
    Engine scratch = engine_new_with_document(std::move(doc));
    scratch.change_prefs([&](Prefs& p) { p.plugins = e.prefs().plugins; });
    scratch.set_plugins_dir(e.plugins_dir());
    engine_context(scratch).plugin_modules() = e.context().plugin_modules();
    return scratch;
}

// Runs the ordinary click command on a document that is open in no tab of `e`, and returns the
// changed document with the command's answer. Going through `execute` gives it the same checks as
// a click made in a tab.
std::expected<std::pair<DocPtr, Json>, CmdError> widget_click_in_document(const Engine& e, Document doc, NodeId widget,
                                                                          std::string_view target) {
    Engine scratch = widget_click_engine(e, std::move(doc));
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(widget);
    args["target"] = std::string(target);
    const TabId only = scratch.tabs().front().id;
    auto clicked = scratch.execute(only, "widget.click", args);
    if (!clicked) return std::unexpected(std::move(clicked.error()));
    // Looked up by id after the run, since the plugin's commands may have closed or moved the tab.
    DocTab* tab = scratch.tab_by_id(only);
    if (!tab) return std::unexpected(CmdError::no_document());
    return std::pair<DocPtr, Json>{std::move(tab->document), std::move(*clicked)};
}

// The table is static because the returned span only points at it.
std::span<const CommandSpec> widget_rows() {
    static const CommandSpec kRows[] = {
        {"widget.insert", "Insert widget", R"~({plugin (a widget plugin's id), x?, y? (top-left; default: centred in the view), fuel?} the plugin draws it; one undo step → {id, plugin, state, targets, output, logs, calls, fuel})~", cmd_widget_insert, false, {}, 25060},
        {"widget.click", "Click widget", R"~({id (a widget or a layer in one), target (see widget.list), fuel?} calls the widget's plugin back, which redraws it; one undo step → like widget.insert)~", cmd_widget_click, false, {}, 25070},
        {"widget.list", "List widgets", R"~({} → {widgets: [{id, plugin, name, page, state, targets}]})~", cmd_widget_list, false, {}, 25080},
    };
    return kRows;
}

}  // namespace zelto
