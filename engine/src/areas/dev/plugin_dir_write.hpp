#pragma once
// Writing a plugin installed from a directory into the plugins folder, and packing a plugin folder
// for publishing. Both keep to the size caps before they read anything.
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "zelto/document/plugin_manifest.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/plugin/bundle.hpp"

namespace zelto {

// Renames one folder; the install's folder swap goes through it, so a test can make it fail.
using PluginDirRename = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                                           std::error_code& ec)>;

// The folder name of an installed plugin: the first 32 hex digits of the SHA-256 of its id.
std::string plugin_dir_folder_name(std::string_view id);

// Writes the package into `plugins`/<name> through a staging folder; `manifest.main` becomes
// "module.wasm". An earlier install is moved aside before the new one takes its place and comes back
// when that fails, so a failed update leaves the old version in place. The written manifest's path,
// or "couldn't write it to {plugins}: {why}".
[[nodiscard]] std::expected<std::filesystem::path, std::string> plugin_dir_write_folder(
    const std::filesystem::path& plugins, Manifest& manifest, const PluginPackage& package,
    const PluginDirRename& rename = {});

// One file of a plugin's `assets` folder: its name as text (bytes that aren't UTF-8 become U+FFFD)
// and its full path.
struct PluginAssetFile {
    std::string name;
    std::filesystem::path path;
};
// The plain files of the folder, in the order listed: entries that can't be read, folders and
// symbolic links are left out.
std::vector<PluginAssetFile> plugin_publish_assets(const std::filesystem::path& assets);

// A plugin folder (or its zelto-plugin.json) packed for publishing: the manifest text as read, the
// module beside it and the plain files of its `assets` folder in name order.
[[nodiscard]] std::expected<PluginPackage, CmdError> plugin_dir_package_folder(std::string_view path);

}  // namespace zelto
