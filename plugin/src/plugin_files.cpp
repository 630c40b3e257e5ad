/*
 * Reads plugin files under a size cap and decides which folder counts as a plugin's own and may be
 * removed. A path relative to a manifest is resolved first and then goes through the same capped
 * read. The folder check deletes nothing itself: it returns the folder, or nothing whenever the
 * path leaves a doubt.
 */
#include "zelto/plugin/plugin_files.hpp"

#include <fmt/format.h>

#include <system_error>

#include "zelto/base/file_io.hpp"

namespace zelto {

std::expected<std::vector<std::uint8_t>, std::string> plugin_read_file_capped(const std::filesystem::path& path,
                                                                               std::uint64_t max) {
    const std::string text = path.string();
    // One message serves for a path that isn't a regular file, a file too large by its listed size
    // and one found too large while reading.
    const std::string not_a_file = fmt::format("{}: not a file of at most {} KB", text, max / 1024);
    std::error_code ec;
    // Follows symbolic links, so a link to a regular file passes.
    const auto st = std::filesystem::status(path, ec);
    if (ec) return std::unexpected(fmt::format("{}: {}", text, ec.message()));
    if (!std::filesystem::is_regular_file(st)) return std::unexpected(not_a_file);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::unexpected(fmt::format("{}: {}", text, ec.message()));
    if (size > max) return std::unexpected(not_a_file);
    // Checked again on the open file: the file may change between the look and the read.
    auto bytes = file_read_at_most(text, max);
    if (!bytes) return std::unexpected(bytes.error().too_large ? not_a_file : bytes.error().message);
    return std::move(*bytes);
}

std::expected<std::vector<std::uint8_t>, std::string> plugin_read_relative_file(const std::filesystem::path& manifest,
                                                                                const std::filesystem::path& relative) {
    std::filesystem::path folder = manifest.parent_path();
    // A bare manifest file name has no parent path, so its folder is the current one.
    if (folder.empty()) folder = ".";
    return plugin_read_file_capped(folder / relative, kPluginModuleFileMax);
}

// The manifest must sit exactly one folder below the plugins folder. With /p as that folder,
// /p/a/m.json gives /p/a, while /p/m.json and /p/a/b/m.json give nothing.
std::optional<std::filesystem::path> plugin_removable_folder(const std::filesystem::path& plugins_folder,
                                                             const std::filesystem::path& manifest) {
    if (plugins_folder.empty() || !manifest.has_parent_path()) return std::nullopt;
    // Components as stored: any `.`, `..` or empty one (a doubled or trailing separator) could make the
    // folder another one than the path reads.
    const std::string text = manifest.string();
    // The leading slash is stepped over, or an absolute path would start with an empty piece and
    // be refused.
    std::size_t start = text.starts_with('/') ? 1 : 0;
    // Runs one past the last character so that the final piece is checked as well.
    for (std::size_t i = start; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/') continue;
        const std::string_view piece(text.data() + start, i - start);
        if (piece.empty() || piece == "." || piece == "..") return std::nullopt;
        start = i + 1;
    }
    // Normalising keeps a trailing separator, and /p/ doesn't compare equal to /p, so it is taken
    // off before the comparison below.
    std::filesystem::path base = plugins_folder.lexically_normal();
    if (!base.has_filename() && base.has_parent_path()) base = base.parent_path();
    const std::filesystem::path folder = manifest.parent_path();
    if (folder.parent_path() != base) return std::nullopt;
    std::error_code ec;
    // Doesn't follow links, so a symbolic link to a directory is not returned as a removable
    // folder.
    const auto st = std::filesystem::symlink_status(folder, ec);
    if (ec || !std::filesystem::is_directory(st)) return std::nullopt;
    return folder;
}

}  // namespace zelto
