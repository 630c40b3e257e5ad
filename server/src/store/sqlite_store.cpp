#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>

#include "heap_hand_back.hpp"
#include "plugin_listing.hpp"
#include "store/sqlite_stmt.hpp"
#include "store/store_open.hpp"
#include "store/store_readers.hpp"
#include "store/store_rows.hpp"
#include "store/store_schema.hpp"
#include "store/store_transaction.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/base/unique_fd.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {

namespace {

// A snapshot's part: parts of a megabyte cost a large file's publish a third less than one row did.
constexpr std::size_t kSqliteSnapshotPart = std::size_t{1} << 20;

// The log is copied back once a second; past kSqliteLogKept, once all of it was, it is cut to nothing
// when no reader holds it; past kSqliteLogMost the writer copies and cuts it itself, waiting for readers
// at most kSqliteLogWaitMs. A log begun again is cut back to kSqliteLogKept.
constexpr std::int64_t kSqliteLogKept = std::int64_t{4} << 20;
constexpr std::int64_t kSqliteLogMost = std::int64_t{32} << 20;
constexpr int kSqliteLogWaitMs = 250;

class SqliteStore final : public ServerStore {
public:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    ~SqliteStore() override {
        {
            std::lock_guard lock(checkpoint_mutex_);
            stopping_ = true;
        }
        checkpoint_wake_.notify_all();
        if (checkpointer_.joinable()) checkpointer_.join();
        if (checkpoint_db_ != nullptr) sqlite3_close_v2(checkpoint_db_);
        statements_.clear();
        readers_.reset();
        sqlite3_close_v2(db_);
    }

    // The log of the database is copied back into it by a connection and thread of their own, about
    // once a second, so that no commit waits for that copy and its sync to disk. A checkpoint that does
    // nothing is told once, and the writer's commits checkpoint by SQLite's own rule from then on.
    void checkpoint_in_background(const std::string& path) {
        log_path_ = path + "-wal";
        if (sqlite3_open_v2(path.c_str(), &checkpoint_db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(checkpoint_db_);
            checkpoint_db_ = nullptr;
            return;
        }
        // A connection learns the database is write-ahead logged only by reading it: until then a
        // checkpoint answers "not in that mode" and copies nothing.
        if (!sqlite_exec(checkpoint_db_, "SELECT count(*) FROM sqlite_master")) return;
        if (!exec("PRAGMA wal_autocheckpoint=0")) return;
        auto started = spawn_owned("store-checkpoint", [this] {
            std::unique_lock lock(checkpoint_mutex_);
            std::uint64_t handed_back = 0;
            while (!checkpoint_wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) {
                if (!checkpointing_) continue;
                lock.unlock();
                checkpoint();
                heap_hand_back_if_asked(handed_back);
                lock.lock();
            }
        }, [this](const ThreadFailure& f) { checkpoint_by_writer(fmt::format("the log's checkpoint failed ({})", f.what)); });
        if (started) checkpointer_ = std::move(*started);
        else (void)exec("PRAGMA wal_autocheckpoint=1000");
    }

    // One turn of the checkpoint: the log copied back as far as readers allow, and cut when all of it was.
    void checkpoint() {
        int frames = -1;
        int copied = -1;
        sqlite3_busy_timeout(checkpoint_db_, 0);
        const int rc = sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
        // Busy: the writer is cutting the log itself this moment.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return;
        if (rc != SQLITE_OK || frames < 0) {
            checkpoint_by_writer(fmt::format("the log's checkpoint did nothing ({})",
                                             rc != SQLITE_OK ? sqlite3_errstr(rc) : "the connection isn't write-ahead logged"));
            return;
        }
        // Copied whole: cut when nothing reads it and no commit runs. Busy is the usual answer under
        // load: the next turn tries again (and the writer bounds a log that grows on).
        if (copied < frames || static_cast<std::int64_t>(log_bytes()) <= kSqliteLogKept) return;
        (void)sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }

    // The background checkpoint given up: told once, the writer checkpoints as its log grows.
    void checkpoint_by_writer(const std::string& why) {
        checkpointing_ = false;
        tell(fmt::format("{}: the database's own checkpoint takes over", why));
        (void)write_use(false, [&] { return exec("PRAGMA wal_autocheckpoint=1000"); });
    }

    std::uint64_t log_bytes() const override {
        struct stat st{};
        if (log_path_.empty() || ::stat(log_path_.c_str(), &st) != 0) return 0;
        return static_cast<std::uint64_t>(st.st_size);
    }
    bool writable() const override { return health_.writable(); }
    // While its writes fail, a write that changes nothing (the schema's version as it is) tells when
    // they go through again.
    void probe() override {
        if (!health_.writable())
            (void)write_use(true, [&] { return exec(fmt::format("PRAGMA user_version={}", kStoreMigrations.size())); });
    }

    // `body` on the writer's connection under its lock, the connection found and left clean; a write's
    // end sets the store's health.
    template <class F>
    auto write_use(bool writes, F body) -> decltype(body()) {
        return store_on_writer(mutex_, db_, kSqliteConn, health_, writes, body, [&] {
            if (writes) bound_log();
        });
    }

    // Commits that never pause starve the background checkpoint (it never finds the log copied whole
    // and the writer lock free at once): past kSqliteLogMost the writer, between its transactions,
    // copies the log back and cuts it itself, waiting briefly for readers.
    void bound_log() {
        if (checkpoint_db_ == nullptr || static_cast<std::int64_t>(log_bytes()) <= kSqliteLogMost) return;
        sqlite3_busy_timeout(db_, kSqliteLogWaitMs);
        (void)sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_busy_timeout(db_, kSqliteBusyMs);
    }
    template <class F>
    auto write(F body) {
        return write_use(true, std::move(body));
    }
    template <class F>
    auto on_writer(F body) {
        return write_use(false, std::move(body));
    }

    // Reads get read-only connections of their own: in write-ahead mode they never wait for commits.
    void read_beside(const std::string& path, std::size_t readers) {
        readers_.emplace(
            [path]() -> sqlite3* {
                sqlite3* db = nullptr;
                if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
                    sqlite3_close_v2(db);
                    return nullptr;
                }
                sqlite3_busy_timeout(db, kSqliteBusyMs);
                return db;
            },
            [](sqlite3* db) { sqlite3_close_v2(db); }, kSqliteConn, readers);
    }

