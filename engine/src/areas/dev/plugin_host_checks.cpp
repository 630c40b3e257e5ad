/*
 * Decides whether a plugin may run a command, and keeps the plugin's settings and log text within
 * bounds. A call is tested against fixed rules that hold for every plugin, then against the
 * command list and access of its own manifest; the first rule broken gives the refusal text, and
 * no text means the call may go ahead. Settings sit in the preferences as one store per plugin id,
 * limited by their total size in bytes. A refused setting leaves the preferences unchanged.
 */
#include "areas/dev/plugin_host_checks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <exception>

#include "areas/dev/plugin_ui.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

// Commands that open dialogs, change files or preferences, manage plugins or undo, plus those that
// would let a plugin past its sandbox: reading or writing files by path, live sessions and windows.
constexpr std::array<std::string_view, 18> kRefusedPrefixes = {
    "widget.",    "file.",     "doc.",        "version.",      "app.",       "pref.",
    "help.",      "plugin.",   "plugins.",    "libraries.",    "library.",   "edit.undo",
    "edit.redo",  "edit.repeat", "command.batch", "view.theme", "collab.",   "window."};
// Exceptions to the "doc." and "version." prefixes, matched as whole names: "doc.list" passes
// while "doc.open" is refused.
constexpr std::array<std::string_view, 2> kAllowed = {"doc.list", "version.list"};

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// A member that names a file or folder the command would read or write.
bool names_a_file(const Json& params) {
    if (!params.is_object()) return false;
    // A null member counts as absent, so a plugin may send `path` as null.
    for (std::string_view key : {"path", "dir"})
        if (auto it = params.find(key); it != params.end() && !it->is_null()) return true;
    // `variables` given as a string is treated like a file name; in other JSON forms it passes.
    const auto vars = params.find("variables");
    return vars != params.end() && vars->is_string();
}

bool permitted(const Permissions& p, std::string_view command) {
    // An empty list in the manifest means no restriction, not that nothing is allowed.
    if (p.commands.empty()) return true;
    for (const std::string& entry : p.commands) {
        // An entry ending in "*" is a prefix: "layer.*" covers "layer.add" but not "layer", and
        // "*" alone covers every name. Other entries must match the whole command.
        if (entry.ends_with('*') ? command.starts_with(std::string_view(entry).substr(0, entry.size() - 1))
                                 : command == entry)
            return true;
    }
    return false;
}

std::size_t setting_bytes(std::string_view key, const Json& value) { return key.size() + value.dump().size(); }

}  // namespace

std::optional<std::string> plugin_call_refusal(const Manifest& manifest, std::string_view command, const Json& params,
                                               bool edits) {
    const bool allowed = std::ranges::find(kAllowed, command) != kAllowed.end();
    const bool refused =
        std::ranges::any_of(kRefusedPrefixes, [&](std::string_view p) { return command.starts_with(p); });
    // image.place is left out of the file test here because it gets its own message below, which
    // tells the author to pass `data` instead.
    if ((refused && !allowed) || (command != "image.place" && names_a_file(params)))
        return fmt::format("`{}` isn't available to plugins", command);
    if (plugin_params_touch_widget_data(params, 0)) return "plugins can't write `zelto.widget…` layer data";
    if (command == "image.place" && params.is_object())
        if (auto it = params.find("path"); it != params.end() && !it->is_null())
            return "plugins can't read files: pass the image as `data`";
    if (!permitted(manifest.permissions, command))
        return fmt::format("`{}` isn't in the commands {} asked permission for", command, manifest.name);
    // `edits` is what the command declares about itself; plugin_host_call looks at the real
    // changes after the run.
    if (manifest.permissions.access == PluginAccess::read && edits)
        return fmt::format("`{}` edits the document, and {} may only read it", command, manifest.name);
    return std::nullopt;
}

std::optional<std::string> plugin_setting_get(const Prefs& prefs, std::string_view plugin, std::string_view key) {
    const auto store = prefs.plugin_settings.find(std::string(plugin));
    if (store == prefs.plugin_settings.end()) return std::nullopt;
    // The value comes back as JSON text, so a stored null reads as "null" while a missing key
    // gives no value.
    const auto it = store->second.find(std::string(key));
    if (it == store->second.end()) return std::nullopt;
    return it->second.get().dump();
}

std::optional<std::string> plugin_setting_set(Prefs& prefs, std::string_view plugin, std::string_view key,
                                              std::optional<std::string_view> value, bool& changed) {
    changed = false;
    const std::string id(plugin);
    if (!value) {
        auto store = prefs.plugin_settings.find(id);
        // Deleting a key that isn't there succeeds without marking a change.
        if (store == prefs.plugin_settings.end() || store->second.erase(std::string(key)) == 0) return std::nullopt;
        // Drops a store once its last key is gone, so no empty stores pile up in the preferences.
        if (store->second.empty()) prefs.plugin_settings.erase(store);
        changed = true;
        return std::nullopt;
    }
    const std::u32string chars = utf8_decode(key);
    // The length is counted in decoded characters, not bytes, so accented letters don't use up the
    // limit faster.
    if (chars.empty() || chars.size() > kPluginSettingKeyMax || std::ranges::any_of(chars, is_control))
        return fmt::format("a setting's key must be 1–{} characters without control characters",
                           kPluginSettingKeyMax);
    const std::string too_large = fmt::format("a plugin's settings are limited to {} KB", kPluginSettingsMaxBytes / 1024);
    // Tested on the raw text so that an oversized value is never parsed. Padding counts here, so a
    // value stuffed with spaces can be refused even if its compact form would fit.
    if (key.size() + value->size() > kPluginSettingsMaxBytes) return too_large;
    Json parsed;
    try {
        parsed = json_parse(*value);
    } catch (const std::exception& ex) {
        return fmt::format("a setting must be JSON: {}", ex.what());
    }
    // Adds up the store as it would be after the change, leaving out the key's old value. With 300
    // bytes under other keys, setting "size" to 12 gives 4 + 2 + 300 = 306, whatever "size" held
    // before.
    std::size_t total = setting_bytes(key, parsed);
    if (auto store = prefs.plugin_settings.find(id); store != prefs.plugin_settings.end())
        for (const auto& [k, v] : store->second)
            if (k != key) total += setting_bytes(k, v.get());
    if (total > kPluginSettingsMaxBytes) return too_large;
    // May create the store, so it comes after the last refusal. A new store can't hold the key
    // yet, so the insert below always fills it.
    auto& store = prefs.plugin_settings[id];
    auto it = store.find(std::string(key));
    // An equal value counts as no change, and `changed` stays false.
    if (it != store.end() && it->second.get() == parsed) return std::nullopt;
    store.insert_or_assign(std::string(key), JsonBox(parsed));
    changed = true;
    return std::nullopt;
}

std::string plugin_log_line(std::string_view plugin, std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(text, i, c);
        if (is_control(c))
            escaped += c == U'\n' ? std::string("\\n") : fmt::format("\\u{{{:04X}}}", static_cast<std::uint32_t>(c));
        else
            escaped.append(text.substr(i, n == 0 ? 1 : n));
        // Moves on by at least one byte, since a decode length of 0 would otherwise loop forever.
        i += n == 0 ? 1 : n;
    }
    return fmt::format("plugin {}: {}", plugin, escaped);
}

}  // namespace zelto
