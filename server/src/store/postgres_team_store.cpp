/*
 * Keeps team libraries, their usage reports, plugins, publishers and a block list in PostgreSQL,
 * over one libpq connection. Each overriding method hands a lambda to on_writer, which runs it
 * under the store's mutex, and inside it run or exec sends SQL with bound values and a row reader
 * turns the result into store types. Writes made of several statements also go through
 * transaction, and those that number a library or publish or remove a plugin first take an
 * advisory lock, because the mutex can't hold back other connections. A failed statement comes
 * back as the error half of StoreResult.
 */
#include <libpq-fe.h>

#include <fmt/format.h>

#include <mutex>

#include "store/pg_exec.hpp"
#include "store/store_open.hpp"
#include "store/store_rows.hpp"
#include "store/store_transaction.hpp"
#include "plugin_listing.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

namespace {

// The private helpers, run, exec and transaction take no lock themselves. The overrides do,
// through on_writer, and std::mutex isn't recursive, so code inside a body must call the helpers
// and not another override, which would wait on itself.
class PgTeamStore final : public TeamStore {
public:
    // Takes ownership of the connection: the destructor closes it, so the caller must not finish
    // it as well.
    explicit PgTeamStore(PGconn* c) : conn_(c) {}
    ~PgTeamStore() override { PQfinish(conn_); }

    StoreResult<PgResult> run(std::string_view sql, const PgArgs& args = {}) { return pg_run(conn_, sql, args); }
    // For statements whose rows don't matter: the result is dropped and only success or the error
    // is kept.
    StoreResult<void> exec(std::string_view sql, const PgArgs& args = {}) {
        auto r = run(sql, args);
        if (!r) return std::unexpected(r.error());
        return {};
    }

    // `body` on the connection under its lock, found and left clean: a transaction a failed rollback
    // left open is ended before anything runs, or the call is refused.
    template <class F>
    auto on_writer(F body) -> decltype(body()) {
        return store_on_writer(mutex_, conn_, kPgConn, health_, false, body);
    }

    // Passes exec on as the way to send the transaction's own statements, so they use the same
    // connection as the body's. It takes no lock, so callers wrap it in on_writer.
    template <class T, class F>
    StoreResult<T> transaction(F body) {
        return store_transaction([this](std::string_view sql) { return exec(sql); }, "BEGIN", body);
    }

    // Runs outside on_writer, which holds only because it is called while the store is being
    // opened, before anyone else has it.
    StoreResult<void> check_schema() {
        auto v = run("SELECT version FROM zelto_schema");
        if (!v) return std::unexpected(v.error());
        // The row count is tested first, so an empty version table is refused without reading a
        // row that isn't there. Only a lower version is refused; an equal or higher one passes.
        if (PQntuples(v->get()) == 0 || pg_u64(v->get(), 0, 0) < kStoreSchemaVersion)
            return store_error(std::string("the server's database hasn't been set up for team libraries"));
        return {};
    }

    // The newest version is the highest number, not the latest published time. A file with no
    // versions gives an empty optional, which is not an error.
    StoreResult<std::optional<StoredLibrary>> library_latest(std::string_view file) override {
        return on_writer([&]() -> StoreResult<std::optional<StoredLibrary>> {
            auto r = run("SELECT version, published, components FROM libraries WHERE file = $1 ORDER BY version DESC LIMIT 1",
                         PgArgs().text(file));
            if (!r) return std::unexpected(r.error());
            if (PQntuples(r->get()) == 0) return std::optional<StoredLibrary>();
            // Columns are read by position, so the order in the SELECT must stay version,
            // published, components.
            return std::optional<StoredLibrary>(StoredLibrary{std::string(file), pg_u64(r->get(), 0, 0), pg_u64(r->get(), 0, 1),
                                                              team_unpack_ids(pg_blob(r->get(), 0, 2))});
        });
    }

    StoreResult<TeamCounts> team_counts(std::string_view file, std::string_view plugin) override {
        return on_writer([&]() -> StoreResult<TeamCounts> {
            // The shared SQL marks its values with `?`, while PostgreSQL wants `$1` and `$2`. Each
            // find meets the first mark still left, so the first `?` becomes the file and the
            // second the plugin. The text must hold both: with none to find, replace would throw
            // std::out_of_range.
            std::string sql(kTeamCountsSql);
            sql.replace(sql.find('?'), 1, "$1");
            sql.replace(sql.find('?'), 1, "$2");
            auto r = run(sql, PgArgs().text(file).text(plugin));
            if (!r) return std::unexpected(r.error());
            // Row 0 is read without a count check, so the query must give a row even when nothing
            // matches, with its four numbers in the order of TeamCounts.
            return TeamCounts{pg_u64(r->get(), 0, 0), pg_u64(r->get(), 0, 1), pg_u64(r->get(), 0, 2), pg_u64(r->get(), 0, 3)};
        });
    }

