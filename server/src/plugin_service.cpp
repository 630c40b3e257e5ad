#include "zelto/server/plugin_service.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "plugin_listing.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/codec/plugin_directory_codec.hpp"
#include "zelto/plugin/bundle.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

namespace {

namespace pl = manage::plugins;

pl::Failed plugins_failed(std::string why) { return pl::Failed{std::move(why)}; }

manage::PluginEntry plugins_entry(const StoredPlugin& p, std::span<const StoredPlugin> all) {
    manage::PluginEntry e{p.id,     p.name,   p.version, p.description, p.author,    p.api, p.access,
                          p.commands, p.widget, p.bytes,  p.sha256,      p.published, {}};
    for (const StoredPlugin& v : all) e.versions.push_back(v.version);
    return e;
}

// The store gives the matching plugins' versions by id, so each plugin's are one run of rows: taken in
// place, the newest marked by the store.
manage::PluginAnswer plugins_list(TeamStore& team, const pl::List& r, const StoreTeller& told) {
    const std::string lowered = ascii_lower(r.query);
    // No field holds a line break (see plugin_search_text).
    if (lowered.find('\n') != std::string::npos) return pl::Listed{};
    auto all = team.plugins_matching(lowered, kPluginsListMax);
    if (!all) return plugins_failed(store_told(told, all.error()));
    const std::span<const StoredPlugin> rows(*all);
    pl::Listed out;
    for (std::size_t at = 0; at < rows.size();) {
        std::size_t end = at + 1;
        while (end < rows.size() && rows[end].id == rows[at].id) ++end;
        const auto versions = rows.subspan(at, end - at);
        at = end;
        const auto newest = std::ranges::find_if(versions, &StoredPlugin::newest);
        out.entries.push_back(plugins_entry(newest != versions.end() ? *newest : versions.back(), versions));
    }
    return out;
}

manage::PluginAnswer plugins_fetch(TeamStore& team, const pl::Fetch& r, const StoreTeller& told) {
    auto versions = team.plugin_versions(r.id);
    if (!versions) return plugins_failed(store_told(told, versions.error()));
    if (versions->empty()) return plugins_failed(fmt::format(fmt::runtime(kPluginsNoSuch), r.id));
    const StoredPlugin* pick = nullptr;
    if (r.version) {
        for (const StoredPlugin& v : *versions)
            if (plugin_version_cmp(v.version, *r.version) == std::strong_ordering::equal || v.version == *r.version) pick = &v;
        if (pick == nullptr) return plugins_failed(fmt::format(fmt::runtime(kPluginsNoVersion), *r.version, r.id));
    } else {
        pick = &(*versions)[plugin_newest_of(*versions)];
    }
    auto bundle = team.bundle(pick->sha256);
    if (!bundle) return plugins_failed(store_told(told, bundle.error()));
    // A bundle that went bad in storage is never served.
    if (!*bundle || plugin_sha256_hex(**bundle) != pick->sha256)
        return plugins_failed(fmt::format("the directory's copy of {} {} is damaged", r.id, pick->version));
    return pl::Bundle{plugins_entry(*pick, *versions), std::move(**bundle)};
}

manage::PluginAnswer plugins_publish(TeamStore& team, const PluginsIdentity& who, const pl::Publish& r, std::uint64_t now,
                                     const StoreBounds& bounds, const StoreTeller& told, BoundLocks* locks) {
    if (!who.publisher) return plugins_failed(std::string(kPluginsNotPublisher));
    if (r.bundle.size() > kPluginBundleInstallBytes) return plugins_failed(std::string(kPluginsTooLarge));
    auto package = plugin_read_bundle(r.bundle, kPluginBundleInstallBytes);
    if (!package) return plugins_failed(fmt::format("the bundle can't be read: {}", package.error()));
    auto manifest = plugin_check_package(*package);
    if (!manifest) return plugins_failed(fmt::format("the plugin was refused: {}", manifest.error()));
    StoredPlugin p;
    p.id = manifest->id;
    p.version = manifest->version;
    p.name = manifest->name;
    p.description = manifest->description;
    p.author = manifest->author;
    p.api = manifest->api;
    p.access = manifest->permissions.access == PluginAccess::write ? "write" : "read";
    // The commands it may run, as the install compares them with its manifest.
    p.commands = manifest->permissions.commands;
    p.widget = manifest->widget;
    p.bytes = r.bundle.size();
    p.sha256 = plugin_sha256_hex(r.bundle);
    p.published = now;
    auto bound = bound_lock(locks, &BoundLocks::plugins);
    auto kept = team.team_counts("", p.id);
    if (!kept) return plugins_failed(store_told(told, kept.error()));
    if (kept->plugin_versions >= bounds.plugin_versions)
        return plugins_failed(fmt::format(fmt::runtime(kTooManyPluginVersions), bounds.plugin_versions));
    if (kept->plugin_bytes + r.bundle.size() > (bounds.plugins_mb << 20))
        return plugins_failed(fmt::format(fmt::runtime(kPluginsFull), bounds.plugins_mb));
    auto stored = team.plugin_publish(p, StoreBytes(r.bundle.begin(), r.bundle.end()), who.owner_digest);
    bound = {};
    if (!stored) return plugins_failed(store_told(told, stored.error()));
    if (*stored == PluginPublishOutcome::other_owner) return plugins_failed(fmt::format(fmt::runtime(kPluginsOtherOwner), p.id));
    if (*stored == PluginPublishOutcome::version_taken)
        return plugins_failed(fmt::format(fmt::runtime(kPluginsVersionTaken), p.version, p.id));
    auto versions = team.plugin_versions(p.id);
    if (!versions) return plugins_failed(store_told(told, versions.error()));
    if (versions->empty()) return pl::Published{plugins_entry(p, {})};
    return pl::Published{plugins_entry((*versions)[plugin_newest_of(*versions)], *versions)};
}

manage::PluginAnswer plugins_unpublish(TeamStore& team, const PluginsIdentity& who, const pl::Unpublish& r,
                                       const StoreTeller& told) {
    if (!who.publisher) return plugins_failed(std::string(kPluginsNotPublisher));
    auto owner = team.plugin_owner(r.id);
    if (!owner) return plugins_failed(store_told(told, owner.error()));
    if (!*owner) return plugins_failed(fmt::format(fmt::runtime(kPluginsNoSuch), r.id));
    if (!secrets_equal(**owner, who.owner_digest)) return plugins_failed(fmt::format(fmt::runtime(kPluginsOtherOwner), r.id));
    auto gone = team.plugin_unpublish(r.id, r.version);
    if (!gone) return plugins_failed(store_told(told, gone.error()));
    if (gone->empty())
        return plugins_failed(r.version ? fmt::format(fmt::runtime(kPluginsNoVersion), *r.version, r.id)
                                        : fmt::format(fmt::runtime(kPluginsNoSuch), r.id));
    return pl::Removed{std::move(*gone)};
}

}  // namespace

PluginsIdentity plugins_open(TeamStore& team, const std::string& server_key, const std::string& hello_key) {
    PluginsIdentity who;
    if (hello_key.empty()) return who;
    const std::string digest = secret_digest(hello_key);
    bool ok = secrets_equal(digest, secret_digest(server_key));
    if (auto listed = team.publisher_digests())
        for (const std::string& d : *listed) ok = secrets_equal(digest, d) || ok;
    if (ok) who = PluginsIdentity{true, digest};
    return who;
}

manage::PluginAnswer plugins_answer(TeamStore& team, const PluginsIdentity& who, manage::PluginRequest request,
                                    std::uint64_t now, const StoreBounds& bounds, const StoreTeller& told, BoundLocks* locks) {
    return visit_every(request, Overload{
        [&](const pl::List& r) { return plugins_list(team, r, told); },
        [&](const pl::Fetch& r) { return plugins_fetch(team, r, told); },
        [&](const pl::Publish& r) { return plugins_publish(team, who, r, now, bounds, told, locks); },
        [&](const pl::Unpublish& r) { return plugins_unpublish(team, who, r, told); },
    });
}

}  // namespace zelto::server
