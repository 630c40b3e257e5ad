/*
 * Keeps team libraries, usage reports, plugins, publishers and blocked entries in one SQLite
 * database, behind the TeamStore interface. Public calls reach the connection through on_writer,
 * which runs them one at a time under a single mutex. Calls that read and then write, or that
 * write several tables, also wrap their work in a transaction, so they take effect whole or not at
 * all. Database errors travel back as the error side of StoreResult, while a missing row is an
 * ordinary empty value. The schema must have been checked before the store is handed out, which
 * the open function at the end sees to.
 */
#include <sqlite3.h>

#include <fmt/format.h>

#include <mutex>

#include "store/sqlite_stmt.hpp"
#include "store/store_open.hpp"
#include "store/store_rows.hpp"
#include "store/store_transaction.hpp"
#include "plugin_listing.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

namespace {

class SqliteTeamStore final : public TeamStore {
public:
    // Takes over the connection: the destructor closes it, so the caller must not close it or go
    // on using it after the store is gone.
    explicit SqliteTeamStore(sqlite3* db) : db_(db) {}
    ~SqliteTeamStore() override { sqlite3_close_v2(db_); }

    StoreResult<void> exec(std::string_view sql) { return sqlite_exec(db_, sql); }

    // `body` on the connection under its lock, found and left clean: a transaction a failed rollback
    // left open is ended before anything runs, or the call is refused.
    template <class F>
    auto on_writer(F body) -> decltype(body()) {
        // mutex_ is a plain std::mutex, so a body must not call another public method of this
        // store: that would lock it twice on one thread. Shared steps go into private helpers that
        // take no lock, such as owner_of and mark_newest.
        return store_on_writer(mutex_, db_, kSqliteConn, health_, false, body);
    }

    // `body` inside one write transaction, rolled back when it fails.
    template <class T, class F>
    StoreResult<T> transaction(F body) {
        // IMMEDIATE takes SQLite's write lock at the start, so what the body reads first (the
        // highest version, a plugin's owner) can't be changed by another connection before the
        // body writes. It takes no mutex of its own, so it has to be called from inside on_writer.
        return store_transaction([this](std::string_view sql) { return exec(sql); }, "BEGIN IMMEDIATE", body);
    }

    // Runs while the store is being opened, before anyone else holds it, which is why it uses the
    // connection without on_writer.
    StoreResult<void> check_schema() {
        SqliteStmt v(db_, "PRAGMA user_version");
        auto row = v.step();
        if (!row) return std::unexpected(row.error());
        // SQLite reports user_version as 0 until something sets it, so a newly created file counts
        // as not set up. Only an older schema is refused; a newer number passes.
        if (v.col_u64(0) < kStoreSchemaVersion)
            return store_error(std::string("the server's database hasn't been set up for team libraries"));
        // SQLite keeps this setting per connection, not in the file, and ignores it inside a
        // transaction, so it is set here on every open.
        return exec("PRAGMA foreign_keys=ON;");
    }

    StoreResult<std::optional<StoredLibrary>> library_latest(std::string_view file) override {
        return on_writer([&]() -> StoreResult<std::optional<StoredLibrary>> {
            SqliteStmt s(db_, "SELECT version, published, components FROM libraries WHERE file = ? ORDER BY version DESC LIMIT 1");
            s.text(file);
            auto row = s.step();
            if (!row) return std::unexpected(row.error());
            // Two levels of answer: an error above means the query failed, while an empty optional
            // means the file has no published library.
            if (!*row) return std::optional<StoredLibrary>();
            return std::optional<StoredLibrary>(
                StoredLibrary{std::string(file), s.col_u64(0), s.col_u64(1), team_unpack_ids(s.col_blob(2))});
        });
    }

    StoreResult<TeamCounts> team_counts(std::string_view file, std::string_view plugin) override {
        return on_writer([&]() -> StoreResult<TeamCounts> {
            SqliteStmt s(db_, kTeamCountsSql);
            s.text(file).text(plugin);
            auto row = s.step();
            if (!row) return std::unexpected(row.error());
            return TeamCounts{s.col_u64(0), s.col_u64(1), s.col_u64(2), s.col_u64(3)};
        });
    }

    StoreResult<std::optional<StoreBytes>> library_archive(std::string_view file, std::uint64_t version) override {
        return on_writer([&]() -> StoreResult<std::optional<StoreBytes>> {
            SqliteStmt s(db_, "SELECT archive FROM libraries WHERE file = ? AND version = ?");
            s.text(file).integer(version);
            auto row = s.step();
            if (!row) return std::unexpected(row.error());
            if (!*row) return std::optional<StoreBytes>();
            return std::optional<StoreBytes>(s.col_blob(0));
        });
    }

