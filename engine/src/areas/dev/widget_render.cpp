/*
 * Runs a plugin to draw a widget and puts what it answers into the document. The caller gets the
 * plugin from widget_plugin_manifest and passes it to widget_render, which sends the widget's
 * state and click target as JSON to a sandboxed run, then redraws the frame and reconciles the
 * document. widget_result reads the active tab, so it belongs after the render.
 * widget_click_in_document takes the same subject from outside: it executes the click command on a
 * scratch engine and hands back the changed document.
 */
#include "areas/dev/widget_render.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "areas/dev/plugin_host.hpp"
#include "areas/dev/plugin_installed.hpp"
#include "areas/dev/plugin_run.hpp"
#include "areas/dev/widget_build.hpp"
#include "areas/dev/widget_reads.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/sandbox.hpp"

namespace zelto {

namespace {

constexpr std::string_view kRender = "widget.render";

// Dereferences the active tab unchecked, so the caller makes sure there is one. The event is null
// for a plain drawing and {"target": name} for a click, which is how the plugin tells the two
// apart.
Json widget_request(const Engine& e, const Manifest& m, NodeId widget, const std::optional<std::string>& target) {
    const DocTab* tab = e.active_tab();
    Json inner = Json::object();
    inner["id"] = static_cast<std::uint64_t>(widget);
    inner["state"] = widget_state(*tab->document, widget);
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
    // The host gives the selection as text; parsing it nests it as JSON instead of a quoted
    // string.
    request["selection"] = json_parse(plugin_host_selection(e));
    request["widget"] = std::move(inner);
    return request;
}

}  // namespace

// A failed lookup is returned as it came; `command` serves the lookup and the error text.
std::expected<InstalledPlugin, CmdError> widget_plugin_manifest(const Engine& e, std::string_view command,
                                                                std::string_view plugin) {
    auto found = plugin_installed_checked(e, command, plugin);
    if (!found) return found;
    if (!found->manifest.widget)
        return std::unexpected(
            CmdError::invalid_params(std::string(command), fmt::format("{} doesn't draw a widget", found->manifest.name)));
    return found;
}

std::expected<RunOutput, CmdError> widget_render(Engine& e, const InstalledPlugin& plugin, NodeId widget,
                                                 const std::optional<std::string>& target, std::optional<double> fuel) {
    const Manifest& m = plugin.manifest;
    auto module = plugin_module_bytes(e, plugin);
    if (!module) return std::unexpected(module.error());
    // Has to come before widget_request, which relies on an active tab.
    if (!e.active_tab()) return std::unexpected(CmdError::no_document());
    const std::string input = widget_request(e, m, widget, target).dump();
    PluginLimits limits;
    // Without a fuel value, or with NaN or an infinity, the default of PluginLimits stays.
    if (fuel && std::isfinite(*fuel)) limits.fuel = plugin_fuel_budget(*fuel);
    auto instance = plugin_sandbox_instantiate(**module, limits);
    if (!instance) return std::unexpected(CmdError::message(fmt::format("{}: {}", m.name, instance.error().display())));
    auto outcome = plugin_run_in_sandbox(e, m, m.name, *instance, input);
    if (!outcome) return std::unexpected(std::move(outcome.error().error));
    if (!outcome->widget) {
        // A click may do its work through commands alone, so no drawing is a success here and the
        // widget isn't redrawn. Without a target the run counts as an insertion, which needs a
        // drawing.
        if (target) return std::move(*outcome);
        return std::unexpected(CmdError::invalid_params("widget.insert", fmt::format("{} drew no widget", m.name)));
    }

    // The plugin's own commands may have closed or switched the tab.
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    // Taken after the run, so edits the plugin's commands made to this tab are already in it, and
    // before the redraw, so the reconcile below has the earlier state to compare with.
    const DocPtr before = tab->document;
    Document& doc = doc_mut(*tab);
    const Node* frame = doc_node(doc, widget);
    if (!frame)
        return std::unexpected(CmdError::invalid_params(std::string(kRender), "the widget was removed while its plugin ran"));
    // In a switched tab the same id may name a different layer. An empty optional also differs
    // from m.id, so a layer that is no widget is refused too.
    if (widget_plugin_of(doc, widget) != m.id)
        return std::unexpected(CmdError::invalid_params(std::string(kRender), "the layer is no longer this plugin's widget"));
    if (auto drawn = widget_redraw(doc, widget, *outcome->widget); !drawn) return std::unexpected(std::move(drawn.error()));
    engine_doc_reconcile(doc, *before, *e.context);
    return std::move(*outcome);
}

// Without an active tab the state is {} and the targets are [], so both keys are present either
// way.
Json widget_result(const Engine& e, NodeId widget, std::string_view plugin, const RunOutput& outcome) {
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(widget);
    out["plugin"] = std::string(plugin);
    const DocTab* tab = e.active_tab();
    out["state"] = tab ? widget_state(*tab->document, widget) : Json::object();
    Json targets = Json::array();
    if (tab)
        for (std::string& t : widget_targets(*tab->document, widget)) targets.push_back(std::move(t));
    out["targets"] = std::move(targets);
    plugin_run_outcome_fields(out, outcome);
    return out;
}

std::expected<std::pair<DocPtr, Json>, CmdError> widget_click_in_document(const Engine& e, Document doc, NodeId widget,
                                                                          std::string_view target) {
    Engine scratch = engine_new_with_document(std::move(doc));
    // The scratch engine finds and runs plugins through its own settings, folder and modules, so
    // it's given those of `e` before the command runs.
    scratch.prefs->plugins = e.prefs->plugins;
    scratch.plugins_dir = e.plugins_dir;
    scratch.context->plugin_modules = e.context->plugin_modules;
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(widget);
    args["target"] = std::string(target);
    auto clicked = scratch.execute("widget.click", args);
    if (!clicked) return std::unexpected(std::move(clicked.error()));
    // The click can run plugin commands, so the tab is looked up again instead of taken for
    // granted.
    DocTab* tab = scratch.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    return std::pair<DocPtr, Json>{std::move(tab->document), std::move(*clicked)};
}

}  // namespace zelto
