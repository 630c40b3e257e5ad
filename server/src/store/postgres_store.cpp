/*
 * Keeps files, their batch logs, snapshots, names, links, codes and reports in PostgreSQL. Writes
 * share one connection under a mutex, while reads of a single file mostly run on connections from
 * readers_ and fall back to the writer's. A file is a snapshot up to snapshot_seq plus the batches
 * after it: an append adds to the log and moves the file's seq, and a fold puts in a new snapshot
 * and deletes the log it covers. A group of appends is first sent as one pipeline and, if that
 * can't be done, written again part by part.
 */
#include <libpq-fe.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "store/pg_exec.hpp"
#include "plugin_listing.hpp"
#include "store/store_open.hpp"
#include "store/store_readers.hpp"
#include "store/store_rows.hpp"
#include "store/store_schema.hpp"
#include "store/store_transaction.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {

namespace {

// Methods given a PGconn run on that connection. run, exec, changed, transaction and the insert
// helpers use the writer's and expect mutex_ to be held already. The overrides that write take the
// lock themselves, so calling one from inside another's body would lock the mutex twice.
class PgStore final : public ServerStore {
public:
    PgStore(PGconn* c, std::string url, std::size_t readers)
        : conn_(c), readers_([this, url = std::move(url)]() -> PGconn* {
              // While the database is down no connect is tried, so a read doesn't wait on one that
              // is likely to fail. Why a connect failed isn't kept either: the null is all that is
              // told.
              if (!up_) return nullptr;
              auto made = pg_connect(url);
              return made ? *made : nullptr;
          }, PQfinish, kPgConn, readers) {}
    // The store owns the writer's connection from its construction on; those opened for reading
    // are closed through the PQfinish given to readers_.
    ~PgStore() override { PQfinish(conn_); }

    std::string failure() const { return pg_failure(conn_); }

    // One statement; a connection found broken is reset once first, so a database that comes back
    // is used again.
    StoreResult<PgResult> run(std::string_view sql, const PgArgs& args = {}) { return run_on(conn_, sql, args); }
    StoreResult<PgResult> run_on(PGconn* c, std::string_view sql, const PgArgs& args = {}) {
        auto r = pg_run(c, sql, args);
        // Set from whichever connection was just used, a reader's as well as the writer's, so
        // reachable() follows the latest statement of either kind.
        up_ = PQstatus(c) == CONNECTION_OK;
        // A connection that is down after the failure: the database can't be reached for now.
        if (!r && !up_) r.error().kind = ServerErrorKind::unavailable;
        return r;
    }

    // Reads get connections of their own, opened while the database answers. `body` runs on one of them,
    // or on the writer's connection under its lock when none can be had.
    template <class F>
    auto read(F body) {
        // The body must use the connection it is handed. On a reader's connection mutex_ isn't
        // held, so touching conn_ there would race with a write.
        if (auto out = readers_.read(body)) return std::move(*out);
        return on_writer([&] { return body(conn_); });
    }

    // `body` on the writer's connection under its lock, the connection found and left clean; a write's
    // end sets the store's health.
    template <class F>
    auto write_use(bool writes, F body) -> decltype(body()) {
        return store_on_writer(mutex_, conn_, kPgConn, health_, writes, body);
    }
    template <class F>
    auto write(F body) {
        return write_use(true, std::move(body));
    }
    template <class F>
    auto on_writer(F body) {
        return write_use(false, std::move(body));
    }
    // This and reachable() answer from what earlier statements left behind and send nothing, so
    // they don't wait for the writer's lock; probe is what brings the state up to date.
    bool writable() const override { return health_.writable(); }
    bool reachable() const override { return up_.load(); }
    // While its writes fail, a write that changes nothing tells when they go through again.
    void probe() override {
        // Setting version to itself changes no value but still needs a database that takes writes,
        // and going through write lets its outcome reach health_. A SELECT would succeed on a
        // read-only database too and prove nothing about writes.
        if (!health_.writable()) (void)write([&] { return exec("UPDATE zelto_schema SET version = version"); });
        else (void)on_writer([&] { return exec("SELECT 1"); });
    }
    StoreResult<void> exec(std::string_view sql, const PgArgs& args = {}) {
        auto r = run(sql, args);
        if (!r) return std::unexpected(r.error());
        return {};
    }
    StoreResult<bool> changed(std::string_view sql, const PgArgs& args) {
        auto r = run(sql, args);
        if (!r) return std::unexpected(r.error());
        // libpq gives the number of rows touched as text. A DELETE that matches nothing gives "0"
        // and so false, which is an answer and not an error. Use this only with statements that
        // report a count, since others give an empty text, which would pass as changed.
        return std::string_view(PQcmdTuples(r->get())) != "0";
    }
    template <class F>
    StoreResult<void> transaction(F body) {
        // The lock must be held from BEGIN to the end: a transaction belongs to the connection, so
        // another thread's statement would become part of it.
        return store_transaction([this](std::string_view sql) { return exec(sql); }, "BEGIN", body);
    }