    template <class F>
    auto read(F body) {
        if (readers_)
            if (auto out = readers_->read(body)) return std::move(*out);
        return on_writer([&] { return body(db_); });
    }

    StoreResult<void> exec(std::string_view sql) { return sqlite_exec(db_, sql); }

    // The statements of every commit, prepared once.
    SqliteStmt& cached(const std::string& sql) {
        auto& slot = statements_[sql];
        if (!slot) slot = std::make_unique<SqliteStmt>(db_, sql);
        return slot->again();
    }

    StoreResult<void> write_part(const StoreAppend& p) {
        std::uint64_t bytes = 0;
        for (const StoredBatch& b : p.batches) bytes += b.body.size();
        if (!p.batches.empty()) {
            const StoredBatch& last = p.batches.back();
            const bool one = p.batches.size() == 1;
            if (auto ok = cached("INSERT INTO batches (file, seq, author, batch_id, body, packed) VALUES (?,?,?,?,?,?)")
                              .text(p.file).integer(last.seq).integer(last.author).integer(last.batch_id)
                              .blob(one ? last.body : store_pack_run(p.batches)).integer(one ? 0 : p.batches.size()).run();
                !ok)
                return ok;
        }
        if (!p.batches.empty()) {
            // The part follows the file's last stored seq, or another writer got there first.
            if (auto ok = cached("UPDATE files SET seq = ?, updated = ?, bytes = bytes + ? WHERE id = ? AND seq < ?")
                              .integer(p.batches.back().seq).integer(p.now).integer(bytes).text(p.file)
                              .integer(p.batches.front().seq).run();
                !ok)
                return ok;
            if (sqlite3_changes(db_) == 0) return store_error(std::string(kStoreSeqTaken));
        }
        // A name given again is its latest person's: the hub gives a name anew only once nothing is
        // written under it for the one before.
        for (const auto& [name, client] : p.names)
            if (auto ok = cached("INSERT INTO names (file, name, client) VALUES (?,?,?) ON CONFLICT (file, name) DO UPDATE SET client = excluded.client")
                              .text(p.file).text(name).integer(client).run();
                !ok)
                return ok;
        for (const auto& [key, client] : p.keys)
            if (auto ok = cached("INSERT INTO member_keys (file, fingerprint, client) VALUES (?,?,?) ON CONFLICT (file, fingerprint) DO UPDATE SET client = excluded.client")
                              .text(p.file).text(key).integer(client).run();
                !ok)
                return ok;
        if (p.name)
            if (auto ok = cached("UPDATE files SET name = ?, updated = ? WHERE id = ?").text(*p.name).integer(p.now).text(p.file).run(); !ok)
                return ok;
        // Never back: a member number given stays given.
        if (p.next_client)
            if (auto ok = cached("UPDATE files SET next_client = ? WHERE id = ? AND next_client < ?")
                              .integer(*p.next_client).text(p.file).integer(*p.next_client).run();
                !ok)
                return ok;
        return {};
    }

