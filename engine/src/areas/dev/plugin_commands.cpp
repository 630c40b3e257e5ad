// Listing, importing and removing installed plugins, and opening the plugins window. Nothing here
// runs plugin code (plugin_run.cpp does): an import checks the manifest and the module, and a
// plugin on disk stays where it is, read again whenever it runs.
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "areas/dev/dev_handlers.hpp"
#include "areas/dev/plugin_installed.hpp"
#include "areas/dev/plugin_panels.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/plugin/manifest.hpp"
#include "zelto/plugin/module_check.hpp"
#include "zelto/plugin/plugin_files.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {

namespace {

namespace fs = std::filesystem;

// An import gathers a manifest and its module from a file or from the arguments, has the module
// checked, and only then installs the pair. Removal goes the other way: files on disk where they
// may be deleted, then the preferences, then what the engine holds in memory for that plugin. The
// list is built from the preferences and the last run, and opening the plugins window returns that
// same list.
constexpr std::string_view kImport = "plugin.import";
// The Base64 length of the largest module.
constexpr std::size_t kWasmTextMax = 22'369'624;

CmdError import_error(std::string text) { return CmdError::invalid_params(std::string(kImport), std::move(text)); }

// Keeps the manifest and its module bytes together until the check has passed; nothing is
// installed while this is being filled.
struct Imported {
    InstalledPlugin plugin;
    std::vector<std::uint8_t> module;
};

// The caller must have made sure `manifest` is present and not null, since at() throws on a
// missing key.
std::expected<Imported, CmdError> import_inline(const Json& args) {
    const Json& given = args.at("manifest");
    auto manifest = given.is_string() ? plugin_manifest_parse(given.get<std::string>()) : plugin_manifest_from_value(given);
    if (!manifest) return std::unexpected(import_error(std::move(manifest.error())));
    const std::optional<std::string> wasm = cmd_arg_str_opt(args, "wasm");
    if (!wasm) return std::unexpected(import_error("pass the module as `wasm` (base64) with `manifest`"));
    // Measured before decoding, so an oversized text costs no decode, and before trimming, so
    // surrounding white space counts. The limit matches 16,777,216 bytes: 5,592,406 groups of
    // three, four characters each, make 22,369,624.
    if (wasm->size() > kWasmTextMax) return std::unexpected(import_error("the module is too large"));
    auto module = base64_decode(utf8_trim_white_space(*wasm));
    if (!module) return std::unexpected(import_error(fmt::format("`wasm`: {}", module.error())));
    return Imported{InstalledPlugin{std::move(*manifest), std::nullopt, std::nullopt}, std::move(*module)};
}

std::expected<Imported, CmdError> import_file(std::string_view given) {
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(given), ec);
    // If no absolute path can be formed, the path is used as given and any real problem shows up
    // when the file is read.
    if (ec) path = fs::path(given);
    if (fs::is_directory(path, ec)) path /= "zelto-plugin.json";
    auto bytes = plugin_read_file_capped(path, kManifestMaxBytes);
    if (!bytes) return std::unexpected(CmdError::message(std::move(bytes.error())));
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!utf8_valid(text)) return std::unexpected(import_error("the manifest isn't UTF-8 text"));
    auto manifest = plugin_manifest_parse(text);
    if (!manifest) return std::unexpected(import_error(std::move(manifest.error())));
    auto module = plugin_read_relative_file(path, manifest->main);
    if (!module) return std::unexpected(CmdError::message(std::move(module.error())));
    // The path as text, with what is not valid Unicode replaced.
    std::string stored = utf8_encode(utf8_decode(path.string()));
    // The last member, the source, stays empty for both kinds of import, so a later removal leaves
    // the user's own files alone.
    return Imported{InstalledPlugin{std::move(*manifest), std::move(stored), std::nullopt}, std::move(*module)};
}

}  // namespace