    // The writes of `parts` (each with batches) in two statements: their batches into the log, then
    // each file's seq moved past its own, which changes no row where another writer got there first.
    static std::array<PgStatement, 2> parts_statements(std::span<const StoreAppend* const> parts) {
        // Needs at least one part, since VALUES without a row is no valid SQL. Both statements are
        // built in one pass, with separate arguments because each numbers its parameters from $1.
        std::string insert = "INSERT INTO batches (file, seq, author, batch_id, body, packed) VALUES ";
        std::string update = "UPDATE files SET seq = v.seq, updated = v.now, bytes = files.bytes + v.bytes FROM (VALUES ";
        PgArgs in;
        PgArgs up;
        // Adds one row of placeholders. The text so far tells whether a comma is due: after an
        // earlier row it ends in ')', after the bare "VALUES " it doesn't. With from 7 and count 6
        // it adds ",($7,$8,$9,$10,$11,$12)".
        const auto place = [](std::string& sql, int from, int count, std::span<const std::string_view> casts) {
            sql += sql.back() == ')' ? ",(" : "(";
            for (int i = 0; i < count; ++i)
                sql += (i ? ",$" : "$") + std::to_string(from + i) + std::string(casts.empty() ? "" : casts[static_cast<std::size_t>(i)]);
            sql += ')';
        };
        // One cast for each of id, seq, now, bytes and first. The INSERT takes its parameter types
        // from the table's columns, but a VALUES list in FROM has none to go by, and PostgreSQL
        // would take the parameters as text.
        constexpr std::string_view kUpdateCasts[] = {"::text", "::bigint", "::bigint", "::bigint", "::bigint"};
        for (const StoreAppend* p : parts) {
            // Counts the bodies as they came, not the packed row: bodies of 100, 50 and 30 bytes
            // add 180.
            std::uint64_t bytes = 0;
            for (const StoredBatch& b : p->batches) bytes += b.body.size();
            const StoredBatch& last = p->batches.back();
            // A single batch is stored as it is, with packed 0. Several become one row under the
            // seq, author and batch id of the last, with packed as their number: seqs 5, 6 and 7
            // make one row with seq 7 and packed 3, and the update gets seq 7 and first 5.
            const bool one = p->batches.size() == 1;
            place(insert, in.count() + 1, 6, {});
            in.text(p->file).integer(last.seq).integer(last.author).integer(last.batch_id)
                .blob(one ? last.body : store_pack_run(p->batches)).integer(one ? 0 : p->batches.size());
            place(update, up.count() + 1, 5, kUpdateCasts);
            up.text(p->file).integer(last.seq).integer(p->now).integer(bytes).integer(p->batches.front().seq);
        }
        // With first 5, a file at seq 4 moves on, while one already at 5 is left alone and the
        // count of changed rows comes out short. Two parts of one file in the same statement come
        // out short as well, because UPDATE changes a row once however many rows of v match it.
        update += ") AS v (id, seq, now, bytes, first) WHERE files.id = v.id AND files.seq < v.first";
        return {PgStatement{std::move(insert), std::move(in)}, PgStatement{std::move(update), std::move(up)}};
    }

    // The names and next client id a part gives its members; the id never goes back.
    static std::vector<PgStatement> members_statements(const StoreAppend& p) {
        std::vector<PgStatement> out;
        for (const auto& [key, client] : p.keys)
            out.push_back(PgStatement{"INSERT INTO member_keys (file, fingerprint, client) VALUES ($1,$2,$3) ON CONFLICT (file, fingerprint) DO UPDATE SET client = excluded.client",
                                      PgArgs().text(p.file).text(key).integer(client)});
        // A name already there takes the new client, as a key does above; insert_name keeps the
        // old one instead.
        for (const auto& [name, client] : p.names)
            out.push_back(PgStatement{"INSERT INTO names (file, name, client) VALUES ($1,$2,$3) ON CONFLICT (file, name) DO UPDATE SET client = excluded.client",
                                      PgArgs().text(p.file).text(name).integer(client)});
        // With 9 stored, a part that brings 7 changes no row, and that is no error.
        if (p.next_client)
            out.push_back(PgStatement{"UPDATE files SET next_client = $1 WHERE id = $2 AND next_client < $1",
                                      PgArgs().integer(*p.next_client).text(p.file)});
        if (p.name)
            out.push_back(PgStatement{"UPDATE files SET name = $1, updated = $2 WHERE id = $3",
                                      PgArgs().text(*p.name).integer(p.now).text(p.file)});
        return out;
    }