    // Batches of the file's log with `after` < seq <= `up_to`, one by one.
    StoreResult<std::vector<StoredBatch>> log_rows(sqlite3* db, std::string_view id, std::uint64_t after, std::uint64_t up_to) {
        SqliteStmt s(db, "SELECT seq, author, batch_id, body, packed FROM batches WHERE file = ? AND seq > ? AND seq <= ? "
                          "ORDER BY seq");
        s.text(id).integer(after).integer(up_to);
        std::vector<StoredBatch> out;
        if (auto ok = sqlite_each_row(s, [&](const SqliteRow& r) { return store_add_log_row(r, after, out); }); !ok)
            return std::unexpected(ok.error());
        return out;
    }

    // The authors and their last batches (as given, or read from the log) go to the clients table
    // before the log up to `seq` goes.
    StoreResult<void> fold(std::string_view id, std::uint64_t seq, const StoreBytes& snapshot,
                           const std::optional<StoreAuthors>& given = std::nullopt) {
        StoreAuthors authors;
        if (given) {
            authors = *given;
        } else {
            auto gone = log_rows(db_, id, 0, seq);
            if (!gone) return std::unexpected(gone.error());
            for (const auto& a : store_last_batches(*gone)) authors.push_back(a);
        }
        SqliteStmt client(db_, "INSERT INTO clients (file, client, last_batch) VALUES (?,?,?) "
                               "ON CONFLICT (file, client) DO UPDATE SET last_batch = max(last_batch, excluded.last_batch)");
        for (const auto& [author, last] : authors)
            if (auto ok = client.again().text(id).integer(author).integer(last).run(); !ok) return ok;
        if (auto ok = SqliteStmt(db_, "DELETE FROM snapshot_parts WHERE file = ?").text(id).run(); !ok) return ok;
        if (auto ok = write_snapshot(id, snapshot); !ok) return ok;
        if (auto ok = SqliteStmt(db_, "UPDATE files SET snapshot_seq = ?, bytes = ? WHERE id = ?")
                          .integer(seq).integer(snapshot.size()).text(id).run();
            !ok)
            return ok;
        return SqliteStmt(db_, "DELETE FROM batches WHERE file = ? AND seq <= ?").text(id).integer(seq).run();
    }

    // The snapshot's parts, written from the caller's bytes.
    StoreResult<void> write_snapshot(std::string_view id, std::span<const std::uint8_t> snapshot) {
        SqliteStmt put(db_, "INSERT INTO snapshot_parts (file, part, body) VALUES (?,?,?)");
        std::uint64_t n = 0;
        for (std::span<const std::uint8_t> part : store_snapshot_parts(snapshot, kSqliteSnapshotPart))
            if (auto ok = put.again().text(id).integer(n++).blob_kept(part).run(); !ok) return ok;
        return {};
    }