    StoreResult<std::optional<StoreBytes>> library_archive(std::string_view file, std::uint64_t version) override {
        return on_writer([&]() -> StoreResult<std::optional<StoreBytes>> {
            auto r = run("SELECT archive FROM libraries WHERE file = $1 AND version = $2", PgArgs().text(file).integer(version));
            if (!r) return std::unexpected(r.error());
            if (PQntuples(r->get()) == 0) return std::optional<StoreBytes>();
            return std::optional<StoreBytes>(pg_blob(r->get(), 0, 0));
        });
    }

    // Returns the version number given to the new archive. The number is worked out and stored in
    // one transaction, so a failed insert uses none up.
    StoreResult<std::uint64_t> library_publish(std::string_view file, const StoreBytes& archive,
                                               const std::vector<std::uint64_t>& components, std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<std::uint64_t> {
            return transaction<std::uint64_t>([&]() -> StoreResult<std::uint64_t> {
                // Publishers of one file through different processes take their turns.
                if (auto ok = exec("SELECT pg_advisory_xact_lock(hashtext($1))", PgArgs().text(file)); !ok)
                    return std::unexpected(ok.error());
                // Must come after the lock: under PostgreSQL's default isolation each statement
                // sees what was committed before it began, so this one sees the version of the
                // publisher it waited for. With no rows COALESCE gives 0 and the first version is
                // 1; after 7 comes 8.
                auto last = run("SELECT COALESCE(MAX(version), 0) FROM libraries WHERE file = $1", PgArgs().text(file));
                if (!last) return std::unexpected(last.error());
                const std::uint64_t version = pg_u64(last->get(), 0, 0) + 1;
                if (auto ok = exec("INSERT INTO libraries (file, version, published, components, archive) VALUES ($1,$2,$3,$4,$5)",
                                   PgArgs().text(file).integer(version).integer(now).blob(team_pack_ids(components)).blob(archive));
                    !ok)
                    return std::unexpected(ok.error());
                return version;
            });
        });
    }

    StoreResult<void> usage_put(const StoredUsage& u, std::uint64_t max_reports) override {
        return on_writer([&]() -> StoreResult<void> {
            return transaction<void>([&]() -> StoreResult<void> {
                // A reporter has one row per library, and a new report replaces its time and
                // components instead of adding a row.
                if (auto ok = exec("INSERT INTO library_usage (library, reporter, updated, components) VALUES ($1,$2,$3,$4) "
                                   "ON CONFLICT (library, reporter) DO UPDATE SET updated = excluded.updated, "
                                   "components = excluded.components",
                                   PgArgs().text(u.library).text(u.reporter).integer(u.updated).blob(team_pack_usage(u.components)));
                    !ok)
                    return ok;
                // Trims the library to its max_reports latest reports, with ties going to the
                // lower reporter name. With a limit of 2 and reports a at 5, b at 7 and c at 7, a
                // is deleted; with a limit of 1 only b stays. The report just written goes too if
                // its time is too old to make the cut.
                return exec("DELETE FROM library_usage WHERE library = $1 AND reporter NOT IN (SELECT reporter FROM "
                            "library_usage WHERE library = $1 ORDER BY updated DESC, reporter LIMIT $2)",
                            PgArgs().text(u.library).integer(max_reports));
            });
        });
    }