    StoreResult<void> write_part(const StoreAppend& p) {
        if (!p.batches.empty()) {
            const StoreAppend* one[] = {&p};
            const auto [insert, advance] = parts_statements(one);
            if (auto ok = exec(insert.sql, insert.args); !ok) return ok;
            auto moved = changed(advance.sql, advance.args);
            if (!moved) return std::unexpected(moved.error());
            // The batch row is already inserted here, so the caller has to roll back on this
            // error, or the log would hold a batch that the file's seq doesn't cover.
            if (!*moved) return store_error(std::string(kStoreSeqTaken));
        }
        for (const PgStatement& st : members_statements(p))
            if (auto ok = exec(st.sql, st.args); !ok) return ok;
        return {};
    }

    // Every part's writes in a few statements sent in one pipeline with the folds, then the commit: two
    // round trips for the whole group instead of two a file. Nothing when a part can't be written so:
    // the careful way then finds which.
    std::optional<std::vector<StoreResult<void>>> append_pipelined(const std::vector<StoreAppend>& parts) {
        // PostgreSQL takes at most 65535 parameters in a statement; 1000 parts use 6000 in the
        // insert and 5000 in the update.
        constexpr std::size_t kPartsPerStatement = 1000;
        std::vector<const StoreAppend*> writing;
        for (const StoreAppend& p : parts)
            if (!p.batches.empty()) writing.push_back(&p);
        // The COMMIT is left out of the pipeline, so the row counts can be checked while
        // everything can still be rolled back.
        std::vector<PgStatement> statements{PgStatement{"BEGIN", {}}};
        std::vector<std::size_t> moves;  // the rows each update must change
        for (std::size_t from = 0; from < writing.size(); from += kPartsPerStatement) {
            // 2500 parts with batches make slices of 1000, 1000 and 500, each with an insert, an
            // update and its size in moves.
            const auto slice = std::span(writing).subspan(from, std::min(kPartsPerStatement, writing.size() - from));
            for (PgStatement& st : parts_statements(slice)) statements.push_back(std::move(st));
            moves.push_back(slice.size());
        }
        // Members and folds come after all the appends. A fold deletes log rows that may have just
        // been inserted and sets the bytes that the update has just added to, so it can't go
        // first.
        for (const StoreAppend& p : parts)
            for (PgStatement& st : members_statements(p)) statements.push_back(std::move(st));
        // Folds whose authors the session gave go in the pipeline too; the others read the log after.
        for (const StoreAppend& p : parts)
            if (p.fold && p.fold_clients)
                for (PgStatement& st : fold_statements(p.file, p.fold_seq, *p.fold, *p.fold_clients))
                    statements.push_back(std::move(st));
        auto results = pg_pipeline(conn_, statements);
        // The pipeline doesn't pass through run_on, so the state is noted here.
        up_ = PQstatus(conn_) == CONNECTION_OK;
        if (!results) return std::nullopt;
        bool written = results->size() == statements.size() &&
                       std::all_of(results->begin(), results->end(), [](const auto& r) { return r.has_value(); });
        // An update that changes too few rows is no error to the database, so the counts are
        // compared here. BEGIN has index 0 and each slice adds an insert and an update, which puts
        // the updates at 2, 4, 6; a statement added before or between them would shift this.
        for (std::size_t m = 0; written && m < moves.size(); ++m)
            written = std::string_view(PQcmdTuples((*results)[2 + 2 * m]->get())) == std::to_string(moves[m]);
        if (!written) {
            // Nothing of the attempt may remain, because append_group writes the same parts again.
            // On an idle connection there is no transaction to end.
            if (PQtransactionStatus(conn_) != PQTRANS_IDLE) (void)exec("ROLLBACK");
            return std::nullopt;
        }
        // A failed statement spoils the whole transaction in PostgreSQL, and the savepoint keeps
        // that to the fold. If the fold fails, the log simply stays unfolded and the part still
        // counts as written. A failed fold inside the pipeline sends the whole group the careful
        // way instead.
        for (const StoreAppend& p : parts)
            if (p.fold && !p.fold_clients && exec("SAVEPOINT store_fold")) {
                if (!fold(p.file, p.fold_seq, *p.fold)) (void)exec("ROLLBACK TO SAVEPOINT store_fold");
                (void)exec("RELEASE SAVEPOINT store_fold");
            }
        // A failed COMMIT is answered to every part and not tried again here: when the connection
        // breaks before the answer arrives, the commit may have taken hold all the same.
        if (auto ok = exec("COMMIT"); !ok) {
            (void)exec("ROLLBACK");
            return std::vector<StoreResult<void>>(parts.size(), std::unexpected(ok.error()));
        }
        return std::vector<StoreResult<void>>(parts.size());
    }

