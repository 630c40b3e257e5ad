/*
 * Turns manifest JSON into a checked Manifest. The text is size-limited, read into the record,
 * then passed to check(), which both refuses bad values and rewrites good ones: texts are trimmed,
 * empty labels filled in and a default command added. Callers should therefore use the returned
 * Manifest, not the JSON they started from.
 */
#include "zelto/plugin/manifest.hpp"

#include <fmt/format.h>

#include <set>

#include "plugin_records.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/plugin/checks.hpp"
#include "zelto/plugin/params.hpp"

namespace zelto {

namespace {

constexpr std::size_t kMaxPermissionEntries = 256;
constexpr std::size_t kMaxCommands = 64;
constexpr std::size_t kMaxParams = 32;

// A star counts just as the last character: `layers.*` passes, `a*b` doesn't. A lone `*` passes
// too, since nothing is left to test once it is removed. Hyphens are refused here, though
// plugin_check_id allows them.
bool permission_entry_ok(std::string_view e) {
    if (e.empty() || e.size() > 128) return false;
    if (e.back() == '*') e.remove_suffix(1);
    for (char c : e) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The checks after reading, each message without the "manifest: " prefix.
std::expected<void, std::string> check(Manifest& m) {
    using std::unexpected;
    if (auto r = plugin_check_id("id", m.id, 128); !r) return r;
    auto name = plugin_check_text("name", m.name, 64);
    if (!name) return unexpected(name.error());
    if (name->empty()) return unexpected("`name` is empty");
    m.name = std::move(*name);
    // The fields are held by pointer so that the trimmed text can be written back. Unlike the
    // name, these three may be empty.
    for (auto [field, subject, limit] : {std::tuple{&m.version, "version", 32}, std::tuple{&m.description, "description", 1000},
                                          std::tuple{&m.author, "author", 64}}) {
        auto t = plugin_check_text(subject, *field, static_cast<std::size_t>(limit));
        if (!t) return unexpected(t.error());
        *field = std::move(*t);
    }
    if (auto r = plugin_check_main(m.main); !r) return r;
    if (m.api < 1 || m.api > kPluginApi)
        return unexpected(fmt::format("plugin API {} isn't supported (this Zelto runs API {})", m.api, kPluginApi));
    if (m.permissions.commands.size() > kMaxPermissionEntries)
        return unexpected(fmt::format("more than {} entries in `permissions.commands`", kMaxPermissionEntries));
    for (const std::string& e : m.permissions.commands)
        if (!permission_entry_ok(e))
            return unexpected(fmt::format("`{}` in `permissions.commands` isn't a command id or `prefix.*`",
                                          plugin_quote_value(e)));
    if (m.widget && m.api < 3) return unexpected("a widget needs plugin API 3 (`\"api\": 3`)");
    // A manifest with neither commands nor a widget gets one command, `run`; one with just a
    // widget keeps an empty list. It comes before the checks below, so the added command goes
    // through them as well.
    if (m.commands.empty() && !m.widget) m.commands.push_back({"run", "Run", {}});
    if (m.commands.size() > kMaxCommands) return unexpected(fmt::format("more than {} commands", kMaxCommands));
    // Holds views into m.commands, so nothing may be added to that list while the set is in use: a
    // reallocation could leave the views dangling.
    std::set<std::string_view> ids;
    for (const PluginCommand& c : m.commands)
        if (!ids.insert(c.id).second)
            return unexpected(fmt::format("two commands are called `{}`", plugin_quote_value(c.id)));
    for (PluginCommand& c : m.commands) {
        if (auto r = plugin_check_id("command id", c.id, 64); !r) return r;
        auto label = plugin_check_text("command label", c.label, 80);
        if (!label) return unexpected(label.error());
        // A label that is blank after trimming falls back to the id, so a command has something to
        // show.
        c.label = label->empty() ? c.id : std::move(*label);
        if (c.params.size() > kMaxParams)
            return unexpected(fmt::format("command `{}` has more than {} parameters", c.id, kMaxParams));
        for (Param& p : c.params) {
            if (auto r = plugin_param_check(p); !r) return r;
            if (p.type == ParamKind::button || p.type == ParamKind::note)
                return unexpected(fmt::format("parameter `{}`: buttons and notes only go in panels", p.name));
        }
        // Filled after the loop above, which has mutable access to the parameters, so the views
        // refer to names that no longer change.
        std::set<std::string_view> names;
        for (const Param& p : c.params)
            if (!names.insert(p.name).second)
                return unexpected(fmt::format("command `{}` declares `{}` twice", c.id, p.name));
    }
    return {};
}

}  // namespace

// The size is tested before the JSON is parsed. Errors from reading and from check() get their
// prefix here, which is why the messages in check() leave it out.
std::expected<Manifest, std::string> plugin_manifest_parse(std::string_view text) {
    if (text.size() > kManifestMaxBytes)
        return std::unexpected(fmt::format("the manifest is larger than {} KB", kManifestMaxBytes / 1024));
    auto read = codec_read_text<Manifest>(text);
    if (!read) return std::unexpected("manifest: " + read.error().text);
    Manifest m = std::move(*read);
    if (auto r = check(m); !r) return std::unexpected("manifest: " + r.error());
    return m;
}

// Goes through text on purpose: a value already in memory then meets the same size limit, reader
// and checks as a manifest file.
std::expected<Manifest, std::string> plugin_manifest_from_value(const Json& value) {
    return plugin_manifest_parse(json_write(value));
}

}  // namespace zelto