    // Gives each publish the next number for its file and returns it. Finding the number and
    // inserting the row share a transaction, so two publishers can't be given the same one.
    StoreResult<std::uint64_t> library_publish(std::string_view file, const StoreBytes& archive,
                                               const std::vector<std::uint64_t>& components, std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<std::uint64_t> {
            return transaction<std::uint64_t>([&]() -> StoreResult<std::uint64_t> {
                SqliteStmt last(db_, "SELECT COALESCE(MAX(version), 0) FROM libraries WHERE file = ?");
                last.text(file);
                auto row = last.step();
                if (!row) return std::unexpected(row.error());
                // The query yields 0 for a file with no rows, so its first version is 1; with
                // versions 1, 2 and 3 stored, the next is 4.
                const std::uint64_t version = last.col_u64(0) + 1;
                auto ok = SqliteStmt(db_, "INSERT INTO libraries (file, version, published, components, archive) VALUES (?,?,?,?,?)")
                              .text(file).integer(version).integer(now).blob(team_pack_ids(components)).blob(archive)
                              .run();
                if (!ok) return std::unexpected(ok.error());
                return version;
            });
        });
    }

    // Keeps one report per library and reporter: a second report replaces the first one's time and
    // components. The same transaction then trims the library to its max_reports latest reports,
    // so the table can't be seen over the limit.
    StoreResult<void> usage_put(const StoredUsage& u, std::uint64_t max_reports) override {
        return on_writer([&]() -> StoreResult<void> {
            return transaction<void>([&]() -> StoreResult<void> {
                auto ok = SqliteStmt(db_, "INSERT INTO library_usage (library, reporter, updated, components) VALUES (?,?,?,?) "
                                          "ON CONFLICT (library, reporter) DO UPDATE SET updated = excluded.updated, "
                                          "components = excluded.components")
                              .text(u.library).text(u.reporter).integer(u.updated).blob(team_pack_usage(u.components))
                              .run();
                if (!ok) return ok;
                // Ties in time are settled by reporter name, so the choice is repeatable. With a
                // limit of 2 and reports a at 10, b at 30 and c at 20, b and c stay and a is
                // deleted. The report just written gets no special treatment: if its time is the
                // oldest, it is the one that goes.
                return SqliteStmt(db_, "DELETE FROM library_usage WHERE library = ? AND reporter NOT IN (SELECT reporter FROM "
                                       "library_usage WHERE library = ? ORDER BY updated DESC, reporter LIMIT ?)")
                    .text(u.library).text(u.library).integer(max_reports)
                    .run();
            });
        });
    }

