/*
 * Keeps the list of installed plugins in the engine's preferences, and the module bytes held in
 * memory in the engine's context under the plugin's id. Installing updates both stores, and
 * reading a module looks in memory first and then beside the manifest on disk, so the two must
 * agree. The plain lookup hands out a pointer into the list, while the checked one hands out a
 * copy whose manifest went through the parser again.
 */
#include "plugin_installed.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "areas/dev/plugin_panels.hpp"
#include "zelto/codec/plugin_codec.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/plugin_panel_reads.hpp"
#include "zelto/plugin/manifest.hpp"
#include "zelto/plugin/plugin_files.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {

// The pointer goes into the caller's list, so a change to that list, such as an install, can leave
// it dangling.
std::expected<const InstalledPlugin*, CmdError> plugin_find_installed(const std::vector<InstalledPlugin>& installed,
                                                                       std::string_view command, std::string_view id) {
    for (const InstalledPlugin& p : installed)
        if (p.manifest.id == id) return &p;
    return std::unexpected(CmdError::invalid_params(std::string(command), fmt::format("no plugin `{}` is installed", id)));
}

const std::vector<InstalledPlugin>& plugin_installed_list(const Engine& e) { return e.prefs().plugins; }

std::expected<InstalledPlugin, CmdError> plugin_installed_checked(const Engine& e, std::string_view command,
                                                                  std::string_view id) {
    auto found = plugin_find_installed(e.prefs().plugins, command, id);
    if (!found) return std::unexpected(found.error());
    InstalledPlugin plugin = **found;
    // Writing the manifest as JSON and parsing it again puts a struct that came from the
    // preferences through the parser's checks.
    auto manifest = plugin_manifest_from_value(json_ser_manifest_e(plugin.manifest));
    if (!manifest) return std::unexpected(CmdError::invalid_params(std::string(command), std::move(manifest.error())));
    plugin.manifest = std::move(*manifest);
    return plugin;
}

const Prefs& plugin_prefs(const Engine& e) { return e.prefs(); }
const std::optional<std::filesystem::path>& plugin_folder(const Engine& e) { return e.plugins_dir(); }

Json plugin_describe(const Engine& e, const InstalledPlugin& plugin) {
    Json out = json_ser_manifest_e(plugin.manifest);
    out["path"] = plugin.path ? Json(*plugin.path) : Json(nullptr);
    out["source"] = plugin.source ? Json(*plugin.source) : Json(nullptr);
    // A plugin with a path counts as loaded without its file being opened; one without a path
    // counts when its bytes are in memory.
    out["loaded"] = plugin.path.has_value() || e.context().plugin_modules().contains(plugin.manifest.id);
    return out;
}

bool plugin_install(Engine& e, InstalledPlugin plugin, std::vector<std::uint8_t> module) {
    auto& modules = engine_context(e).plugin_modules();
    // Bytes left in memory would win over the file, since plugin_module_bytes looks there first.
    if (plugin.path) modules.erase(plugin.manifest.id);
    else modules[plugin.manifest.id] = std::make_shared<const std::vector<std::uint8_t>>(std::move(module));
    // A panel of the plugin being replaced is dropped without calling it.
    plugin_panel_close(e, plugin.manifest.id);
    bool replaced = false;
    e.change_prefs([&](Prefs& prefs) {
        std::vector<InstalledPlugin>& list = prefs.plugins;
        const auto same = std::ranges::find_if(list, [&](const InstalledPlugin& p) { return p.manifest.id == plugin.manifest.id; });
        replaced = same != list.end();
        if (replaced) *same = std::move(plugin);
        else list.push_back(std::move(plugin));
    });
    return replaced;
}

std::expected<PluginModuleBytes, CmdError> plugin_module_bytes(const Engine& e, const InstalledPlugin& plugin) {
    const auto& modules = e.context().plugin_modules();
    if (const auto it = modules.find(plugin.manifest.id); it != modules.end()) return it->second;
    // Reached when the preferences list a plugin without a path whose bytes are not in memory.
    if (!plugin.path)
        return std::unexpected(
            CmdError::message(fmt::format("{} was imported without a manifest file: import it again", plugin.manifest.name)));
    auto bytes = plugin_read_relative_file(*plugin.path, plugin.manifest.main);
    if (!bytes) return std::unexpected(CmdError::message(std::move(bytes.error())));
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

}  // namespace zelto
