#pragma once
// The one schema of every storage engine, as migrations: migration i takes a database from
// version i to i + 1. The column types are filled in per engine.
#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_transaction.hpp"
#include "zelto/server/server_secrets.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {

inline constexpr std::string_view kStoreSeqTaken = "the file's log already holds these changes";

enum class StoreDialect : unsigned char { sqlite, postgres };

inline constexpr std::array<std::string_view, kStoreSchemaVersion> kStoreMigrations{
    R"(CREATE TABLE files (
         id TEXT PRIMARY KEY, name TEXT NOT NULL, created {int} NOT NULL, updated {int} NOT NULL,
         opened {int} NOT NULL, seq {int} NOT NULL, bytes {int} NOT NULL, session {int} NOT NULL,
         next_client {int} NOT NULL, owner_digest TEXT NOT NULL, idle_secs {int} NOT NULL, ip TEXT NOT NULL,
         snapshot_seq {int} NOT NULL, snapshot {blob} NOT NULL);
       CREATE INDEX files_ip ON files(ip);
       CREATE TABLE batches (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, seq {int} NOT NULL, author {int} NOT NULL,
         batch_id {int} NOT NULL, body {blob} NOT NULL, PRIMARY KEY (file, seq));
       CREATE TABLE clients (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, client {int} NOT NULL,
         last_batch {int} NOT NULL, PRIMARY KEY (file, client));
       CREATE TABLE links (
         id TEXT PRIMARY KEY, file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, view {int} NOT NULL,
         label TEXT NOT NULL, created {int} NOT NULL, digest TEXT NOT NULL);
       CREATE INDEX links_file ON links(file);
       CREATE TABLE codes (
         code TEXT PRIMARY KEY, file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE,
         link TEXT NOT NULL REFERENCES links(id) ON DELETE CASCADE, digest TEXT NOT NULL);
       CREATE INDEX codes_file ON codes(file);
       CREATE TABLE reports (
         id {serial}, at {int} NOT NULL, file TEXT NOT NULL, link TEXT NOT NULL, ip TEXT NOT NULL,
         reason TEXT NOT NULL);)",
    R"(CREATE TABLE libraries (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, version {int} NOT NULL,
         published {int} NOT NULL, components {blob} NOT NULL, archive {blob} NOT NULL, PRIMARY KEY (file, version));
       CREATE TABLE library_usage (
         library TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, reporter TEXT NOT NULL,
         updated {int} NOT NULL, components {blob} NOT NULL, PRIMARY KEY (library, reporter));
       CREATE TABLE plugin_owners (id TEXT PRIMARY KEY, owner_digest TEXT NOT NULL);
       CREATE TABLE plugin_bundles (sha256 TEXT PRIMARY KEY, body {blob} NOT NULL);
       CREATE TABLE plugins (
         id TEXT NOT NULL REFERENCES plugin_owners(id), version TEXT NOT NULL, name TEXT NOT NULL,
         description TEXT NOT NULL, author TEXT NOT NULL, api {int} NOT NULL, access TEXT NOT NULL,
         commands TEXT NOT NULL, widget {int} NOT NULL, bytes {int} NOT NULL,
         sha256 TEXT NOT NULL REFERENCES plugin_bundles(sha256), published {int} NOT NULL, PRIMARY KEY (id, version));
       CREATE TABLE publishers (digest TEXT PRIMARY KEY, label TEXT NOT NULL, created {int} NOT NULL);
       CREATE TABLE blocked (entry TEXT PRIMARY KEY, at {int} NOT NULL);)",
    // A group commit keeps each file's batches of one commit in one row: `packed` of them, see store_pack_run.
    // The names the file's sessions gave their members, each with its client: a returning member keeps its
    // name and with it the comments it wrote.
    R"(ALTER TABLE batches ADD COLUMN packed {int} NOT NULL DEFAULT 0;
       CREATE TABLE names (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, name TEXT NOT NULL, client {int} NOT NULL,
         PRIMARY KEY (file, name));)",
    // The plugin directory's listing columns (plugin_listing.hpp): filled for the rows already there by
    // store_plugin_listing_backfill, as the newest version is the server's version order, not SQL's.
    R"(ALTER TABLE plugins ADD COLUMN search TEXT NOT NULL DEFAULT '';
       ALTER TABLE plugins ADD COLUMN newest {int} NOT NULL DEFAULT 0;
       CREATE INDEX plugins_newest ON plugins(newest, id {bytes});)",
    // A file's snapshot in a row of its own: the embedded engine rewrites a whole row on any update, so
    // each commit's seq and each join's time would copy the file's snapshot again.
    R"(CREATE TABLE snapshots (
         file TEXT PRIMARY KEY REFERENCES files(id) ON DELETE CASCADE, body {blob} NOT NULL);
       INSERT INTO snapshots (file, body) SELECT id, snapshot FROM files;
       ALTER TABLE files DROP COLUMN snapshot;)",
    // A snapshot in parts, read back in their order: the embedded engine copies a row's value whole
    // into a record of its own before it stores it, a fresh 80 MB for a large file's, where parts of
    // a megabyte reuse one. An engine picks its part size; an older snapshot is its file's part 0.
    R"(CREATE TABLE snapshot_parts (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, part {int} NOT NULL, body {blob} NOT NULL,
         PRIMARY KEY (file, part));
       INSERT INTO snapshot_parts (file, part, body) SELECT file, 0, body FROM snapshots;
       DROP TABLE snapshots;)",
    // Join codes kept by their digest, as tokens are, and aged from when they were made: the codes
    // kept in clear before are replaced by their digests by store_code_digests, made now.
    R"(ALTER TABLE codes ADD COLUMN created {int} NOT NULL DEFAULT 0;)",
    // The key fingerprint each person of the file proved, with its client: the same install is the same
    // member again after a quit, a restart or on another tab.
    R"(CREATE TABLE member_keys (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, fingerprint TEXT NOT NULL, client {int} NOT NULL,
         PRIMARY KEY (file, fingerprint));)",
};