    StoreResult<std::vector<StoredUsage>> usages(std::string_view library) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredUsage>> {
            SqliteStmt s(db_, "SELECT reporter, updated, components FROM library_usage WHERE library = ? ORDER BY reporter");
            s.text(library);
            // The library isn't among the selected columns, so the row reader is given it to fill
            // into each report.
            return sqlite_rows(s, store_usage_row(library));
        });
    }

    StoreResult<std::optional<std::string>> plugin_owner(std::string_view id) override {
        return on_writer([&]() -> StoreResult<std::optional<std::string>> { return owner_of(id); });
    }

    // The checks run before the first write, so other_owner and version_taken leave the tables
    // untouched. Both are successful results holding an outcome, not errors; callers have to look
    // at the value.
    StoreResult<PluginPublishOutcome> plugin_publish(const StoredPlugin& p, const StoreBytes& bundle,
                                                     std::string_view owner_digest) override {
        return on_writer([&]() -> StoreResult<PluginPublishOutcome> {
            return transaction<PluginPublishOutcome>([&]() -> StoreResult<PluginPublishOutcome> {
                auto owner = owner_of(p.id);
                if (!owner) return std::unexpected(owner.error());
                // An empty inner optional means nobody owns the id yet, and the publish goes on to
                // claim it. The owner is checked before the version, so a stranger hears
                // other_owner even when the version exists too.
                if (*owner && **owner != owner_digest) return PluginPublishOutcome::other_owner;
                SqliteStmt taken(db_, "SELECT 1 FROM plugins WHERE id = ? AND version = ?");
                taken.text(p.id).text(p.version);
                auto row = taken.step();
                if (!row) return std::unexpected(row.error());
                if (*row) return PluginPublishOutcome::version_taken;
                if (!*owner)
                    if (auto ok = SqliteStmt(db_, "INSERT INTO plugin_owners (id, owner_digest) VALUES (?,?)")
                                      .text(p.id).text(owner_digest).run();
                        !ok)
                        return std::unexpected(ok.error());
                // Bundles are stored once per hash: versions with identical content share a row,
                // and a second insert is quietly skipped.
                if (auto ok = SqliteStmt(db_, "INSERT INTO plugin_bundles (sha256, body) VALUES (?,?) ON CONFLICT DO NOTHING")
                                  .text(p.sha256).blob(bundle).run();
                    !ok)
                    return std::unexpected(ok.error());
                // The values must follow the order of kTeamPluginColumns, with the search text
                // last: 12 columns plus search make the 13 placeholders. A column added to that
                // list needs a placeholder and a bound value here.
                auto ok = SqliteStmt(db_, fmt::format("INSERT INTO plugins ({}, search) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                                      kTeamPluginColumns))
                              .text(p.id).text(p.version).text(p.name).text(p.description).text(p.author).integer(p.api)
                              .text(p.access).text(team_pack_lines(p.commands)).integer(p.widget ? 1 : 0).integer(p.bytes)
                              .text(p.sha256).integer(p.published).text(plugin_search_text(p))
                              .run();
                if (!ok) return std::unexpected(ok.error());
                // The insert doesn't set newest, so the mark is worked out again before the
                // transaction ends; plugins_matching finds plugins by it.
                if (auto marked = mark_newest(p.id); !marked) return std::unexpected(marked.error());
                return PluginPublishOutcome::stored;
            });
        });
    }

    StoreResult<std::vector<StoredPlugin>> plugins_matching(std::string_view lowered, std::size_t limit) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredPlugin>> {
            // The inner query picks plugins by their newest version's search text, and the outer
            // one returns every version of those. The limit therefore counts plugins, not rows:
            // with limit 2 and matches a (3 versions), b (1) and c (2), four rows come back. instr
            // is case-sensitive, so the text must already be lowered, and it treats % and _ as
            // plain characters.
            SqliteStmt s(db_, fmt::format("SELECT {}, newest FROM plugins WHERE id IN (SELECT id FROM plugins WHERE newest = 1 "
                                          "AND instr(search, ?) > 0 ORDER BY id LIMIT ?) ORDER BY id, published, version",
                                          kTeamPluginColumns));
            s.text(lowered).integer(limit);
            return sqlite_rows(s, store_plugin_row);
        });
    }

    StoreResult<std::vector<StoredPlugin>> plugin_versions(std::string_view id) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredPlugin>> {
            SqliteStmt s(db_, fmt::format("SELECT {} FROM plugins WHERE id = ? ORDER BY published, version", kTeamPluginColumns));
            s.text(id);
            return sqlite_rows(s, store_plugin_row);
        });
    }

    StoreResult<std::optional<StoreBytes>> bundle(std::string_view sha256) override {
        return on_writer([&]() -> StoreResult<std::optional<StoreBytes>> {
            SqliteStmt s(db_, "SELECT body FROM plugin_bundles WHERE sha256 = ?");
            s.text(sha256);
            auto row = s.step();
            if (!row) return std::unexpected(row.error());
            if (!*row) return std::optional<StoreBytes>();
            return std::optional<StoreBytes>(s.col_blob(0));
        });
    }

    // Removes one version, or all of them when none is given, and returns the versions removed; an
    // empty list means nothing matched. The plugin_owners row stays, so the id remains bound to
    // its owner even after its last version is gone.
    StoreResult<std::vector<std::string>> plugin_unpublish(std::string_view id,
                                                           const std::optional<std::string>& version) override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            return transaction<std::vector<std::string>>([&]() -> StoreResult<std::vector<std::string>> {
                SqliteStmt s(db_, version ? "SELECT version FROM plugins WHERE id = ? AND version = ?"
                                          : "SELECT version FROM plugins WHERE id = ? ORDER BY published, version");
                s.text(id);
                if (version) s.text(*version);
                auto gone = sqlite_rows(s, store_text_row);
                if (!gone) return gone;
                for (const std::string& v : *gone)
                    if (auto ok = SqliteStmt(db_, "DELETE FROM plugins WHERE id = ? AND version = ?").text(id).text(v).run(); !ok)
                        return std::unexpected(ok.error());
                // The version removed may have been the marked one, so the mark is moved to one
                // that remains.
                if (auto marked = mark_newest(id); !marked) return std::unexpected(marked.error());
                // This has to follow the deletes: a bundle goes only when no plugin row names its
                // hash, so one shared with another version or plugin survives.
                if (auto ok = SqliteStmt(db_, "DELETE FROM plugin_bundles WHERE sha256 NOT IN (SELECT sha256 FROM plugins)").run();
                    !ok)
                    return std::unexpected(ok.error());
                return gone;
            });
        });
    }

    StoreResult<void> add_publisher(std::string_view digest, std::string_view label, std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<void> {
            // There is no conflict clause here, unlike in block, so a row that breaks a constraint
            // of the table comes back as an error.
            return SqliteStmt(db_, "INSERT INTO publishers (digest, label, created) VALUES (?,?,?)")
                .text(digest).text(label).integer(now)
                .run();
        });
    }

    StoreResult<std::vector<std::string>> publisher_digests() override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            SqliteStmt s(db_, "SELECT digest FROM publishers ORDER BY created, digest");
            return sqlite_rows(s, store_text_row);
        });
    }

    StoreResult<void> block(std::string_view entry, std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<void> {
            // Blocking an entry again succeeds and keeps the time of the first block.
            return SqliteStmt(db_, "INSERT INTO blocked (entry, at) VALUES (?,?) ON CONFLICT DO NOTHING").text(entry).integer(now).run();
        });
    }

    StoreResult<bool> unblock(std::string_view entry) override {
        return on_writer([&]() -> StoreResult<bool> {
            auto ok = SqliteStmt(db_, "DELETE FROM blocked WHERE entry = ?").text(entry).run();
            if (!ok) return std::unexpected(ok.error());
            // Deleting an absent entry is no error, so the change count tells the two cases apart:
            // true if a row went, false if there was none. The count belongs to the connection's
            // latest write, so it must be read under the same lock as the delete.
            return sqlite3_changes(db_) > 0;
        });
    }

    StoreResult<std::vector<std::string>> blocked() override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            SqliteStmt s(db_, "SELECT entry FROM blocked ORDER BY entry");
            return sqlite_rows(s, store_text_row);
        });
    }

    StoreResult<bool> is_blocked(std::string_view entry) override {
        return on_writer([&]() -> StoreResult<bool> {
            SqliteStmt s(db_, "SELECT 1 FROM blocked WHERE entry = ?");
            s.text(entry);
            // The step's own result is the answer: a row means blocked, no row means not, and a
            // failure stays an error rather than turning into false.
            return s.step();
        });
    }