    StoreResult<void> migrate() {
        // A new database's pages are 16 KiB: a snapshot of many megabytes is written to the log and copied
        // back page by page, a quarter as many pages as at the default 4 KiB (an older database keeps its
        // size; this pragma changes nothing there).
        // A log begun again after a checkpoint is cut back to kSqliteLogKept, not kept at its largest.
        if (auto ok = exec(fmt::format("PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                       "PRAGMA foreign_keys=ON; PRAGMA cache_size=-32768; PRAGMA journal_size_limit={};",
                                       kSqliteLogKept));
            !ok)
            return ok;
        std::size_t have = 0;
        {
            // Finalised before the migrations: a table can't be dropped under a statement still reading.
            SqliteStmt v(db_, "PRAGMA user_version");
            auto row = v.step();
            if (!row) return std::unexpected(row.error());
            have = static_cast<std::size_t>(v.col_u64(0));
        }
        if (have > kStoreMigrations.size())
            return store_error(fmt::format("the server's database is of a later version ({}, this server knows {})",
                                               have, kStoreMigrations.size()));
        if (have == kStoreMigrations.size()) return {};
        return store_transaction([this](std::string_view sql) { return exec(sql); }, "BEGIN IMMEDIATE",
                                 [&]() -> StoreResult<void> {
                                     for (std::size_t i = have; i < kStoreMigrations.size(); ++i) {
                                         if (auto ok = exec(store_migration_sql(StoreDialect::sqlite, i)); !ok) return ok;
                                         if (i == kStorePluginListingMigration)
                                             if (auto ok = backfill_plugin_listing(); !ok) return ok;
                                         if (i == kStoreCodeDigestsMigration)
                                             if (auto ok = digest_codes(); !ok) return ok;
                                     }
                                     return exec(fmt::format("PRAGMA user_version={}", kStoreMigrations.size()));
                                 });
    }

    StoreResult<void> digest_codes() {
        auto clear = [&] {
            SqliteStmt s(db_, "SELECT code FROM codes");
            return sqlite_rows(s, store_text_row);
        }();
        if (!clear) return std::unexpected(clear.error());
        const auto now = static_cast<std::uint64_t>(std::time(nullptr));
        SqliteStmt put(db_, "UPDATE codes SET code = ?, created = ? WHERE code = ?");
        for (const auto& [was, digest] : store_code_digests(*clear))
            if (auto ok = put.again().text(digest).integer(now).text(was).run(); !ok) return ok;
        return {};
    }

    StoreResult<void> backfill_plugin_listing() {
        SqliteStmt s(db_, "SELECT id, version, name, description, author FROM plugins ORDER BY id, published, version");
        auto rows = sqlite_rows(s, store_plugin_listing_row);
        if (!rows) return std::unexpected(rows.error());
        SqliteStmt mark(db_, "UPDATE plugins SET search = ?, newest = ? WHERE id = ? AND version = ?");
        for (const PluginListingMark& m : plugin_listing_marks(*rows))
            if (auto ok = mark.again().text(m.search).integer(m.newest ? 1 : 0).text(m.id).text(m.version).run(); !ok)
                return ok;
        return {};
    }

