/*
 * Carries out a running plugin's requests against the engine. A command passes through three
 * stages: its params are parsed and held against the refusal rules, it runs inside a
 * PluginTransaction, and its outcome is judged again before the transaction is committed or rolled
 * back. The second judgement catches what can't be known beforehand, such as an opened dialog or a
 * change made under read access. Settings and log lines are passed on to the checks module under
 * the plugin's manifest id, which keeps one plugin's settings apart from another's.
 */
#include "areas/dev/plugin_host.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <exception>

#include "areas/dev/plugin_host_checks.hpp"
#include "areas/dev/plugin_transaction.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/reply_text.hpp"

namespace zelto {

namespace {

// Looks in the engine's catalogue first, then among the commands local to this engine. An unknown
// command counts as not editing, so for a read-only plugin the check after the run is what catches
// a change.
bool edits_documents(const Engine& e, std::string_view command) {
    if (const CommandSpec* row = engine_command_lookup(command)) return row->mutates;
    for (const CommandSpec& c : e.local_commands())
        if (c.id == command) return c.mutates;
    return false;
}

}  // namespace

PluginHostReply plugin_host_call(Engine& e, TabId tab, const Manifest& plugin, std::string_view command,
                                 std::string_view args) {
    Json params;
    try {
        params = json_parse(args);
    } catch (const std::exception& ex) {
        return {false, fmt::format("params for `{}` aren't JSON: {}", command, ex.what())};
    }
    if (auto refused = plugin_call_refusal(plugin, command, params, edits_documents(e, command)))
        return {false, std::move(*refused)};
    if (!e.tab_by_id(tab)) return {false, cmd_error_fmt(CmdError::no_document())};

    // Opened after the early refusals, which therefore have nothing to undo. From here on the
    // function must reach roll_back or commit.
    PluginTransaction t(e);
    // The plugin reads text: a command that writes its answer as text needs no value built.
    ReplyTextScope as_text(e, command, params);
    CmdResult result = e.execute(tab, command, params);
    const SharedText text = as_text.handed();
    if (result) {
        // The effect count is compared with the one taken when the transaction began, so effects
        // already waiting aren't blamed on this command. This applies to plugins with write access
        // too.
        if (e.effects().size() > t.effects_before())
            result = std::unexpected(
                CmdError::unavailable(std::string(command), "it opens a dialog or panel, which plugins can't"));
        else if (plugin.permissions.access == PluginAccess::read && !e.tab_by_id(tab))
            result = std::unexpected(CmdError::no_document());
        // Any tab, not just the run's: a command may change a document in another tab.
        else if (plugin.permissions.access == PluginAccess::read && t.changed_documents())
            result = std::unexpected(CmdError::unavailable(
                std::string(command), "it changed the document, and this plugin may only read it"));
    }
    // A command's own failure and a success turned into an error above both end here, so either
    // way its changes are undone before the reply.
    if (!result) {
        t.roll_back();
        return {false, cmd_error_fmt(result.error())};
    }
    t.commit(std::string(command));
    // When the command wrote its answer as text, that text is the reply, and the result's value
    // must not be used in its place.
    if (text) return {true, *text};
    return {true, result->dump()};
}

std::string plugin_host_selection(const Engine& e, TabId tab) {
    Json ids = Json::array();
    if (const DocTab* t = engine_tab_by_id(e, tab))
        for (NodeId id : t->selection) ids.push_back(id);
    return ids.dump();
}

void plugin_host_notify(Engine& e, std::string_view text) { e.notify(std::string(text)); }

void plugin_host_log(const Manifest& plugin, std::string_view text) {
    auto logger = named_logger("zelto_engine::plugins");
    // The level is tested first, so a line that won't be logged isn't escaped for nothing.
    if (logger->should_log(spdlog::level::info)) logger->info("{}", plugin_log_line(plugin.id, text));
}

std::optional<std::string> plugin_host_setting_get(const Engine& e, const Manifest& plugin, std::string_view key) {
    return plugin_setting_get(e.prefs(), plugin.id, key);
}

std::optional<std::string> plugin_host_setting_set(Engine& e, const Manifest& plugin, std::string_view key,
                                                   std::optional<std::string_view> value) {
    // The interface saves the preferences when it sees them change.
    bool changed = false;
    std::optional<std::string> out;
    e.change_prefs([&](Prefs& p) { out = plugin_setting_set(p, plugin.id, key, value, changed); });
    return out;
}

}  // namespace zelto
