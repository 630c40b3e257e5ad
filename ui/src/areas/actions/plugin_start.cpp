/*
 * Starts plugin commands for a window and turns what they give back into a parameter form, a toast
 * or an error line. A command that declares parameters opens a form first; one without them begins
 * its run at once. A run that isn't over when it begins is moved on by the step call, and both
 * ways end in the same helper. That helper is given the status line from before the run, so that a
 * plugin's output never covers a message set meanwhile. Importing a manifest and summing up an
 * installed plugin stand beside this path.
 */
#include "zelto/ui/actions/plugin_start.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/plugin_panel_reads.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/file_choice.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/plugin_form.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

// Null when no installed plugin has this id. The pointer leads into the engine's list, so it
// shouldn't be kept across calls that may change that list.
const InstalledPlugin* plugin_installed(const UiState& ui, std::string_view id) {
    const auto& list = plugin_installed_list(ui.engine);
    const auto it = std::ranges::find_if(list, [&](const InstalledPlugin& p) { return p.manifest.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// An empty `command` means the plugin's first one. Null means either an id the plugin doesn't have
// or a plugin without commands.
const PluginCommand* plugin_command_of(const Manifest& plugin, std::string_view command) {
    if (command.empty()) return plugin.commands.empty() ? nullptr : &plugin.commands.front();
    const auto it = std::ranges::find_if(plugin.commands, [&](const PluginCommand& c) { return c.id == command; });
    return it == plugin.commands.end() ? nullptr : &*it;
}

std::string plugin_form_title(const Manifest& plugin, const PluginCommand& command) {
    std::string_view label = command.label;
    // One ending goes per pass: "Resize..." takes three passes to become "Resize". White space
    // left before the dots is trimmed only after the loop.
    for (;;) {
        if (label.ends_with(kEllipsis)) label.remove_suffix(kEllipsis.size());
        else if (label.ends_with('.')) label.remove_suffix(1);
        else break;
    }
    const std::string text(utf8_trim_white_space(label));
    // For a plugin named "Grid", "Make Grid..." becomes "Make Grid", while "Add rows..." becomes
    // "Grid: Add rows". The match is case-sensitive.
    if (text.find(plugin.name) != std::string::npos) return text;
    return plugin.name + ": " + text;
}

ParamForm plugin_form_new(std::string plugin, std::string command, const PluginCommand& params) {
    ParamForm form{std::move(plugin), std::move(command), Json::object()};
    for (const Param& p : params.params) form.values[p.name] = plugin_control_default(p);
    return form;
}

// None for a result that isn't an object, has no string under "output", or holds only white space
// there.
std::optional<std::string> plugin_output_toast(const Json& result) {
    if (!result.is_object()) return std::nullopt;
    const auto it = result.find("output");
    if (it == result.end() || !it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    if (utf8_trim_white_space(text).empty()) return std::nullopt;
    // The limit counts characters, so it is turned into a byte offset first; a plain byte cut
    // could split a character.
    return text.substr(0, utf8_offset(text, kPluginToastChars));
}

void plugin_ui_start_command(WindowFrame wf, std::string_view plugin, std::string_view command) {
    UiState& ui = wf.app;
    const InstalledPlugin* found = plugin_installed(ui, plugin);
    const PluginCommand* c = found ? plugin_command_of(found->manifest, command) : nullptr;
    if (c && !c->params.empty()) {
        // The form keeps the id of the command found, so an empty `command` is settled here. A
        // form already open is replaced.
        ui.plugin_form = std::make_unique<ParamForm>(plugin_form_new(std::string(plugin), c->id, *c));
        return;
    }
    // An unknown plugin or command comes here too, with its id as given, and a refusal is reported
    // like that of any other run.
    plugin_ui_run(wf, Json{{"id", std::string(plugin)}, {"command", std::string(command)}});
}

namespace {

void plugin_ui_run_ended(WindowFrame wf, const std::optional<StatusLine>& before, CmdResult result,
                         std::string_view command = "plugin.run") {
    UiState& ui = wf.app;
    shell_apply_effects(wf);
    if (!result) {
        shell_report_error(ui, command, result.error());
        return;
    }
    // Effects were applied above and may have set a status of their own; the output is shown only
    // when the line is still the one from before.
    if (ui.status == before)
        if (auto toast = plugin_output_toast(*result)) set_status(ui, std::move(*toast));
}

}  // namespace

void plugin_ui_run(WindowFrame wf, const Json& params) { plugin_ui_run_command(wf, "plugin.run", params); }

void plugin_ui_run_command(WindowFrame wf, std::string_view command, const Json& params, std::optional<TabId> tab) {
    UiState& ui = wf.app;
    // Copied before the run begins, since beginning it can already change the status.
    const std::optional<StatusLine> before = ui.status;
    CmdResult result = plugin_run_begin_command(ui.engine, tab.value_or(wf.tab_id()), command, params);
    // Still running: nothing is reported yet, and `plugin_ui_run_step` brings the end.
    if (plugin_run_progress(ui.engine)) return;
    plugin_ui_run_ended(wf, before, std::move(result), command);
}

// Moves the run on by one slice; nothing is shown until a slice returns the result. The status is
// copied anew at each step, so only a change during the last slice holds back the output.
void plugin_ui_run_step(WindowFrame wf) {
    const std::optional<StatusLine> before = wf.app.status;
    if (std::optional<CmdResult> ended = plugin_run_advance(wf.app.engine)) plugin_ui_run_ended(wf, before, std::move(*ended));
}

void plugin_ui_run_cancel(WindowFrame wf) {
    if (plugin_run_cancel(wf.app.engine)) shell_apply_effects(wf);
}

// None when the command failed, which has been reported by then, or when it still waits for a
// server.
std::optional<Json> ui_plugins_run_with_output(WindowFrame wf, std::string_view command, const Json& params) {
    UiState& ui = wf.app;
    const std::optional<StatusLine> before = ui.status;
    std::optional<Json> result = shell_run_command(wf, command, params);
    if (result && ui.status == before)
        if (auto toast = plugin_output_toast(*result)) set_status(ui, std::move(*toast));
    return result;
}

namespace {

void import_from(WindowFrame wf, const std::filesystem::path& path) {
    UiState& ui = wf.app;
    const std::string bytes = path.string();
    // A file name may hold bytes that aren't UTF-8, which JSON text can't carry. Decoding and
    // encoding again gives valid text; a path that is valid already goes through unchanged.
    const std::string text = utf8_valid(bytes) ? bytes : utf8_encode(utf8_decode(bytes));
    const std::optional<Json> result = shell_run_command(wf, "plugin.import", Json{{"path", text}});
    // The window says why too, whole: its toast is gone in seconds and may be cut.
    std::string& refused = wf.win.plugins_window.import_refused;
    // Cleared on each import, so an older refusal doesn't stand beside a later success.
    refused.clear();
    if (!result) {
        if (wf.win.plugins_window.plugins_open && ui.status) refused = ui.status->text;
        return;
    }
    // A result that isn't an object gets the end iterator, so the message falls back to general
    // words instead of a name.
    const auto name = result->is_object() ? result->find("name") : result->end();
    const std::string shown = name != result->end() && name->is_string() ? name->get<std::string>()
                                                                          : std::string(ui_tr_text("the plugin"));
    set_status(ui, ui_tr_fmt("Imported {name}", {{"name", shown}}));
}

}  // namespace

void ui_plugins_import(WindowFrame wf) {
    FileChoice choice{FileChoice::Kind::open, std::string(ui_tr_text("Import plugin from manifest")), {}, {"json"},
                      std::nullopt};
    shell_choose_file(wf, std::move(choice), import_from);
}

std::string ui_plugin_installed_summary(const InstalledPlugin& plugin) {
    std::string out;
    // The separator goes in only once something is there, so a plugin without a version doesn't
    // start with a dot.
    const auto part = [&](std::string_view text) {
        if (!out.empty()) out += " \u00b7 ";
        out += text;
    };
    if (!plugin.manifest.version.empty()) part(plugin.manifest.version);
    part(plugin.manifest.permissions.access == PluginAccess::write ? ui_tr_text("can edit the document")
                                                                   : ui_tr_text("reads the document"));
    // The source wins over the path. With version "1.2", write access and neither of the two, the
    // whole line reads "1.2 · can edit the document · this session only".
    if (plugin.source) part(ui_tr_fmt("from {server}", {{"server", *plugin.source}}));
    else if (!plugin.path) part(ui_tr_text("this session only"));
    else part(ui_tr_fmt("development: {path}", {{"path", *plugin.path}}));
    return out;
}

}  // namespace zelto::shell
