// The plugin directory client: listing a server's plugins, installing one after the checks that stand
// between a download and code that runs here, publishing and unpublishing. Every exchange goes
// through the engine's server requests, so a handler runs again from the start once its answer is in
// and changes nothing before that.
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#include "areas/dev/dev_handlers.hpp"
#include "areas/dev/plugin_dir_write.hpp"
#include "areas/dev/plugin_installed.hpp"
#include "areas/dev/plugin_panels.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/plugin_codec.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/plugin_directory_reads.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/plugin/checks.hpp"

namespace zelto {

namespace {

constexpr std::string_view kList = "plugin.directory.list";
constexpr std::string_view kInstall = "plugin.directory.install";
constexpr std::string_view kPublish = "plugin.directory.publish";
constexpr std::string_view kUnpublish = "plugin.directory.unpublish";
// What one listing may hold.
constexpr std::size_t kPluginDirMaxEntries = 1000;
// 4 << 20 is 4,194,304 bytes; the refusal text shifts it back by 20 to print 4.
constexpr std::size_t kPluginDirMaxListingBytes = std::size_t(4) << 20;

CmdError invalid(std::string_view command, std::string text) {
    return CmdError::invalid_params(std::string(command), std::move(text));
}

// The server given (spaces alone count as none), else the one browsed last.
std::expected<std::string, CmdError> server_arg(const Engine& e, std::string_view command, const Json& args) {
    // The address goes back exactly as given, query included, because the exchange needs the key.
    // Trimming serves only to tell whether anything is there.
    if (auto given = cmd_arg_str_opt(args, "server"); given && !utf8_trim_white_space(*given).empty()) return *given;
    // The list command stores this address cut before its query, so a server reached through this
    // fallback gets no key.
    if (const auto& last = plugin_prefs(e).plugin_directory) return *last;
    return std::unexpected(invalid(command, "`server` required: the server's address, like ws://host:47900/"));
}

// The address as shown and kept: trimmed and cut before its query, which may carry the key.
std::string server_source(std::string_view server) {
    const std::string_view t = utf8_trim_white_space(server);
    return std::string(t.substr(0, t.find('?')));
}

// The whole host must be this machine: a name that merely starts like one ("localhost.example.com") is not.
bool loopback_host(std::string_view rest) {
    // Expects the address after its scheme. "localhost:47900/?key=K" is cut at the slash to
    // "localhost:47900"; with no delimiter the whole rest is the host.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // Asked twice, as cut and with a port added, so a host written without a port, like
    // "localhost", is also tried as "localhost:0".
    return is_loopback_address(host) || is_loopback_address(std::string(host) + ":0");
}

// A key sent in the clear to another machine is worth a line in the log (never the key itself).
void warn_plain_key(std::string_view server) {
    const std::string_view t = utf8_trim_white_space(server);
    if (t.size() < 5 || ascii_lower(t.substr(0, 5)) != "ws://" || t.find("key=") == std::string_view::npos) return;
    if (loopback_host(t.substr(5))) return;
    named_logger("zelto_engine::plugin_directory")
        ->warn("plugins: the server's key goes unencrypted to {} (use wss://)", server_source(server));
}

// Sends one request and peels off the failures in turn: the request's own error, an answer of
// another kind, an error result, and a Failed reply with the server's reason. What is left is a
// successful answer, though not yet known to be the kind the command wants; answer_of settles
// that.
std::expected<manage::PluginAnswer, CmdError> exchange(Engine& e, const std::string& server, manage::PluginRequest request) {
    auto answer = live_server_request(e, server_request::PluginDirectory{std::move(request), server});
    if (!answer) return std::unexpected(answer.error());
    auto* dir = std::get_if<response::PluginDirectory>(&*answer);
    if (!dir) return std::unexpected(CmdError::message("the server answered something else"));
    if (!dir->result) return std::unexpected(CmdError::message(dir->result.error().text));
    if (auto* failed = std::get_if<manage::plugins::Failed>(&*dir->result))
        return std::unexpected(CmdError::message(failed->reason));
    return std::move(*dir->result);
}

// Narrows an answer to the one type the command can use. A Published answer to a list request, for
// example, becomes "plugin.directory.list: the server answered something else". The answer is
// taken by value so that its entries or bundle can be moved out instead of copied.
template <class Want>
std::expected<Want, CmdError> answer_of(std::expected<manage::PluginAnswer, CmdError> got, std::string_view command) {
    if (!got) return std::unexpected(got.error());
    if (auto* want = std::get_if<Want>(&*got)) return std::move(*want);
    return std::unexpected(CmdError::message(fmt::format("{}: the server answered something else", command)));
}

std::vector<InstalledVersion> installed_versions(const Engine& e) {
    std::vector<InstalledVersion> out;
    for (const InstalledPlugin& p : plugin_prefs(e).plugins) out.push_back({p.manifest.id, p.manifest.version});
    return out;
}

// The texts of an entry, counted as the listing's size.
std::size_t entry_text_bytes(const DirectoryEntry& entry) {
    // Counts text bytes alone, not flags or container overhead. A new text field in the entry has
    // to be added here, or it escapes the listing's size limit.
    std::size_t n = entry.id.size() + entry.name.size() + entry.version.size() + entry.description.size() +
                    entry.author.size() + entry.access.size() + entry.sha256.size();
    for (const std::string& c : entry.commands) n += c.size();
    for (const std::string& v : entry.versions) n += v.size();
    return n;
}

// A server answering with more than anyone can browse is refused whole: the list is kept and drawn.
std::optional<std::string> listing_refusal(const std::vector<DirectoryEntry>& entries) {
    // The count is the cheap test and comes first, so the sum below runs over 1000 entries at
    // most. Exactly 1000 entries, or exactly the byte limit, still pass.
    if (entries.size() > kPluginDirMaxEntries)
        return fmt::format("the directory lists more than {} plugins: search it with a query", kPluginDirMaxEntries);
    std::size_t bytes = 0;
    for (const DirectoryEntry& entry : entries) bytes += entry_text_bytes(entry);
    if (bytes > kPluginDirMaxListingBytes)
        return fmt::format("the directory's listing is larger than {} MB: search it with a query",
                           kPluginDirMaxListingBytes >> 20);
    return std::nullopt;
}

// The given digest may be pasted by hand, so surrounding spaces and letter case don't matter. The
// lengths must agree, so a shortened digest never matches.
bool same_digest(std::string_view given, std::string_view digest) {
    const std::string_view t = utf8_trim_white_space(given);
    return t.size() == digest.size() && ascii_lower(t) == ascii_lower(digest);
}

// What the user confirmed is what the bundle asks for: the listing's identity, access, commands and
// widget flag.
bool manifest_matches(const Manifest& m, const DirectoryEntry& entry) {
    // The entry carries its access as text; anything but exactly "write" or "read" matches no
    // manifest, and the install is refused.
    const std::string_view access = m.permissions.access == PluginAccess::write ? "write" : "read";
    return m.id == entry.id && m.version == entry.version && access == entry.access &&
           m.permissions.commands == entry.commands && m.widget == entry.widget;
}

}  // namespace

// Null until a listing has been kept. The pointer belongs to the panels' shared listing, which the
// next successful list command replaces, so don't hold it across commands.
const PluginDirListing* plugin_dir_listing(const Engine& e) { return plugin_panels(e).directory.get(); }

std::optional<std::string> plugin_dir_server_browsed_last(const Engine& e) {
    return plugin_prefs(e).plugin_directory;
}

std::optional<std::string> plugin_installed_version(const Engine& e, std::string_view id) {
    for (const InstalledPlugin& p : plugin_prefs(e).plugins)
        if (p.manifest.id == id) return p.manifest.version;
    return std::nullopt;
}

CmdResult cmd_plugin_directory_list(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    auto server = server_arg(e, kList, args);
    if (!server) return std::unexpected(server.error());
    std::string query = cmd_arg_str_opt(args, "query").value_or("");
    auto listed = answer_of<manage::plugins::Listed>(exchange(e, *server, manage::plugins::List{std::move(query)}), kList);
    if (!listed) return std::unexpected(listed.error());
    // Comes before the changes below, so a refused listing leaves both the remembered server and
    // the listing already on show as they were.
    if (auto refused = listing_refusal(listed->entries)) return std::unexpected(CmdError::message(std::move(*refused)));
    const std::string source = server_source(*server);
    engine_change_prefs(e, [&](Prefs& p) { p.plugin_directory = source; });
    const std::vector<InstalledVersion> installed = installed_versions(e);
    Json plugins = Json::array();
    // The reply is built while the entries are still in the answer; the next step moves them into
    // the kept listing, so the two can't change places.
    for (const DirectoryEntry& entry : listed->entries) plugins.push_back(plugin_directory_list_entry(entry, installed));
    plugin_panels(e).directory = std::make_shared<const PluginDirListing>(PluginDirListing{source, std::move(listed->entries)});
    Json out = Json::object();
    out["server"] = source;
    out["plugins"] = std::move(plugins);
    return out;
}

CmdResult cmd_plugin_directory_install(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    if (!id) return std::unexpected(invalid(kInstall, "`id` required (see plugin.directory.list)"));
    // Only the JSON value true will do: a missing member or the string "true" is refused. This is
    // settled before the server is contacted.
    if (!args.is_object() || !args.contains("confirm") || args.at("confirm") != Json(true))
        return std::unexpected(invalid(kInstall, "installing a plugin runs its code on this machine: check the permissions "
                                                 "it asks for (plugin.directory.list) and pass `confirm: true`"));
    auto server = server_arg(e, kInstall, args);
    if (!server) return std::unexpected(server.error());
    const std::optional<std::string> version = cmd_arg_str_opt(args, "version");
    auto got = answer_of<manage::plugins::Bundle>(exchange(e, *server, manage::plugins::Fetch{*id, version}), kInstall);
    if (!got) return std::unexpected(got.error());
    // Used up to the point where the plugin is registered, so a refusal leaves the list of
    // installed plugins as it was.
    auto refuse = [&](std::string_view reason) {
        return std::unexpected(CmdError::message(fmt::format("{} wasn't installed: {}", *id, reason)));
    };
    const DirectoryEntry& entry = got->entry;
    // Versions are compared by plugin_version_cmp rather than as text. When no version was asked
    // for, the one the server chose is accepted and just the id must match.
    if (entry.id != *id || (version && plugin_version_cmp(entry.version, *version) != std::strong_ordering::equal))
        return refuse("the server sent another plugin than the one asked for");
    // The size is checked before the hash, so an oversized download isn't hashed or unpacked.
    if (got->bundle.size() > kPluginBundleInstallBytes) return refuse("the download is too large");
    const std::string digest = plugin_sha256_hex(got->bundle);
    // This shows that the download agrees with the entry, but both came in the same answer. The
    // comparison is exact, so the entry must spell its digest the way plugin_sha256_hex does.
    if (digest != entry.sha256) return refuse("the download doesn't match the SHA-256 the directory lists");
    // Ties the download to what the user saw earlier: a server that has changed both its entry and
    // its bundle since the listing passes the test above but not this one. Without `sha256` the
    // step is skipped.
    if (auto shown = cmd_arg_str_opt(args, "sha256"); shown && !same_digest(*shown, digest))
        return refuse("the download isn't the version that was shown (its SHA-256 differs)");
    auto package = plugin_read_bundle(got->bundle, kPluginBundleInstallBytes);
    if (!package) return refuse(package.error());
    auto manifest = plugin_check_package(*package);
    if (!manifest) return refuse(manifest.error());
    // Must follow the package check, which yields the manifest. The user judged the permissions by
    // the listing, so a bundle asking for others, even fewer, is refused.
    if (!manifest_matches(*manifest, entry)) return refuse("its manifest doesn't match the directory's entry");
    const std::string source = server_source(*server);
    std::optional<std::string> path;
    // Without a plugins folder nothing is written: the plugin is registered with no path, and the
    // reply's `path` is null.
    if (const auto& folder = plugin_folder(e)) {
        // Written before the plugin is registered, so a failed write leaves no entry pointing at a
        // missing folder. It also sets the manifest's `main`, so the registered manifest names the
        // module file on disk.
        auto written = plugin_dir_write_folder(*folder, *manifest, *package);
        if (!written) return refuse(written.error());
        path = utf8_encode(utf8_decode(written->string()));
    }
    Json out = Json::object();
    out["installed"] = manifest->id;
    out["name"] = manifest->name;
    out["version"] = manifest->version;
    out["permissions"] = json_ser_permissions_e(manifest->permissions);
    out["sha256"] = digest;
    out["path"] = path ? Json(*path) : Json(nullptr);
    out["source"] = source;
    // Has to come last: it moves the manifest, the path and the module away, and the reply's other
    // members are read from them.
    out["replaced"] = plugin_install(e, InstalledPlugin{std::move(*manifest), std::move(path), source}, std::move(package->module));
    return out;
}

CmdResult cmd_plugin_directory_publish(const CmdCtx& ctx, const Json& args) {
    Engine& e = ctx.engine;
    const std::optional<std::string> server = cmd_arg_str_opt(args, "server");
    // There is no fallback to the server browsed last, whose stored address has lost its query and
    // with it the key.
    if (!server) return std::unexpected(invalid(kPublish, "`server` required: ws://host:port/?key=… (`zelto-server key` prints it)"));
    // Starts out as the error for a call that names neither source; a branch below replaces it.
    // When both are given, `path` wins.
    std::expected<PluginPackage, CmdError> package =
        std::unexpected(invalid(kPublish, "pass `path` (a plugin folder or its zelto-plugin.json) or `plugin` (an installed plugin's id)"));
    if (auto path = cmd_arg_str_opt(args, "path")) {
        package = plugin_dir_package_folder(*path);
    } else if (auto plugin = cmd_arg_str_opt(args, "plugin")) {
        auto found = plugin_find_installed(plugin_prefs(e).plugins, kPublish, *plugin);
        if (!found) return std::unexpected(found.error());
        // A plugin with a folder is packed from disk again, so its assets and later edits to its
        // files go along.
        if ((*found)->path) {
            package = plugin_dir_package_folder(*(*found)->path);
        } else {
            // A plugin without a folder has just its manifest and module in the engine, so it is
            // published with an empty asset list.
            auto module = plugin_module_bytes(e, **found);
            if (!module) return std::unexpected(module.error());
            package = PluginPackage{plugin_manifest_text_compact((*found)->manifest), **module, {}};
        }
    }
    if (!package) return std::unexpected(package.error());
    // The install command runs the same check on a download, so a package it would turn away is
    // stopped here before the upload.
    if (auto loaded = plugin_check_package(*package); !loaded) return std::unexpected(invalid(kPublish, loaded.error()));
    std::vector<std::uint8_t> bundle = plugin_write_bundle(*package);
    // Measured on the finished bundle, since the folder reader caps single files and not their
    // sum. Install uses the same limit, so a bundle of exactly that size can be both published and
    // installed.
    if (bundle.size() > kPluginBundleInstallBytes)
        return std::unexpected(invalid(kPublish, fmt::format("the plugin is larger than {} MiB", 32)));
    // Logged after the local checks, so a call that sends nothing doesn't warn.
    warn_plain_key(*server);
    auto published = answer_of<manage::plugins::Published>(exchange(e, *server, manage::plugins::Publish{std::move(bundle)}), kPublish);
    if (!published) return std::unexpected(published.error());
    Json out = Json::object();
    out["published"] = json_ser_directory_entry_e(published->entry);
    out["server"] = server_source(*server);
    return out;
}

CmdResult cmd_plugin_directory_unpublish(const CmdCtx& ctx, const Json& args) {
    const std::optional<std::string> id = cmd_arg_str_opt(args, "id");
    if (!id) return std::unexpected(invalid(kUnpublish, "`id` required"));
    const std::optional<std::string> server = cmd_arg_str_opt(args, "server");
    if (!server) return std::unexpected(invalid(kUnpublish, "`server` required: ws://host:port/?key=…"));
    warn_plain_key(*server);
    // Without `version` the request carries none, and the reply lists the versions the server says
    // it removed. A copy installed on this machine is not touched.
    auto removed = answer_of<manage::plugins::Removed>(
        exchange(ctx.engine, *server, manage::plugins::Unpublish{*id, cmd_arg_str_opt(args, "version")}), kUnpublish);
    if (!removed) return std::unexpected(removed.error());
    Json out = Json::object();
    out["id"] = *id;
    out["removed"] = removed->versions;
    return out;
}

}  // namespace zelto
