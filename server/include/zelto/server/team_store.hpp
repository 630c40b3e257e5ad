#pragma once
// What the server keeps besides files: each file's published team library (every version) with the
// usage reports of the files that use it, the plugin directory (versions, the publisher's key
// digest that owns each id, bundles by their SHA-256) and the operator's blocked files and
// addresses. One interface, one engine per database, on the tables the file store migrates.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/server/server_store.hpp"

namespace zelto::server {

struct StoredLibrary {
    std::string file;
    std::uint64_t version = 0;
    std::uint64_t published = 0;
    // The component ids the package holds, which usage reports are trimmed to.
    std::vector<std::uint64_t> components;
};

struct StoredUsage {
    std::string library;  // the library's file
    std::string reporter;  // the reporting file's name
    std::uint64_t updated = 0;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> components;
};

// One published version of a plugin as the directory lists it.
struct StoredPlugin {
    std::string id;
    std::string version;
    std::string name;
    std::string description;
    std::string author;
    std::uint32_t api = 0;
    std::string access;
    std::vector<std::string> commands;
    bool widget = false;
    std::uint64_t bytes = 0;
    std::string sha256;
    std::uint64_t published = 0;
    bool newest = false;  // its plugin's newest version, in a listing
};

enum class PluginPublishOutcome : std::uint8_t { stored, other_owner, version_taken };

// What is kept, for the bounds: one file's library versions and every version's bytes, one plugin's
// versions and every bundle's bytes.
struct TeamCounts {
    std::uint64_t library_versions = 0;
    std::uint64_t library_bytes = 0;
    std::uint64_t plugin_versions = 0;
    std::uint64_t plugin_bytes = 0;
};
inline constexpr std::string_view kTeamCountsSql =
    "SELECT (SELECT count(*) FROM libraries WHERE file = ?), (SELECT coalesce(sum(length(archive)), 0) FROM libraries), "
    "(SELECT count(*) FROM plugins WHERE id = ?), (SELECT coalesce(sum(length(body)), 0) FROM plugin_bundles)";

// A blocked entry: "file:ID" or "ip:ADDRESS".
inline constexpr std::string_view kBlockFile = "file:";
inline constexpr std::string_view kBlockIp = "ip:";

class TeamStore {
public:
    virtual ~TeamStore() = default;

    virtual StoreResult<std::optional<StoredLibrary>> library_latest(std::string_view file) = 0;
    virtual StoreResult<std::optional<StoreBytes>> library_archive(std::string_view file, std::uint64_t version) = 0;
    // Stored as the file's next version, in one transaction; the version it got.
    virtual StoreResult<std::uint64_t> library_publish(std::string_view file, const StoreBytes& archive,
                                                       const std::vector<std::uint64_t>& components,
                                                       std::uint64_t now) = 0;
    // Replaces the reporter's last report; past `max_reports` for the library the oldest go.
    virtual StoreResult<TeamCounts> team_counts(std::string_view file, std::string_view plugin) = 0;
    virtual StoreResult<void> usage_put(const StoredUsage& u, std::uint64_t max_reports) = 0;
    virtual StoreResult<std::vector<StoredUsage>> usages(std::string_view library) = 0;

    virtual StoreResult<std::optional<std::string>> plugin_owner(std::string_view id) = 0;
    // The version, its bundle (kept once per digest) and, for a new id, its owner, in one transaction.
    virtual StoreResult<PluginPublishOutcome> plugin_publish(const StoredPlugin& p, const StoreBytes& bundle,
                                                             std::string_view owner_digest) = 0;
    // The first `limit` plugins by id (byte order) whose newest version's id, name, description or author
    // holds `lowered` ('A' to 'Z' lowered; every plugin when empty): every version of each, by id then
    // publication, so each id's versions are adjacent, the newest marked.
    virtual StoreResult<std::vector<StoredPlugin>> plugins_matching(std::string_view lowered, std::size_t limit) = 0;
    virtual StoreResult<std::vector<StoredPlugin>> plugin_versions(std::string_view id) = 0;
    virtual StoreResult<std::optional<StoreBytes>> bundle(std::string_view sha256) = 0;
    // The versions withdrawn (all when none is named); bundles no version names any more go too.
    virtual StoreResult<std::vector<std::string>> plugin_unpublish(std::string_view id,
                                                                   const std::optional<std::string>& version) = 0;

    // Keys besides the server's that may publish plugins, as digests.
    virtual StoreResult<void> add_publisher(std::string_view digest, std::string_view label, std::uint64_t now) = 0;
    virtual StoreResult<std::vector<std::string>> publisher_digests() = 0;

    virtual StoreResult<void> block(std::string_view entry, std::uint64_t now) = 0;
    virtual StoreResult<bool> unblock(std::string_view entry) = 0;
    virtual StoreResult<std::vector<std::string>> blocked() = 0;
    virtual StoreResult<bool> is_blocked(std::string_view entry) = 0;
};

// On the database the file store opened (and migrated) at the same place.
[[nodiscard]] StoreResult<std::unique_ptr<TeamStore>> open_sqlite_team_store(const std::string& path);
[[nodiscard]] StoreResult<std::unique_ptr<TeamStore>> open_postgres_team_store(const std::string& url);

}  // namespace zelto::server