    StoreResult<void> write_new_file(const StoredFile& f, std::span<const std::uint8_t> snapshot, std::span<const StoredLink> links,
                                     std::span<const std::string> names) override {
        return write([&]() -> StoreResult<void> {
            const auto row = [&]() -> StoreResult<void> {
                if (auto ok = SqliteStmt(db_, "INSERT INTO files (id, name, created, updated, opened, seq, bytes, session, next_client, "
                                              "owner_digest, idle_secs, ip, snapshot_seq) "
                                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                  .text(f.id).text(f.name).integer(f.created).integer(f.updated).integer(f.opened).integer(f.seq)
                                  .integer(f.bytes).integer(f.session).integer(f.next_client).text(f.owner_digest).integer(f.idle_secs)
                                  .text(f.ip).integer(f.snapshot_seq)
                                  .run();
                    !ok)
                    return ok;
                return write_snapshot(f.id, snapshot);
            };
            return store_transaction([this](std::string_view sql) { return exec(sql); }, "BEGIN IMMEDIATE", [&] {
                return store_new_file_rows(f, links, names, row, [&](const StoredLink& l) { return insert_link(l); },
                                           [&](std::string_view file, std::string_view n, std::uint32_t c) { return insert_name(file, n, c); });
            });
        });
    }

    StoreResult<std::optional<StoredFile>> file(std::string_view id) override {
        return read([&](sqlite3* db) -> StoreResult<std::optional<StoredFile>> {
            SqliteStmt s(db, fmt::format("SELECT {} FROM files WHERE id = ?", kStoreFileColumns));
            s.text(id);
            return sqlite_first_row(s, store_file_row);
        });
    }

    StoreResult<std::vector<StoredFile>> files() override {
        return on_writer([&]() -> StoreResult<std::vector<StoredFile>> {
            SqliteStmt s(db_, fmt::format("SELECT {} FROM files ORDER BY created, id", kStoreFileColumns));
            return sqlite_rows(s, store_file_row);
        });
    }

    StoreResult<std::uint64_t> count_kept_from(std::string_view ip) override {
        return on_writer([&]() -> StoreResult<std::uint64_t> {
            SqliteStmt s(db_, "SELECT count(*) FROM files WHERE owner_digest <> '' AND ip = ?");
            s.text(ip);
            auto row = s.step();
            if (!row) return std::unexpected(row.error());
            return s.col_u64(0);
        });
    }

    StoreResult<void> rename_file(std::string_view id, std::string_view name, std::uint64_t now) override {
        return write([&]() -> StoreResult<void> {
            return SqliteStmt(db_, "UPDATE files SET name = ?, updated = ? WHERE id = ?").text(name).integer(now).text(id).run();
        });
    }

    StoreResult<bool> remove_file(std::string_view id) override {
        return write([&]() -> StoreResult<bool> {
            auto ok = SqliteStmt(db_, "DELETE FROM files WHERE id = ?").text(id).run();
            if (!ok) return std::unexpected(ok.error());
            return sqlite3_changes(db_) > 0;
        });
    }

    StoreResult<void> set_opened(std::string_view id, std::uint64_t now) override {
        return write([&]() -> StoreResult<void> {
            return SqliteStmt(db_, "UPDATE files SET opened = ? WHERE id = ?").integer(now).text(id).run();
        });
    }

    StoreResult<void> set_next_client(std::string_view id, std::uint32_t next_client) override {
        return write([&]() -> StoreResult<void> {
            return SqliteStmt(db_, "UPDATE files SET next_client = ? WHERE id = ?").integer(next_client).text(id).run();
        });
    }

    StoreResult<StoreBytes> snapshot(std::string_view id) override {
        return read([&](sqlite3* db) -> StoreResult<StoreBytes> {
            // Both reads see one state of the database.
            return store_transaction([db](std::string_view sql) { return sqlite_exec(db, sql); }, "BEGIN",
                                     [&] { return snapshot_on(db, id); });
        });
    }
    StoreResult<StoreBytes> snapshot_on(sqlite3* db, std::string_view id) {
        // Its size first, so the parts go into one buffer instead of one doubling as they come.
        SqliteStmt size(db, "SELECT sum(length(body)) FROM snapshot_parts WHERE file = ?");
        size.text(id);
        if (auto row = size.step(); !row) return std::unexpected(row.error());
        StoreBytes out;
        out.reserve(size.col_u64(0));
        SqliteStmt s(db, "SELECT body FROM snapshot_parts WHERE file = ? ORDER BY part");
        s.text(id);
        for (bool any = false;; any = true) {
            auto row = s.step();
            if (!row) return std::unexpected(row.error());
            if (!*row && !any) return store_error(std::string("the file is gone from the server"));
            if (!*row) return out;
            s.col_blob_append(0, out);
        }
    }

    std::vector<StoreResult<void>> append_group(const std::vector<StoreAppend>& parts) override {
        std::lock_guard lock(mutex_);
        StoreWriterUse<sqlite3> use(db_, kSqliteConn, health_, true);
        if (auto ok = use.ready(); !ok) return std::vector<StoreResult<void>>(parts.size(), std::unexpected(ok.error()));
        auto out = store_group_commit([this](std::string_view sql) { return exec(sql); }, "BEGIN IMMEDIATE", parts,
                                  [this](const StoreAppend& p) { return write_part(p); },
                                  [this](const StoreAppend& p) { return fold(p.file, p.fold_seq, *p.fold, p.fold_clients); });
        use.settle(std::ranges::any_of(out, [](const StoreResult<void>& r) { return r.has_value(); }));
        bound_log();
        return out;
    }

    StoreResult<std::vector<StoredBatch>> batches_after(std::string_view id, std::uint64_t seq) override {
        return read([&](sqlite3* db) { return log_rows(db, id, seq, kStoreLastSeq); });
    }

    StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> client_batches(std::string_view id) override {
        return read([&](sqlite3* db) -> StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> {
            return store_transaction([db](std::string_view sql) { return sqlite_exec(db, sql); }, "BEGIN",
                                     [&] { return client_batches_on(db, id); });
        });
    }
    StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> client_batches_on(sqlite3* db, std::string_view id) {
        SqliteStmt s(db, "SELECT client, last_batch FROM clients WHERE file = ?");
        s.text(id);
        std::map<std::uint32_t, std::uint64_t> last;
        if (auto ok = sqlite_each_row(s, [&](const SqliteRow& r) { last[static_cast<std::uint32_t>(r.u64(0))] = r.u64(1); }); !ok)
            return std::unexpected(ok.error());
        // The table holds them as of the last fold; the log since has the rest.
        auto log = log_rows(db, id, 0, kStoreLastSeq);
        if (!log) return std::unexpected(log.error());
        return store_merge_last_batches(std::move(last), *log);
    }

    StoreResult<void> compact(std::string_view id, std::uint64_t seq, const StoreBytes& snapshot) override {
        return write([&]() -> StoreResult<void> {
            return store_transaction([this](std::string_view sql) { return exec(sql); }, "BEGIN IMMEDIATE",
                                     [&] { return fold(id, seq, snapshot); });
        });
    }

    StoreResult<void> add_name(std::string_view file, std::string_view name, std::uint32_t client) override {
        return write([&]() -> StoreResult<void> { return insert_name(file, name, client); });
    }
    StoreResult<void> insert_name(std::string_view file, std::string_view name, std::uint32_t client) {
        return SqliteStmt(db_, "INSERT INTO names (file, name, client) VALUES (?,?,?) ON CONFLICT (file, name) DO NOTHING")
            .text(file).text(name).integer(client).run();
    }

    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> names(std::string_view file) override {
        return text_client_rows("SELECT name, client FROM names WHERE file = ? ORDER BY name", file);
    }
    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> member_keys(std::string_view file) override {
        return text_client_rows("SELECT fingerprint, client FROM member_keys WHERE file = ? ORDER BY fingerprint", file);
    }
    // The rows of a (text, client) query of one file.
    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> text_client_rows(const char* sql, std::string_view file) {
        return read([&](sqlite3* db) -> StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> {
            SqliteStmt s(db, sql);
            s.text(file);
            return sqlite_rows(s, store_text_client_row);
        });
    }

    StoreResult<void> add_link(const StoredLink& l) override {
        return write([&]() -> StoreResult<void> { return insert_link(l); });
    }
    StoreResult<void> insert_link(const StoredLink& l) {
        return SqliteStmt(db_, "INSERT INTO links (id, file, view, label, created, digest) VALUES (?,?,?,?,?,?)")
            .text(l.id).text(l.file).integer(l.view ? 1 : 0).text(l.label).integer(l.created).text(l.digest).run();
    }

    StoreResult<std::vector<StoredLink>> links(std::string_view file) override {
        return read([&](sqlite3* db) -> StoreResult<std::vector<StoredLink>> {
            SqliteStmt s(db, "SELECT id, file, view, label, created, digest FROM links WHERE file = ? ORDER BY created, id");
            s.text(file);
            return sqlite_rows(s, store_link_row);
        });
    }

    StoreResult<bool> revoke_link(std::string_view file, std::string_view link) override {
        return write([&]() -> StoreResult<bool> {
            auto ok = SqliteStmt(db_, "DELETE FROM links WHERE file = ? AND id = ?").text(file).text(link).run();
            if (!ok) return std::unexpected(ok.error());
            return sqlite3_changes(db_) > 0;
        });
    }

    StoreResult<void> add_code(const StoredCode& c) override {
        return write([&]() -> StoreResult<void> {
            return SqliteStmt(db_, "INSERT INTO codes (code, file, link, digest, created) VALUES (?,?,?,?,?)")
                .text(store_code_key(c.code)).text(c.file).text(c.link).text(c.digest).integer(c.created).run();
        });
    }

    StoreResult<std::optional<StoredCode>> code(std::string_view code) override {
        return read([&](sqlite3* db) -> StoreResult<std::optional<StoredCode>> {
            SqliteStmt s(db, "SELECT code, file, link, digest, created FROM codes WHERE code = ?");
            s.text(store_code_key(code));
            return sqlite_first_row(s, store_code_row);
        });
    }

    StoreResult<std::vector<StoredCode>> codes(std::string_view file) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredCode>> {
            SqliteStmt s(db_, "SELECT code, file, link, digest, created FROM codes WHERE file = ? ORDER BY code");
            s.text(file);
            return sqlite_rows(s, store_code_row);
        });
    }

