#pragma once
// The installed plugins the engine keeps in its preferences, and the routines every plugin command
// shares: finding one, describing it, installing it and reading its module.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

using PluginModuleBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The installed plugin with exactly this id; the error names the caller's command.
[[nodiscard]] std::expected<const InstalledPlugin*, CmdError> plugin_find_installed(
    const std::vector<InstalledPlugin>& installed, std::string_view command, std::string_view id);
// A copy of the installed plugin whose manifest passed the manifest checks again (preferences are a
// file anyone may edit); both errors name the caller's command.
[[nodiscard]] std::expected<InstalledPlugin, CmdError> plugin_installed_checked(const Engine& e, std::string_view command,
                                                                              std::string_view id);
// Its manifest's fields, then `path`, `source` and `loaded`.
Json plugin_describe(const Engine& e, const InstalledPlugin& plugin);
// Installs or replaces (keeping the place in the list) a plugin; a plugin with a path drops the bytes,
// one without keeps them in memory. True when one with the same id was installed.
bool plugin_install(Engine& e, InstalledPlugin plugin, std::vector<std::uint8_t> module);
// The engine's preferences and its plugins folder (none: plugins live for this run only), for the
// plugin files that need no more of the engine; the preferences change through engine_change_prefs.
const Prefs& plugin_prefs(const Engine& e);
const std::optional<std::filesystem::path>& plugin_folder(const Engine& e);
// The module's bytes: shared from memory, or read again from beside the manifest.
[[nodiscard]] std::expected<PluginModuleBytes, CmdError> plugin_module_bytes(const Engine& e,
                                                                            const InstalledPlugin& plugin);

}  // namespace zelto
