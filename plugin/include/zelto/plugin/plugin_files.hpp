#pragma once
// The files of a plugin on disk: capped reads of the manifest and the module, and the one folder that
// removing a plugin installed from a directory may delete.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelto {

inline constexpr std::uint64_t kPluginModuleFileMax = 16'777'216;

// A regular file (links followed) of at most `max` bytes. Errors: "{path}: {why}" and
// "{path}: not a file of at most {} KB".
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> plugin_read_file_capped(
    const std::filesystem::path& path, std::uint64_t max);
// A file beside the manifest (the folder "." when the manifest path has none), at most 16 MiB.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> plugin_read_relative_file(
    const std::filesystem::path& manifest, const std::filesystem::path& relative);

// The folder holding `manifest` when it may be deleted with the plugin: the stored path has no `.`, `..` or
// empty component, its folder lies directly in `plugins_folder` (compared component by component) and is a
// real folder, not a link. Nothing otherwise.
std::optional<std::filesystem::path> plugin_removable_folder(const std::filesystem::path& plugins_folder,
                                                             const std::filesystem::path& manifest);

}  // namespace zelto
