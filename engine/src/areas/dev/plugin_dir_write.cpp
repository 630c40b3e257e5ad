// A plugin from a directory written into the plugins folder, and a plugin folder packed for publishing.
#include "areas/dev/plugin_dir_write.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "zelto/base/named_logger.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/plugin_codec.hpp"
#include "zelto/plugin/manifest.hpp"
#include "zelto/plugin/plugin_files.hpp"

namespace zelto {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPublishCommand = "plugin.directory.publish";
constexpr std::uint64_t kPublishManifestMax = 262'144;

// Replaces whatever file is at the path. ec is set on failure and left untouched on success, so it
// must come in clear.
void write_bytes(const fs::path& path, std::span<const std::uint8_t> bytes, std::error_code& ec) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    // An empty span skips fwrite, since there is nothing to write and its data pointer may be
    // null. The flush hands the buffered bytes to the system, so an error such as a full disk
    // shows up here. EIO stands in when errno is 0, because a zero code would read as success.
    if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) ||
        std::fflush(f.get()) != 0)
        ec = std::error_code(errno ? errno : EIO, std::generic_category());
}

void plain_rename(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }

// The staging folder filled; the first failure's error.
std::error_code fill_staging(const fs::path& staging, const std::string& manifest_text, const PluginPackage& package) {
    std::error_code ec;
    fs::create_directories(staging, ec);
    if (ec) return ec;
    write_bytes(staging / "module.wasm", package.module, ec);
    if (ec) return ec;
    if (!package.assets.empty()) {
        fs::create_directory(staging / "assets", ec);
        // The check at the top of the loop catches a failed create_directory on the first turn and
        // a failed write on later turns; the check after the loop covers the last file.
        for (const PluginAsset& a : package.assets) {
            if (ec) return ec;
            write_bytes(staging / "assets" / a.name, a.data, ec);
        }
        if (ec) return ec;
    }
    const auto* text = reinterpret_cast<const std::uint8_t*>(manifest_text.data());
    write_bytes(staging / "zelto-plugin.json", {text, manifest_text.size()}, ec);
    return ec;
}

}  // namespace

// The same id gives the same name, which is how a new version finds the folder of the one it
// replaces. The id's own characters never reach the file system, and the suffixes ".partial" and
// ".old" can't collide with another plugin's folder, whose name is 32 hex digits.
std::string plugin_dir_folder_name(std::string_view id) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(id.data());
    return plugin_sha256_hex({bytes, id.size()}).substr(0, 32);
}

std::expected<fs::path, std::string> plugin_dir_write_folder(const fs::path& plugins, Manifest& manifest,
                                                             const PluginPackage& package, const PluginDirRename& rename) {
    // The conditional yields a temporary, and binding it to the reference keeps it alive until the
    // function ends.
    const PluginDirRename& move = rename ? rename : PluginDirRename(plain_rename);
    const std::string name = plugin_dir_folder_name(manifest.id);
    const fs::path final_dir = plugins / name;
    const fs::path staging = plugins / (name + ".partial");
    const fs::path aside = plugins / (name + ".old");
    std::error_code ignored;
    // A staging folder left by an interrupted write must go first: create_directories accepts an
    // existing folder, so its old assets would end up in the new install.
    fs::remove_all(staging, ignored);
    // Set before the manifest is turned into text below, because fill_staging writes the module
    // under this name whatever the bundle called it. The caller's manifest changes too and so
    // agrees with the one on disk.
    manifest.main = "module.wasm";
    // Cleans up with its own error code, since ec refers to the caller's variable and its message
    // is still to be reported.
    auto fail = [&](const std::error_code& ec) -> std::expected<fs::path, std::string> {
        std::error_code again;
        fs::remove_all(staging, again);
        return std::unexpected(fmt::format("couldn't write it to {}: {}", plugins.string(), ec.message()));
    };
    if (std::error_code ec = fill_staging(staging, plugin_manifest_text_pretty(manifest), package)) return fail(ec);
    // The old version goes aside rather than away, so a failed swap can put it back.
    std::error_code ec;
    const bool had_old = fs::exists(fs::symlink_status(final_dir, ec));
    if (had_old) {
        // A leftover ".old" folder would make the rename below fail, as a folder can't be renamed
        // onto one that isn't empty.
        fs::remove_all(aside, ignored);
        move(final_dir, aside, ec);
        if (ec) return fail(ec);
    }
    // A replacement rename must clear ec on success: the code may still hold a "not found" from
    // looking up final_dir, and the check below would take that for a failed swap.
    move(staging, final_dir, ec);
    if (ec) {
        if (had_old) {
            std::error_code back;
            // If this fails too, the old version stays under its ".old" name. The caller still
            // gets the swap's error, not this one.
            move(aside, final_dir, back);
            if (back)
                named_logger("zelto_engine::plugin_directory")
                    ->warn("plugins: couldn't put {} back: {}", final_dir.string(), back.message());
        }
        return fail(ec);
    }
    // The new version is already in place, so a failed delete is logged and the install still
    // counts as done.
    if (had_old) {
        fs::remove_all(aside, ec);
        if (ec)
            named_logger("zelto_engine::plugin_directory")->warn("plugins: couldn't delete {}: {}", aside.string(), ec.message());
    }
    return final_dir / "zelto-plugin.json";
}

