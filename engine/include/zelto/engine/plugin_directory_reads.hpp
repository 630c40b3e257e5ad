#pragma once
// What the interface reads of the plugin directory browsed last: the listing the engine keeps from the
// last successful `plugin.directory.list`, and the version of an installed plugin to offer Install or
// Update against.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/plugin_directory_codec.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Replaced whole by every successful listing and never saved.
struct PluginDirListing {
    std::string server;  // without its query, so never with a key
    std::vector<DirectoryEntry> entries;  // in the server's order
};

// None before the first successful listing of this run.
const PluginDirListing* plugin_dir_listing(const Engine& e);
// The server browsed last, kept in the preferences across restarts; none before the first listing.
std::optional<std::string> plugin_dir_server_browsed_last(const Engine& e);
// The version of the first installed plugin with exactly this id.
std::optional<std::string> plugin_installed_version(const Engine& e, std::string_view id);

}  // namespace zelto