// The migration after whose SQL the stored codes become digests.
inline constexpr std::size_t kStoreCodeDigestsMigration = 6;

// A code's digest as the codes table keys it.
inline std::string store_code_key(std::string_view code) { return secret_digest(code); }

// The codes that were kept in clear, each with its digest to keep instead.
inline std::vector<std::pair<std::string, std::string>> store_code_digests(const std::vector<std::string>& stored) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& c : stored) out.emplace_back(c, store_code_key(c));
    return out;
}

// One file's reports, every report and every file, for the bounds (`?` the file).
inline constexpr std::string_view kStoreCountsSql =
    "SELECT (SELECT count(*) FROM reports WHERE file = ?), (SELECT count(*) FROM reports), (SELECT count(*) FROM files)";

// The migration that keeps a file's snapshot in parts.
inline constexpr std::size_t kStoreSnapshotPartsMigration = 5;

// `snapshot` cut into parts of at most `part` bytes, at least one (an empty snapshot is one empty part).
inline std::vector<std::span<const std::uint8_t>> store_snapshot_parts(std::span<const std::uint8_t> snapshot, std::size_t part) {
    std::vector<std::span<const std::uint8_t>> out;
    for (std::size_t at = 0; at < snapshot.size(); at += part) out.push_back(snapshot.subspan(at, std::min(part, snapshot.size() - at)));
    if (out.empty()) out.push_back(snapshot);
    return out;
}

// The migration after whose SQL the listing columns are backfilled.
inline constexpr std::size_t kStorePluginListingMigration = 3;