    StoreResult<std::vector<StoredUsage>> usages(std::string_view library) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredUsage>> {
            auto r = run("SELECT reporter, updated, components FROM library_usage WHERE library = $1 ORDER BY reporter",
                         PgArgs().text(library));
            // The library isn't among the selected columns, so the row reader is given it.
            return pg_rows(r, store_usage_row(library));
        });
    }

    StoreResult<std::optional<std::string>> plugin_owner(std::string_view id) override {
        return on_writer([&]() -> StoreResult<std::optional<std::string>> { return owner_of(id); });
    }

    // The checks come before any write, so other_owner and version_taken leave the tables as they
    // were. Both are ordinary results, not errors.
    StoreResult<PluginPublishOutcome> plugin_publish(const StoredPlugin& p, const StoreBytes& bundle,
                                                     std::string_view owner_digest) override {
        return on_writer([&]() -> StoreResult<PluginPublishOutcome> {
            return transaction<PluginPublishOutcome>([&]() -> StoreResult<PluginPublishOutcome> {
                // Taken before the owner is read, so two first publishers of one id can't both
                // find it unowned. The prefix must match the one in plugin_unpublish, or the two
                // would no longer wait for each other.
                if (auto ok = exec("SELECT pg_advisory_xact_lock(hashtext($1))", PgArgs().text("plugin:" + p.id)); !ok)
                    return std::unexpected(ok.error());
                auto owner = owner_of(p.id);
                if (!owner) return std::unexpected(owner.error());
                // The outer optional tells whether the id has an owner at all; an unowned id
                // passes and is claimed below.
                if (*owner && **owner != owner_digest) return PluginPublishOutcome::other_owner;
                // A published version is never overwritten here, even by the same bytes.
                auto taken = run("SELECT 1 FROM plugins WHERE id = $1 AND version = $2", PgArgs().text(p.id).text(p.version));
                if (!taken) return std::unexpected(taken.error());
                if (PQntuples(taken->get()) > 0) return PluginPublishOutcome::version_taken;
                if (!*owner)
                    if (auto ok = exec("INSERT INTO plugin_owners (id, owner_digest) VALUES ($1,$2)",
                                       PgArgs().text(p.id).text(owner_digest));
                        !ok)
                        return std::unexpected(ok.error());
                // Bodies are keyed by the digest the caller supplies, so plugins or versions with
                // the same bundle share one row and the second insert does nothing.
                if (auto ok = exec("INSERT INTO plugin_bundles (sha256, body) VALUES ($1,$2) ON CONFLICT DO NOTHING",
                                   PgArgs().text(p.sha256).blob(bundle));
                    !ok)
                    return std::unexpected(ok.error());
                // The values must follow the order of kTeamPluginColumns: twelve columns, then the
                // search text as `$13`. The newest column isn't set here; mark_newest does that.
                if (auto ok = exec(fmt::format("INSERT INTO plugins ({}, search) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13)",
                                               kTeamPluginColumns),
                                   PgArgs().text(p.id).text(p.version).text(p.name).text(p.description).text(p.author)
                                       .integer(p.api).text(p.access).text(team_pack_lines(p.commands))
                                       .integer(p.widget ? 1 : 0).integer(p.bytes).text(p.sha256).integer(p.published)
                                       .text(plugin_search_text(p)));
                    !ok)
                    return std::unexpected(ok.error());
                // Has to follow the insert, so that the new version is among those compared.
                if (auto marked = mark_newest(p.id); !marked) return std::unexpected(marked.error());
                return PluginPublishOutcome::stored;
            });
        });
    }

    // The inner query picks up to `limit` plugins whose newest version matches, and the outer one
    // returns all versions of each. So limit counts plugins, not rows: with a limit of 2 and three
    // versions each, six rows come back. strpos compares literally and by case, so `%` and `_` are
    // no wildcards, and empty text matches everything. The "C" collation orders ids by bytes
    // whatever the database's locale.
    StoreResult<std::vector<StoredPlugin>> plugins_matching(std::string_view lowered, std::size_t limit) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredPlugin>> {
            return pg_rows(run(fmt::format("SELECT {}, newest FROM plugins WHERE id IN (SELECT id FROM plugins WHERE newest = 1 "
                                           "AND strpos(search, $1) > 0 ORDER BY id COLLATE \"C\" LIMIT $2) "
                                           "ORDER BY id COLLATE \"C\", published, version",
                                           kTeamPluginColumns),
                               PgArgs().text(lowered).integer(limit)),
                           store_plugin_row);
        });
    }

    StoreResult<std::vector<StoredPlugin>> plugin_versions(std::string_view id) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredPlugin>> {
            return pg_rows(run(fmt::format("SELECT {} FROM plugins WHERE id = $1 ORDER BY published, version", kTeamPluginColumns),
                               PgArgs().text(id)),
                           store_plugin_row);
        });
    }

    // Looks the body up by digest alone, without asking which plugin or version uses it.
    StoreResult<std::optional<StoreBytes>> bundle(std::string_view sha256) override {
        return on_writer([&]() -> StoreResult<std::optional<StoreBytes>> {
            auto r = run("SELECT body FROM plugin_bundles WHERE sha256 = $1", PgArgs().text(sha256));
            if (!r) return std::unexpected(r.error());
            if (PQntuples(r->get()) == 0) return std::optional<StoreBytes>();
            return std::optional<StoreBytes>(pg_blob(r->get(), 0, 0));
        });
    }

    // Without a version, all of the plugin's versions go. Returns the versions removed, empty when
    // none matched. The plugin_owners row stays, so the id still belongs to its owner after its
    // last version is gone.
    StoreResult<std::vector<std::string>> plugin_unpublish(std::string_view id,
                                                           const std::optional<std::string>& version) override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            return transaction<std::vector<std::string>>([&]() -> StoreResult<std::vector<std::string>> {
                // One at a time with publishing, so the newest mark stays one.
                if (auto ok = exec("SELECT pg_advisory_xact_lock(hashtext($1))", PgArgs().text("plugin:" + std::string(id))); !ok)
                    return std::unexpected(ok.error());
                auto r = version ? run("DELETE FROM plugins WHERE id = $1 AND version = $2 RETURNING version",
                                       PgArgs().text(id).text(*version))
                                 : run("DELETE FROM plugins WHERE id = $1 RETURNING version", PgArgs().text(id));
                auto gone = pg_rows(r, store_text_row);
                if (!gone) return gone;
                // Runs after the rows are deleted, since until then they still name their bundles.
                // The sweep covers the whole table, and a body that another remaining plugin row
                // names is kept.
                if (auto ok = exec("DELETE FROM plugin_bundles WHERE sha256 NOT IN (SELECT sha256 FROM plugins)"); !ok)
                    return std::unexpected(ok.error());
                // If the version removed was the newest, the mark moves to one of those left; if
                // none are left, this does nothing.
                if (auto marked = mark_newest(id); !marked) return std::unexpected(marked.error());
                return gone;
            });
        });
    }

    StoreResult<void> add_publisher(std::string_view digest, std::string_view label, std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<void> {
            // There is no ON CONFLICT here, unlike in block, so a row the table refuses is
            // reported as an error.
            return exec("INSERT INTO publishers (digest, label, created) VALUES ($1,$2,$3)",
                        PgArgs().text(digest).text(label).integer(now));
        });
    }

    StoreResult<std::vector<std::string>> publisher_digests() override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            return pg_rows(run("SELECT digest FROM publishers ORDER BY created, digest"), store_text_row);
        });
    }

    StoreResult<void> block(std::string_view entry, std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<void> {
            // Blocking an entry again succeeds and keeps the time of the first block.
            return exec("INSERT INTO blocked (entry, at) VALUES ($1,$2) ON CONFLICT DO NOTHING", PgArgs().text(entry).integer(now));
        });
    }

    StoreResult<bool> unblock(std::string_view entry) override {
        return on_writer([&]() -> StoreResult<bool> {
            auto r = run("DELETE FROM blocked WHERE entry = $1", PgArgs().text(entry));
            if (!r) return std::unexpected(r.error());
            // PQcmdTuples gives the number of deleted rows as text, so "0" means the entry wasn't
            // blocked and the result is false.
            return std::string_view(PQcmdTuples(r->get())) != "0";
        });
    }

    StoreResult<std::vector<std::string>> blocked() override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            return pg_rows(run("SELECT entry FROM blocked ORDER BY entry"), store_text_row);
        });
    }

    StoreResult<bool> is_blocked(std::string_view entry) override {
        return on_writer([&]() -> StoreResult<bool> {
            auto r = run("SELECT 1 FROM blocked WHERE entry = $1", PgArgs().text(entry));
            if (!r) return std::unexpected(r.error());
            return PQntuples(r->get()) > 0;
        });
    }