Json plugin_list_json(const Engine& e) {
    Json plugins = Json::array();
    for (const InstalledPlugin& p : e.prefs().plugins) plugins.push_back(plugin_describe(e, p));
    Json out = Json::object();
    out["plugins"] = std::move(plugins);
    // The key is present even before any run, as null.
    out["last"] = nullptr;
    if (const auto& last = e.context().plugin_last_run()) {
        Json run = Json::object();
        run["id"] = last->plugin;
        run["command"] = last->command;
        out["last"] = std::move(run);
    }
    return out;
}

CmdResult cmd_plugin_list(const CmdCtx& ctx, const Json&) { return plugin_list_json(ctx.engine); }

CmdResult cmd_plugin_import(const CmdCtx& ctx, const Json& args) {
    const std::optional<std::string> path = cmd_arg_str_opt(args, "path");
    // Starts out as the usage error, which is what the caller gets if neither branch below
    // replaces it. `path` wins when both forms are given.
    std::expected<Imported, CmdError> imported = std::unexpected(
        import_error("pass `path` (a zelto-plugin.json or its folder), or `manifest` and `wasm`"));
    if (path) imported = import_file(utf8_trim_white_space(*path));
    else if (args.is_object() && args.contains("manifest") && !args.at("manifest").is_null()) imported = import_inline(args);
    if (!imported) return std::unexpected(imported.error());
    // Comes before the install, so a refused module leaves an already installed plugin with the
    // same id as it was.
    if (auto checked = plugin_module_check(imported->module, PluginLimits{}.max_module_bytes); !checked)
        return std::unexpected(
            CmdError::message(fmt::format("{}: {}", imported->plugin.manifest.name, checked.error().display())));
    // Described before the next line moves the plugin away; `loaded` is then set by hand because
    // this description predates the install.
    Json out = plugin_describe(ctx.engine, imported->plugin);
    const bool replaced = plugin_install(ctx.engine, std::move(imported->plugin), std::move(imported->module));
    out["loaded"] = true;
    out["replaced"] = replaced;
    return out;
}

CmdResult cmd_plugin_remove(const CmdCtx& ctx, const Json& args) {
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    if (!id) return std::unexpected(CmdError::invalid_params("plugin.remove", "`id` required"));
    Engine& e = ctx.engine;
    auto found = plugin_find_installed(e.prefs().plugins, "plugin.remove", *id);
    if (!found) return std::unexpected(found.error());
    // Refers to the entry in the preferences, so it may be used only until change_prefs below
    // erases that entry.
    const InstalledPlugin& plugin = **found;
    // Only a plugin a directory installed into the plugins folder takes its files with it, and only
    // its own folder there: a stored path that climbs out or a folder that is a link deletes nothing.
    if (plugin.source && plugin.path && e.plugins_dir())
        if (const auto folder = plugin_removable_folder(*e.plugins_dir(), *plugin.path)) {
            std::error_code ec;
            fs::remove_all(*folder, ec);
            // A failed delete is only logged: the plugin still leaves the preferences, though some
            // of its files may remain.
            if (ec)
                named_logger("zelto_engine::plugin_directory")
                    ->warn("plugins: couldn't delete {}: {}", folder->string(), ec.message());
        }
    const std::string removed = *id;
    e.change_prefs([&](Prefs& prefs) {
        std::erase_if(prefs.plugins, [&](const InstalledPlugin& p) { return p.manifest.id == removed; });
        prefs.plugin_settings.erase(removed);
    });
    // The module, the open panel and the last run live outside the preferences and are cleared one
    // by one; otherwise the list could still name the removed plugin as `last`.
    engine_context(e).plugin_modules().erase(removed);
    plugin_panel_close(e, removed);
    if (e.context().plugin_last_run() && e.context().plugin_last_run()->plugin == removed) engine_context(e).plugin_last_run().reset();
    Json out = Json::object();
    out["removed"] = removed;
    return out;
}

CmdResult cmd_plugins_manage(const CmdCtx& ctx, const Json&) {
    engine_push_effect(ctx.engine, "dialog.plugins", Json::object());
    return plugin_list_json(ctx.engine);
}

}  // namespace zelto