std::vector<PluginAssetFile> plugin_publish_assets(const fs::path& assets) {
    std::vector<PluginAssetFile> out;
    std::error_code ec;
    // A missing assets folder sets ec at once, so the loop never runs and the list is empty: a
    // plugin without assets is no error.
    for (fs::directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
        // The link's own status: a link to a file is not a file of the folder.
        std::error_code entry;
        if (!fs::is_regular_file(it->symlink_status(entry)) || entry) continue;
        const std::string bytes = it->path().filename().string();
        // The name is made valid text for the bundle, while the path keeps the original bytes so
        // the file can still be opened.
        out.push_back(PluginAssetFile{utf8_encode(utf8_decode(bytes)), it->path()});
    }
    return out;
}

std::expected<PluginPackage, CmdError> plugin_dir_package_folder(std::string_view given) {
    std::error_code ec;
    fs::path path(std::string(utf8_trim_white_space(given)));
    // A path that doesn't exist isn't a directory either; it is left as given and the read below
    // reports the error.
    if (fs::is_directory(path, ec)) path /= "zelto-plugin.json";
    auto bytes = plugin_read_file_capped(path, kPublishManifestMax);
    if (!bytes) return std::unexpected(CmdError::message(std::move(bytes.error())));
    PluginPackage package;
    package.manifest.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!utf8_valid(package.manifest))
        return std::unexpected(CmdError::invalid_params(std::string(kPublishCommand), "the manifest isn't UTF-8 text"));
    // Parsed here to learn which module to read; the package keeps the manifest text exactly as it
    // was read.
    auto manifest = plugin_manifest_parse(package.manifest);
    if (!manifest) return std::unexpected(CmdError::invalid_params(std::string(kPublishCommand), std::move(manifest.error())));
    auto module = plugin_read_relative_file(path, manifest->main);
    if (!module) return std::unexpected(CmdError::message(std::move(module.error())));
    package.module = std::move(*module);
    std::vector<PluginAssetFile> files = plugin_publish_assets(path.parent_path() / "assets");
    // Directory order varies between systems, so sorting gives the same folder the same asset
    // order in the bundle.
    std::ranges::sort(files, {}, &PluginAssetFile::name);
    // Counted before the first asset is read, so an overfull folder costs no file reads.
    if (files.size() > kPluginMaxAssets)
        return std::unexpected(CmdError::invalid_params(
            std::string(kPublishCommand), fmt::format("a plugin's assets folder holds at most {} files", kPluginMaxAssets)));
    for (PluginAssetFile& f : files) {
        if (auto ok = plugin_check_asset_name(f.name); !ok)
            return std::unexpected(CmdError::invalid_params(std::string(kPublishCommand), std::move(ok.error())));
        // The cap holds for one file at a time. The total is checked by the publish command, on
        // the finished bundle.
        auto data = plugin_read_file_capped(f.path, kPluginBundleInstallBytes);
        if (!data) return std::unexpected(CmdError::message(std::move(data.error())));
        package.assets.push_back(PluginAsset{std::move(f.name), std::move(*data)});
    }
    return package;
}

}  // namespace zelto