private:
    // The plugin's newest version marked again, after one came or went.
    StoreResult<void> mark_newest(std::string_view id) {
        // The choice is made in code by plugin_newest_of, which gives an index into this list, not
        // by the SQL order. Callers hold the plugin's advisory lock, so the list can't change
        // before the update below.
        auto versions = pg_rows(
            run(fmt::format("SELECT {} FROM plugins WHERE id = $1 ORDER BY published, version", kTeamPluginColumns), PgArgs().text(id)),
            store_plugin_row);
        if (!versions) return std::unexpected(versions.error());
        // Must come before the indexing below, which needs at least one element.
        if (versions->empty()) return {};
        // One statement sets the mark and clears the old one. If 1.1 is picked out of 1.0 and 1.1,
        // then 1.1 gets 1 and 1.0 gets 0.
        return exec("UPDATE plugins SET newest = CASE WHEN version = $1 THEN 1 ELSE 0 END WHERE id = $2",
                    PgArgs().text((*versions)[plugin_newest_of(*versions)].version).text(id));
    }
    // Takes no lock, so plugin_publish can call it inside its own transaction while plugin_owner
    // wraps it in on_writer. An id without an owner gives an empty optional.
    StoreResult<std::optional<std::string>> owner_of(std::string_view id) {
        return pg_first_row(run("SELECT owner_digest FROM plugin_owners WHERE id = $1", PgArgs().text(id)), store_text_row);
    }

    // Serialises the use of conn_ among threads, and is held for a whole body, so a transaction's
    // statements aren't mixed with another call's.
    std::mutex mutex_;
    // Carried from one on_writer call to the next, so it must live as long as the connection.
    StoreHealth health_;
    PGconn* conn_;
};

}  // namespace

// Connects, wraps the connection in a store and has the schema checked, so a database that isn't
// set up is reported at opening and not by the first query.
StoreResult<std::unique_ptr<TeamStore>> open_postgres_team_store(const std::string& url) {
    return store_open<TeamStore>(
        pg_connect(url), [](PGconn* c) { return std::make_unique<PgTeamStore>(c); },
        [](PgTeamStore& store) { return store.check_schema(); });
}

}  // namespace zelto::server