    StoreResult<void> add_report(const StoredReport& r) override {
        return write([&]() -> StoreResult<void> {
            return SqliteStmt(db_, "INSERT INTO reports (at, file, link, ip, reason) VALUES (?,?,?,?,?)")
                .integer(r.at).text(r.file).text(r.link).text(r.ip).text(r.reason).run();
        });
    }

    StoreResult<std::vector<StoredReport>> reports() override {
        return on_writer([&]() -> StoreResult<std::vector<StoredReport>> {
            SqliteStmt s(db_, "SELECT at, file, link, ip, reason FROM reports ORDER BY id");
            return sqlite_rows(s, store_report_row);
        });
    }

    StoreResult<StoreCounts> counts(std::string_view file) override {
        return on_writer([&]() -> StoreResult<StoreCounts> {
            SqliteStmt s(db_, std::string(kStoreCountsSql));
            s.text(file);
            auto row = s.step();
            if (!row) return std::unexpected(row.error());
            return StoreCounts{s.col_u64(0), s.col_u64(1), s.col_u64(2)};
        });
    }

    StoreResult<std::vector<std::string>> idle_files(std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            SqliteStmt s(db_, "SELECT id FROM files WHERE owner_digest <> '' AND idle_secs > 0 AND opened + idle_secs <= ? "
                              "ORDER BY id");
            s.integer(now);
            return sqlite_rows(s, store_text_row);
        });
    }

    void release_memory() override {
        {
            std::lock_guard lock(mutex_);
            (void)sqlite3_db_release_memory(db_);
        }
        // Opened serialized: safe beside the checkpoint itself.
        if (checkpoint_db_ != nullptr) (void)sqlite3_db_release_memory(checkpoint_db_);
        // Each read connection keeps the pages of the last file it read whole, and its own caches.
        if (readers_) readers_->close_idle();
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<SqliteStmt>> statements_;
    std::optional<StoreReaders<sqlite3>> readers_;
    sqlite3* checkpoint_db_ = nullptr;
    std::mutex checkpoint_mutex_;
    std::condition_variable checkpoint_wake_;
    bool stopping_ = false;
    std::atomic<bool> checkpointing_{true};
    std::string log_path_;
    std::thread checkpointer_;
    StoreHealth health_;
    sqlite3* db_;
};

