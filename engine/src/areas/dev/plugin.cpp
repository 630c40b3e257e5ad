// The plugin area: installed plugins, the commands that run them, the plugin directory, and the
// query of the panel a plugin shows.
#include "core/area_rows.hpp"
#include "areas/dev/dev_handlers.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// Two tables bind each command id to its title, its help text and the handler that carries it out.
// Both functions hand out a view of a table built once on first call, so callers read the rows
// without copying or owning them. The handlers are defined elsewhere, and a row here is what ties
// an id to one of them.
std::span<const CommandSpec> plugin_rows() {
    // Every row sets needs_document to false by name, which leaves the other members of that group
    // at their defaults. The help texts are raw strings closed only by a parenthesis, tilde and
    // quote together, so parentheses inside them need no escaping.
    static const CommandSpec kRows[] = {
        {"plugin.list", "List plugins", R"~({} → {plugins: [{id, name, version, main, permissions, commands, path, loaded}], last})~", cmd_plugin_list, false, {.needs_document = false}, 25002},
        {"plugin.import", "Import plugin from manifest…", R"~({path (zelto-plugin.json or its folder) | manifest (object or JSON text), wasm (base64)} replaces a plugin with the same id)~", cmd_plugin_import, false, {.needs_document = false}, 25004},
        {"plugin.remove", "Remove plugin", R"~({id})~", cmd_plugin_remove, false, {.needs_document = false}, 25006},
        {"plugin.run", "Run plugin", R"~({id, command? (default: the first), params? (the command's parameters), fuel? (lower instruction budget)} one undo step → {output, logs, calls, fuel, panel})~", cmd_plugin_run, false, {.needs_document = false}, 25008},
        {"plugin.ui", "Plugin panel", R"~({id?} → plugin id's open panel (without id: the one opened last) {plugin, command, title, controls, values}, or null)~", plugin_ui_query, false, {.needs_document = false}, 25010},
        {"plugin.event", "Use plugin panel control", R"~({id, control, value? (a field's new value)} presses a button or sets a field in the plugin's open panel; the plugin is called back as one undo step → like plugin.run)~", cmd_plugin_event, false, {.needs_document = false}, 25012},
        {"plugin.close", "Close plugin panel", R"~({id} → {closed})~", cmd_plugin_close, false, {.needs_document = false}, 25014},
        {"plugin.directory.list", "Browse plugin directory", R"~({server? (ws://host:port/; default: the one browsed last), query?} → {server, plugins: [{id, name, version, description, author, api, access, commands, widget, bytes, sha256, published, versions, installed, update}]})~", cmd_plugin_directory_list, false, {.needs_document = false}, 25020},
        {"plugin.directory.install", "Install plugin from directory", R"~({id, version? (default: the latest), confirm: true (required: installing runs the plugin's code), server?, sha256? (the one shown)} downloads, checks the SHA-256 and installs or updates it → {installed, name, version, permissions, sha256, path, source, replaced})~", cmd_plugin_directory_install, false, {.needs_document = false}, 25030},
        {"plugin.directory.publish", "Publish plugin to directory", R"~({path (a plugin folder or its zelto-plugin.json) | plugin (an installed plugin's id), server (ws://host:port/?key=…)} → {published: entry, server})~", cmd_plugin_directory_publish, false, {.needs_document = false}, 25040},
        {"plugin.directory.unpublish", "Unpublish plugin from directory", R"~({id, version? (default: every version), server (ws://host:port/?key=…)} → {id, removed: [versions]})~", cmd_plugin_directory_unpublish, false, {.needs_document = false}, 25050},
    };
    // The span doesn't own the rows. It stays valid after the return because the array is static;
    // a plain local array would leave it dangling.
    return kRows;
}

std::span<const CommandSpec> plugins_rows() {
    // The numbers 25016 and 25018 fall between plugin.close at 25014 and plugin.directory.list at
    // 25020 in the other table, and no number occurs in both. When adding a row, look at the two
    // tables together.
    static const CommandSpec kRows[] = {
        {"plugins.runLast", "Run last plugin", R"~({})~", cmd_plugins_run_last, false, {.needs_document = false}, 25016},
        {"plugins.manage", "Manage plugins…", R"~({}  opens the plugins window; returns the list like `plugin.list`)~", cmd_plugins_manage, false, {.needs_document = false}, 25018},
    };
    return kRows;
}

}  // namespace zelto