inline std::string store_migration_sql(StoreDialect d, std::size_t i) {
    std::string sql(kStoreMigrations[i]);
    const bool pg = d == StoreDialect::postgres;
    auto fill = [&](std::string_view hole, std::string_view with) {
        for (std::size_t at = sql.find(hole); at != std::string::npos; at = sql.find(hole, at + with.size()))
            sql.replace(at, hole.size(), with);
    };
    fill("{int}", pg ? "BIGINT" : "INTEGER");
    fill("{blob}", pg ? "BYTEA" : "BLOB");
    fill("{serial}", pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY");
    // Byte order, as the listing sorts ids.
    fill(" {bytes}", pg ? " COLLATE \"C\"" : "");
    return sql;
}

// Each author's last batch among `bs`, the clients table's rows after them.
inline std::map<std::uint32_t, std::uint64_t> store_last_batches(const std::vector<StoredBatch>& bs) {
    std::map<std::uint32_t, std::uint64_t> out;
    for (const StoredBatch& b : bs) out[b.author] = b.batch_id;
    return out;
}

// Batches of one commit in one row's body: per batch its seq (8 bytes), author (4), batch id (8), the
// length of its body (4), all little-endian, then the body. The row's seq is the last one's.
inline StoreBytes store_pack_run(const std::vector<StoredBatch>& bs) {
    StoreBytes out;
    std::size_t size = 0;
    for (const StoredBatch& b : bs) size += 24 + b.body.size();
    out.reserve(size);
    auto put = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (const StoredBatch& b : bs) {
        put(b.seq, 8);
        put(b.author, 4);
        put(b.batch_id, 8);
        put(b.body.size(), 4);
        out.insert(out.end(), b.body.begin(), b.body.end());
    }
    return out;
}

// A row read back: its batches after `after` added to `out`; `packed` 0 is a row of one batch.
inline StoreResult<void> store_row_batches(StoredBatch row, std::uint64_t packed, std::uint64_t after,
                                           std::vector<StoredBatch>& out) {
    if (packed == 0) {
        out.push_back(std::move(row));
        return {};
    }
    const StoreBytes& run = row.body;
    std::size_t at = 0;
    auto get = [&](int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= std::uint64_t{run[at + static_cast<std::size_t>(i)]} << (8 * i);
        at += static_cast<std::size_t>(bytes);
        return v;
    };
    for (std::uint64_t n = 0; n < packed; ++n) {
        if (run.size() - at < 24) return store_error(std::string("a stored change can't be read"));
        StoredBatch b;
        b.seq = get(8);
        b.author = static_cast<std::uint32_t>(get(4));
        b.batch_id = get(8);
        const std::uint64_t len = get(4);
        if (run.size() - at < len) return store_error(std::string("a stored change can't be read"));
        const auto from = run.begin() + static_cast<std::ptrdiff_t>(at);
        if (b.seq > after) b.body.assign(from, from + static_cast<std::ptrdiff_t>(len));
        at += static_cast<std::size_t>(len);
        if (b.seq > after) out.push_back(std::move(b));
    }
    return {};
}

// The highest seq a query bound takes (the engines keep signed 64-bit integers).
inline constexpr std::uint64_t kStoreLastSeq = std::uint64_t{1} << 62;

// Each client's last batch: the clients table's as of the last fold, then the log since.
inline std::vector<std::pair<std::uint32_t, std::uint64_t>> store_merge_last_batches(std::map<std::uint32_t, std::uint64_t> last,
                                                                                     const std::vector<StoredBatch>& log) {
    for (const StoredBatch& b : log) last[b.author] = std::max(last[b.author], b.batch_id);
    return {last.begin(), last.end()};
}

// A group commit: each part's batches written by `write_part` in a savepoint of its own, then its fold by
// `fold` in one nested in it, then one COMMIT. A part that fails is rolled back to its savepoint and
// answered with its sentence; a fold that fails only leaves the log whole; a failed commit answers all.
template <class Exec, class Part, class Fold>
std::vector<StoreResult<void>> store_group_commit(Exec&& exec, std::string_view begin, const std::vector<StoreAppend>& parts,
                                                  Part&& write_part, Fold&& fold) {
    std::vector<StoreResult<void>> out(parts.size());
    // First without savepoints, which cost as much as the writes: a failed part is rare, and then the
    // whole group is written again with them.
    for (const bool careful : {false, true}) {
        bool redo = false;
        auto all = store_transaction(exec, begin, [&]() -> StoreResult<void> {
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const StoreAppend& p = parts[i];
                if (!store_part_writes(p)) continue;
                if (careful)
                    if (auto ok = exec("SAVEPOINT store_part"); !ok) return ok;
                out[i] = write_part(p);
                if (!out[i] && !careful) {
                    redo = true;
                    return out[i];
                }
                if (out[i] && p.fold && exec("SAVEPOINT store_fold")) {
                    if (!fold(p)) (void)exec("ROLLBACK TO SAVEPOINT store_fold");
                    (void)exec("RELEASE SAVEPOINT store_fold");
                }
                if (!careful) continue;
                if (!out[i] && !exec("ROLLBACK TO SAVEPOINT store_part")) return out[i];
                if (auto ok = exec("RELEASE SAVEPOINT store_part"); !ok) return ok;
            }
            return {};
        });
        if (redo) {
            out.assign(parts.size(), StoreResult<void>{});
            continue;
        }
        if (!all)
            for (auto& r : out) r = std::unexpected(all.error());
        return out;
    }
    return out;
}

}  // namespace zelto::server