    // Batches of the file's log with `after` < seq <= `up_to`, one by one.
    StoreResult<std::vector<StoredBatch>> log_rows(PGconn* c, std::string_view id, std::uint64_t after, std::uint64_t up_to) {
        // A packed run is found by its last seq, so a row may begin before the range: a run of 5
        // to 7 stored under 7 matches `after` 5, though batch 5 isn't wanted. This is why `after`
        // also goes to store_add_log_row.
        auto r = run_on(c, "SELECT seq, author, batch_id, body, packed FROM batches WHERE file = $1 AND seq > $2 AND seq <= $3 "
                     "ORDER BY seq",
                     PgArgs().text(id).integer(after).integer(up_to));
        std::vector<StoredBatch> out;
        if (auto ok = pg_each_row(r, [&](const PgRow& row) { return store_add_log_row(row, after, out); }); !ok)
            return std::unexpected(ok.error());
        return out;
    }

    // The authors and their last batches go to the clients table before the log up to `seq` goes.
    template <class Clients>
    static std::vector<PgStatement> fold_statements(std::string_view id, std::uint64_t seq, const StoreBytes& snapshot,
                                                    const Clients& clients) {
        // Only builds the statements, so that the pipeline and fold can share them. They must run
        // in this order and in one transaction, or a reader could find the file with its old
        // snapshot deleted and no new one in place.
        std::vector<PgStatement> out;
        // An INSERT without rows isn't valid SQL, so a fold without authors skips it.
        if (!clients.empty()) {
            std::string sql = "INSERT INTO clients (file, client, last_batch) VALUES ";
            PgArgs args;
            // The argument count before each author gives its numbers: the second finds 3 and gets
            // ",($4,$5,$6)". An author may appear only once, as ON CONFLICT DO UPDATE refuses to
            // touch the same row twice in one statement.
            for (const auto& [author, last] : clients) {
                const int at = args.count();
                sql += fmt::format("{}(${},${},${})", at ? "," : "", at + 1, at + 2, at + 3);
                args.text(id).integer(author).integer(last);
            }
            // With 12 stored, an incoming 9 leaves 12, so folding doesn't take a client's last
            // batch back.
            sql += " ON CONFLICT (file, client) DO UPDATE SET last_batch = GREATEST(clients.last_batch, excluded.last_batch)";
            out.push_back({std::move(sql), std::move(args)});
        }
        out.push_back({"DELETE FROM snapshot_parts WHERE file = $1", PgArgs().text(id)});
        out.push_back({"INSERT INTO snapshot_parts (file, part, body) VALUES ($1, 0, $2)", PgArgs().text(id).blob(snapshot)});
        // The count of bytes starts over from the snapshot: after a fold to 4000 bytes, an append
        // of 180 makes it 4180.
        out.push_back({"UPDATE files SET snapshot_seq = $1, bytes = $2 WHERE id = $3",
                       PgArgs().integer(seq).integer(snapshot.size()).text(id)});
        // A packed run that reaches past seq stays whole, as it is stored under its last seq: a
        // run of 5 to 7 survives a fold to 6.
        out.push_back({"DELETE FROM batches WHERE file = $1 AND seq <= $2", PgArgs().text(id).integer(seq)});
        return out;
    }

    // With the authors given, or read from the log.
    StoreResult<void> fold(std::string_view id, std::uint64_t seq, const StoreBytes& snapshot,
                           const std::optional<StoreAuthors>& given = std::nullopt) {
        std::vector<PgStatement> statements;
        if (given) {
            statements = fold_statements(id, seq, snapshot, *given);
        } else {
            // Read before any of the statements run, since the last of them deletes these rows.
            // Using conn_ also lets the read see batches inserted earlier in the same transaction.
            auto gone = log_rows(conn_, id, 0, seq);
            if (!gone) return std::unexpected(gone.error());
            statements = fold_statements(id, seq, snapshot, store_last_batches(*gone));
        }
        for (const PgStatement& st : statements)
            if (auto ok = exec(st.sql, st.args); !ok) return ok;
        return {};
    }