private:
    // The plugin's newest version marked again, after one came or went.
    StoreResult<void> mark_newest(std::string_view id) {
        // All versions are loaded because plugin_newest_of, not the SQL order, decides which is
        // newest.
        SqliteStmt s(db_, fmt::format("SELECT {} FROM plugins WHERE id = ? ORDER BY published, version", kTeamPluginColumns));
        s.text(id);
        auto versions = sqlite_rows(s, store_plugin_row);
        if (!versions) return std::unexpected(versions.error());
        // Nothing is left to mark once the last version is gone, and indexing the empty list below
        // would be invalid.
        if (versions->empty()) return {};
        // One statement sets the chosen version to 1 and the plugin's others to 0, so exactly one
        // stays marked, whichever was before.
        return SqliteStmt(db_, "UPDATE plugins SET newest = CASE WHEN version = ? THEN 1 ELSE 0 END WHERE id = ?")
            .text((*versions)[plugin_newest_of(*versions)].version).text(id)
            .run();
    }
    // Takes no lock, so plugin_publish can call it while on_writer already holds the mutex;
    // plugin_owner is the locking way in.
    StoreResult<std::optional<std::string>> owner_of(std::string_view id) {
        SqliteStmt s(db_, "SELECT owner_digest FROM plugin_owners WHERE id = ?");
        s.text(id);
        return sqlite_first_row(s, store_text_row);
    }

    std::mutex mutex_;
    StoreHealth health_;
    sqlite3* db_;
};

}  // namespace

// If the schema check fails, store_open drops the store, whose destructor closes the connection,
// and the caller gets only the error.
StoreResult<std::unique_ptr<TeamStore>> open_sqlite_team_store(const std::string& path) {
    return store_open<TeamStore>(
        sqlite_connect(path), [](sqlite3* db) { return std::make_unique<SqliteTeamStore>(db); },
        [](SqliteTeamStore& store) { return store.check_schema(); });
}

}  // namespace zelto::server