// `path` readable and writable by its user alone: made so when `make`, else only when it is there.
StoreResult<void> sqlite_make_private(const std::string& path, bool make) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT : 0);
    UniqueFd fd(::open(path.c_str(), flags, 0600));
    if (!fd.valid() && errno == ENOENT && !make) return {};
    if (!fd.valid() || ::fchmod(fd.get(), 0600) != 0)
        return store_error(fmt::format("can't make {} private to the server's user: {}", path, std::strerror(errno)));
    return {};
}

}  // namespace

StoreResult<std::unique_ptr<ServerStore>> open_sqlite_store(const std::string& path, std::size_t readers) {
    // The database is as private as the key: made readable by its user alone before the engine opens
    // it (its log and shared-memory files take its mode), and made so again when an older one wasn't.
    if (auto ok = sqlite_make_private(path, true); !ok) return std::unexpected(ok.error());
    return store_open<ServerStore>(
        sqlite_connect(path, SQLITE_OPEN_CREATE), [](sqlite3* db) { return std::make_unique<SqliteStore>(db); },
        [&](SqliteStore& store) -> StoreResult<void> {
            if (auto ok = store.migrate(); !ok) return ok;
            for (const char* part : {"-wal", "-shm"})
                if (auto ok = sqlite_make_private(path + part, false); !ok) return ok;
            store.checkpoint_in_background(path);
            store.read_beside(path, readers);
            return {};
        });
}

}  // namespace zelto::server