    StoreResult<void> migrate() {
        // Locks directly and not through write, so a migration's outcome doesn't enter health_.
        std::lock_guard lock(mutex_);
        // PostgreSQL undoes table changes with the transaction, so a migration that fails leaves
        // both the tables and the version as they were.
        return transaction([&]() -> StoreResult<void> {
            // Two servers starting on one database migrate one after the other.
            if (auto ok = exec("SELECT pg_advisory_xact_lock(47910)"); !ok) return ok;
            if (auto ok = exec("CREATE TABLE IF NOT EXISTS zelto_schema (version INTEGER NOT NULL)"); !ok) return ok;
            // Read after the advisory lock is held, so a server that had to wait sees the version
            // the other one has just committed. The lock ends with the transaction and needs no
            // release.
            auto v = run("SELECT version FROM zelto_schema");
            if (!v) return std::unexpected(v.error());
            const bool fresh = PQntuples(v->get()) == 0;
            // No row means a new database: it starts from 0, runs every migration, and has its
            // version inserted at the end instead of updated.
            const std::size_t have = fresh ? 0 : static_cast<std::size_t>(pg_u64(v->get(), 0, 0));
            if (have > kStoreMigrations.size())
                return store_error(fmt::format("the server's database is of a later version ({}, this server knows {})",
                                                   have, kStoreMigrations.size()));
            // The version is the number of migrations done, and so the index of the next: with 1
            // stored and 3 known, indexes 1 and 2 run and 3 is written.
            for (std::size_t i = have; i < kStoreMigrations.size(); ++i) {
                // PQexec accepts several statements in one string and gives the result of the last
                // one run. The check for COMMAND_OK means a migration has to end in a statement
                // that returns no rows.
                PgResult r(PQexec(conn_, store_migration_sql(StoreDialect::postgres, i).c_str()));
                if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) return store_error(failure());
                // Rows are reworked right after the migration they belong to, so this code meets
                // the tables as that version has them and not as a later one leaves them.
                if (i == kStorePluginListingMigration)
                    if (auto ok = backfill_plugin_listing(); !ok) return ok;
                if (i == kStoreCodeDigestsMigration)
                    if (auto ok = digest_codes(); !ok) return ok;
            }
            return exec(fresh ? "INSERT INTO zelto_schema (version) VALUES ($1)" : "UPDATE zelto_schema SET version = $1",
                        PgArgs().integer(kStoreMigrations.size()));
        });
    }

    StoreResult<void> digest_codes() {
        auto clear = pg_rows(run("SELECT code FROM codes"), store_text_row);
        if (!clear) return std::unexpected(clear.error());
        // Every converted code gets the time of the migration as its creation time.
        const auto now = static_cast<std::uint64_t>(std::time(nullptr));
        // This may run only once on a database, since a second pass would digest the digests. The
        // version is written in the same transaction, so the codes and the record of their change
        // are committed together.
        for (const auto& [was, digest] : store_code_digests(*clear))
            if (auto ok = exec("UPDATE codes SET code = $1, created = $2 WHERE code = $3", PgArgs().text(digest).integer(now).text(was));
                !ok)
                return ok;
        return {};
    }

    StoreResult<void> backfill_plugin_listing() {
        // The order puts the versions of one plugin side by side, the earliest published first,
        // with version settling ties.
        auto rows = pg_rows(run("SELECT id, version, name, description, author FROM plugins ORDER BY id, published, version"),
                            store_plugin_listing_row);
        if (!rows) return std::unexpected(rows.error());
        for (const PluginListingMark& m : plugin_listing_marks(*rows))
            if (auto ok = exec("UPDATE plugins SET search = $1, newest = $2 WHERE id = $3 AND version = $4",
                               PgArgs().text(m.search).integer(m.newest ? 1 : 0).text(m.id).text(m.version));
                !ok)
                return ok;
        return {};
    }

