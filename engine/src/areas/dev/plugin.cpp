// The plugin area: the plugin directory, whose handlers come with the plugin module, and the query of
// the panel a plugin shows.
#include "core/area_rows.hpp"
#include "areas/dev/dev_handlers.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

std::span<const CommandSpec> plugin_rows() {
    static const CommandSpec kRows[] = {
        {"plugin.ui", "Plugin panel", R"~({id?} → plugin id's open panel (without id: the one opened last) {plugin, command, title, controls, values}, or null)~", plugin_ui_query, false, {.needs_document = false}, 25010},
        {"plugin.directory.list", "Browse plugin directory", R"~({server? (ws://host:port/; default: the one browsed last), query?} → {server, plugins: [{id, name, version, description, author, api, access, commands, widget, bytes, sha256, published, versions, installed, update}]})~", nullptr, false, {}, 25020},
        {"plugin.directory.install", "Install plugin from directory", R"~({id, version? (default: the latest), confirm: true (required: installing runs the plugin's code), server?, sha256? (the one shown)} downloads, checks the SHA-256 and installs or updates it → {installed, name, version, permissions, sha256, path, source, replaced})~", nullptr, false, {}, 25030},
        {"plugin.directory.publish", "Publish plugin to directory", R"~({path (a plugin folder or its zelto-plugin.json) | plugin (an installed plugin's id), server (ws://host:port/?key=…)} → {published: entry, server})~", nullptr, false, {}, 25040},
        {"plugin.directory.unpublish", "Unpublish plugin from directory", R"~({id, version? (default: every version), server (ws://host:port/?key=…)} → {id, removed: [versions]})~", nullptr, false, {}, 25050},
    };
    return kRows;
}

}  // namespace zelto