    StoreResult<void> write_new_file(const StoredFile& f, std::span<const std::uint8_t> snapshot, std::span<const StoredLink> links,
                                     std::span<const std::string> names) override {
        // The file's row, snapshot, links and names go in together, so a failure midway leaves no
        // file without its snapshot.
        return write([&]() -> StoreResult<void> {
            const auto row = [&]() -> StoreResult<void> {
                if (auto ok = exec("INSERT INTO files (id, name, created, updated, opened, seq, bytes, session, next_client, "
                                   "owner_digest, idle_secs, ip, snapshot_seq) "
                                   "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13)",
                                   PgArgs().text(f.id).text(f.name).integer(f.created).integer(f.updated).integer(f.opened)
                                       .integer(f.seq).integer(f.bytes).integer(f.session).integer(f.next_client).text(f.owner_digest)
                                       .integer(f.idle_secs).text(f.ip).integer(f.snapshot_seq));
                    !ok)
                    return ok;
                // One part: the database keeps a large value in pieces of its own.
                return exec("INSERT INTO snapshot_parts (file, part, body) VALUES ($1, 0, $2)", PgArgs().text(f.id).blob_view(snapshot));
            };
            return transaction([&] {
                // insert_link and insert_name are passed and not add_link and add_name, which
                // would take the writer's lock again inside this transaction.
                return store_new_file_rows(f, links, names, row, [&](const StoredLink& l) { return insert_link(l); },
                                           [&](std::string_view file, std::string_view n, std::uint32_t c) { return insert_name(file, n, c); });
            });
        });
    }

    StoreResult<std::optional<StoredFile>> file(std::string_view id) override {
        return read([&](PGconn* c) -> StoreResult<std::optional<StoredFile>> {
            return pg_first_row(run_on(c, fmt::format("SELECT {} FROM files WHERE id = $1", kStoreFileColumns), PgArgs().text(id)),
                                store_file_row);
        });
    }

    StoreResult<std::vector<StoredFile>> files() override {
        // Uses the writer's connection, so it waits for a write under way and holds up the next
        // while the table is read.
        return on_writer([&]() -> StoreResult<std::vector<StoredFile>> {
            return pg_rows(run(fmt::format("SELECT {} FROM files ORDER BY created, id", kStoreFileColumns)), store_file_row);
        });
    }

    StoreResult<std::uint64_t> count_kept_from(std::string_view ip) override {
        return on_writer([&]() -> StoreResult<std::uint64_t> {
            // count(*) answers one row even when nothing matches, so row 0 can be read without a
            // check.
            auto r = run("SELECT count(*) FROM files WHERE owner_digest <> '' AND ip = $1", PgArgs().text(ip));
            if (!r) return std::unexpected(r.error());
            return pg_u64(r->get(), 0, 0);
        });
    }

    StoreResult<void> rename_file(std::string_view id, std::string_view name, std::uint64_t now) override {
        return write([&]() -> StoreResult<void> {
            // A file that is gone changes no row and still counts as success, because exec doesn't
            // look at the count; remove_file tells the difference through changed.
            return exec("UPDATE files SET name = $1, updated = $2 WHERE id = $3", PgArgs().text(name).integer(now).text(id));
        });
    }

    StoreResult<bool> remove_file(std::string_view id) override {
        return write([&]() -> StoreResult<bool> {
            return changed("DELETE FROM files WHERE id = $1", PgArgs().text(id));
        });
    }

    StoreResult<void> set_opened(std::string_view id, std::uint64_t now) override {
        return write([&]() -> StoreResult<void> {
            // idle_files counts from this time, so each call puts off when the file is listed as
            // idle.
            return exec("UPDATE files SET opened = $1 WHERE id = $2", PgArgs().integer(now).text(id));
        });
    }

    StoreResult<void> set_next_client(std::string_view id, std::uint32_t next_client) override {
        return write([&]() -> StoreResult<void> {
            // Sets the id exactly as given, whereas the update in members_statements only raises
            // it.
            return exec("UPDATE files SET next_client = $1 WHERE id = $2", PgArgs().integer(next_client).text(id));
        });
    }

    StoreResult<StoreBytes> snapshot(std::string_view id) override {
        return read([&](PGconn* c) { return snapshot_on(c, id); });
    }
    StoreResult<StoreBytes> snapshot_on(PGconn* c, std::string_view id) {
        auto r = run_on(c, "SELECT body FROM snapshot_parts WHERE file = $1 ORDER BY part", PgArgs().text(id));
        if (!r) return std::unexpected(r.error());
        const int parts = PQntuples(r->get());
        // New files and folds write part 0 together with the file's row, so no part at all is
        // taken to mean no file.
        if (parts == 0) return store_error(std::string("the file is gone from the server"));
        StoreBytes out = pg_blob(r->get(), 0, 0);
        // The writes here make a single part; the loop joins a snapshot that is held in several,
        // in the order of the query.
        for (int i = 1; i < parts; ++i) {
            const StoreBytes more = pg_blob(r->get(), i, 0);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }

    std::vector<StoreResult<void>> append_group(const std::vector<StoreAppend>& parts) override {
        std::lock_guard lock(mutex_);
        StoreWriterUse<PGconn> use(conn_, kPgConn, health_, true);
        // If the connection can't be made ready, nothing is sent and every part gets the same
        // error; the answer keeps one result for each part.
        if (auto ok = use.ready(); !ok) return std::vector<StoreResult<void>>(parts.size(), std::unexpected(ok.error()));
        const auto settled = [&](std::vector<StoreResult<void>> out) {
            // One part that got through is enough to count as a working write, so a part refused
            // beside it, for a taken seq say, doesn't mark the store as failing.
            use.settle(std::ranges::any_of(out, [](const StoreResult<void>& r) { return r.has_value(); }));
            return out;
        };
        if (auto piped = append_pipelined(parts)) return settled(std::move(*piped));
        // The pipeline has left nothing behind when it answers nothing, so the same parts can be
        // written here. The last callback dereferences p.fold, so it may be called only for a part
        // that brings one.
        return settled(store_group_commit([this](std::string_view sql) { return exec(sql); }, "BEGIN", parts,
                                  [this](const StoreAppend& p) { return write_part(p); },
                                  [this](const StoreAppend& p) { return fold(p.file, p.fold_seq, *p.fold, p.fold_clients); }));
    }

    StoreResult<std::vector<StoredBatch>> batches_after(std::string_view id, std::uint64_t seq) override {
        return read([&](PGconn* c) { return log_rows(c, id, seq, kStoreLastSeq); });
    }

    StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> client_batches(std::string_view id) override {
        return read([&](PGconn* c) { return client_batches_on(c, id); });
    }
    StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> client_batches_on(PGconn* c, std::string_view id) {
        // A fold moves what it deletes from the log into the clients table, so reading the log
        // from 0 gives just what no fold has taken yet.
        std::map<std::uint32_t, std::uint64_t> last;
        if (auto ok = pg_each_row(run_on(c, "SELECT client, last_batch FROM clients WHERE file = $1", PgArgs().text(id)),
                                  [&](const PgRow& r) { last[static_cast<std::uint32_t>(r.u64(0))] = r.u64(1); });
            !ok)
            return std::unexpected(ok.error());
        // The table holds them as of the last fold; the log since has the rest.
        auto log = log_rows(c, id, 0, kStoreLastSeq);
        if (!log) return std::unexpected(log.error());
        return store_merge_last_batches(std::move(last), *log);
    }

    StoreResult<void> compact(std::string_view id, std::uint64_t seq, const StoreBytes& snapshot) override {
        // No authors are given, so fold reads them from the log within this transaction, before it
        // deletes those rows.
        return write([&]() -> StoreResult<void> { return transaction([&] { return fold(id, seq, snapshot); }); });
    }

    StoreResult<void> add_name(std::string_view file, std::string_view name, std::uint32_t client) override {
        return write([&]() -> StoreResult<void> { return insert_name(file, name, client); });
    }
    StoreResult<void> insert_name(std::string_view file, std::string_view name, std::uint32_t client) {
        // A name that is already there keeps its first client, and adding it again is no error.
        return exec("INSERT INTO names (file, name, client) VALUES ($1,$2,$3) ON CONFLICT (file, name) DO NOTHING",
                    PgArgs().text(file).text(name).integer(client));
    }

    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> names(std::string_view file) override {
        return text_client_rows("SELECT name, client FROM names WHERE file = $1 ORDER BY name", file);
    }
    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> member_keys(std::string_view file) override {
        return text_client_rows("SELECT fingerprint, client FROM member_keys WHERE file = $1 ORDER BY fingerprint", file);
    }
    // The rows of a (text, client) query of one file.
    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> text_client_rows(const char* sql, std::string_view file) {
        return read([&](PGconn* c) -> StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> {
            return pg_rows(run_on(c, sql, PgArgs().text(file)), store_text_client_row);
        });
    }

    StoreResult<void> add_link(const StoredLink& l) override {
        return write([&]() -> StoreResult<void> { return insert_link(l); });
    }
    StoreResult<void> insert_link(const StoredLink& l) {
        return exec("INSERT INTO links (id, file, view, label, created, digest) VALUES ($1,$2,$3,$4,$5,$6)",
                    PgArgs().text(l.id).text(l.file).integer(l.view ? 1 : 0).text(l.label).integer(l.created).text(l.digest));
    }

    StoreResult<std::vector<StoredLink>> links(std::string_view file) override {
        return read([&](PGconn* c) -> StoreResult<std::vector<StoredLink>> {
            return pg_rows(run_on(c, "SELECT id, file, view, label, created, digest FROM links WHERE file = $1 ORDER BY created, id",
                                  PgArgs().text(file)),
                           store_link_row);
        });
    }

    StoreResult<bool> revoke_link(std::string_view file, std::string_view link) override {
        return write([&]() -> StoreResult<bool> {
            // Both must match, so the id of another file's link removes nothing and answers false.
            return changed("DELETE FROM links WHERE file = $1 AND id = $2", PgArgs().text(file).text(link));
        });
    }

    StoreResult<void> add_code(const StoredCode& c) override {
        return write([&]() -> StoreResult<void> {
            // The lookup in code() puts its argument through the same store_code_key; a code
            // stored without it wouldn't be found.
            return exec("INSERT INTO codes (code, file, link, digest, created) VALUES ($1,$2,$3,$4,$5)",
                        PgArgs().text(store_code_key(c.code)).text(c.file).text(c.link).text(c.digest).integer(c.created));
        });
    }

    StoreResult<std::optional<StoredCode>> code(std::string_view code) override {
        return read([&](PGconn* c) -> StoreResult<std::optional<StoredCode>> {
            return pg_first_row(run_on(c, "SELECT code, file, link, digest, created FROM codes WHERE code = $1",
                                       PgArgs().text(store_code_key(code))),
                                store_code_row);
        });
    }

    StoreResult<std::vector<StoredCode>> codes(std::string_view file) override {
        return on_writer([&]() -> StoreResult<std::vector<StoredCode>> {
            return pg_rows(run("SELECT code, file, link, digest, created FROM codes WHERE file = $1 ORDER BY code", PgArgs().text(file)),
                           store_code_row);
        });
    }

    StoreResult<void> add_report(const StoredReport& rep) override {
        return write([&]() -> StoreResult<void> {
            // The id isn't given here, so it is left to the database, and reports() lists by it
            // and not by the time in `at`.
            return exec("INSERT INTO reports (at, file, link, ip, reason) VALUES ($1,$2,$3,$4,$5)",
                        PgArgs().integer(rep.at).text(rep.file).text(rep.link).text(rep.ip).text(rep.reason));
        });
    }

    StoreResult<std::vector<StoredReport>> reports() override {
        return on_writer([&]() -> StoreResult<std::vector<StoredReport>> {
            return pg_rows(run("SELECT at, file, link, ip, reason FROM reports ORDER BY id"), store_report_row);
        });
    }

    StoreResult<StoreCounts> counts(std::string_view file) override {
        return on_writer([&]() -> StoreResult<StoreCounts> {
            std::string sql(kStoreCountsSql);
            // The shared query marks its parameter with '?', while PostgreSQL wants $1. Only the
            // first mark is replaced, so the query must have exactly one; with none, replace would
            // throw std::out_of_range.
            sql.replace(sql.find('?'), 1, "$1");
            auto r = run(sql, PgArgs().text(file));
            if (!r) return std::unexpected(r.error());
            return StoreCounts{pg_u64(r->get(), 0, 0), pg_u64(r->get(), 0, 1), pg_u64(r->get(), 0, 2)};
        });
    }

    StoreResult<std::vector<std::string>> idle_files(std::uint64_t now) override {
        return on_writer([&]() -> StoreResult<std::vector<std::string>> {
            // A file opened at 1000 with idle_secs 600 is listed from 1600 on, that second
            // included. With idle_secs 0 a file doesn't become idle.
            auto r = run("SELECT id FROM files WHERE owner_digest <> '' AND idle_secs > 0 AND opened + idle_secs <= $1 "
                         "ORDER BY id",
                         PgArgs().integer(now));
            return pg_rows(r, store_text_row);
        });
    }

private:
    // Guards conn_ together with any transaction open on it, so it is held for a whole body and
    // not for single statements.
    std::mutex mutex_;
    PGconn* conn_;
    // The connection's state after its last use, read without its lock by the health check.
    std::atomic<bool> up_{true};
    // Learns how writes went from write_use and append_group; writable() and probe go by it.
    StoreHealth health_;
    // Declared after up_, which its opener reads, so up_ is set before it and outlives it.
    StoreReaders<PGconn> readers_;
};

}  // namespace

// The url goes to the store as well as to the first connect, because connections for reading are
// opened later. migrate works through the store's own connection and lock, so it takes the built
// store and not the bare connection.
StoreResult<std::unique_ptr<ServerStore>> open_postgres_store(const std::string& url, std::size_t readers) {
    return store_open<ServerStore>(
        pg_connect(url), [&](PGconn* c) { return std::make_unique<PgStore>(c, url, readers); }, [](PgStore& store) { return store.migrate(); });
}

}  // namespace zelto::server
