#include <libpq-fe.h>

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "store/pg_exec.hpp"
#include "store/pg_queue.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

namespace {

// The lease sessions of this database and the advisory locks each holds: a store's transaction locks
// are on its own sessions, so only leases are counted.
std::string pg_census_sql() {
    return fmt::format(
        "SELECT count(DISTINCT a.pid), count(l.pid), count(l.pid) FILTER (WHERE l.pid = pg_backend_pid()), "
        "count(DISTINCT a.pid) FILTER (WHERE a.backend_start > now() - interval '{} seconds') "
        "FROM pg_stat_activity a LEFT JOIN pg_locks l ON l.pid = a.pid AND l.locktype = 'advisory' AND l.granted "
        "WHERE a.application_name = 'zelto-leases' AND a.datname = current_database()",
        kPeerSettles.count());
}

std::expected<LeaseCensus, ServerError> pg_census_of(const PGresult* r) {
    if (PQntuples(r) != 1 || PQnfields(r) != 4)
        return std::unexpected(ServerError{ServerErrorKind::store, "the lease census came back malformed"});
    LeaseCensus c;
    c.processes = pg_u64(r, 0, 0);
    c.leases = pg_u64(r, 0, 1);
    c.mine = pg_u64(r, 0, 2);
    c.settling = pg_u64(r, 0, 3);
    return c;
}

// The lock's 64-bit key: the first 16 hex digits of the id's SHA-256, so two ids share a key
// only by a digest collision.
std::string pg_lease_key(std::string_view file) {
    const std::string digest = secret_digest(file);
    return std::to_string(static_cast<std::int64_t>(std::stoull(digest.substr(0, 16), nullptr, 16)));
}

// A lease session that says nothing for longer than the expiry is ended by the database, and every
// lease with it: a holder that is frozen, hung or cut off loses its files within seconds, where the
// kernel's keepalive would take hours. Set on each new session (an older database that doesn't know
// the setting keeps its leases until the session ends).
std::vector<std::string> pg_lease_setup() {
    // Named, so each process counts its peers' lease sessions (`census`).
    return {fmt::format("SET idle_session_timeout = '{}s'", kLeaseExpiry.count()), "LISTEN zelto_lease_wanted",
            "SET application_name = 'zelto-leases'"};
}

void pg_lease_session(PGconn* c) {
    for (const std::string& sql : pg_lease_setup()) (void)pg_run_once(c, sql);
}

// The answer of pg_try_advisory_lock: one boolean, true when the lock is this session's now.
std::expected<LeaseClaim, ServerError> pg_claim_of(const PGresult* r) {
    if (PQntuples(r) != 1 || PQnfields(r) != 1 || PQgetisnull(r, 0, 0) != 0)
        return std::unexpected(ServerError{ServerErrorKind::store, "the lease's claim came back malformed"});
    const std::string_view said(PQgetvalue(r, 0, 0), static_cast<std::size_t>(PQgetlength(r, 0, 0)));
    if (said == "t") return LeaseClaim::held;
    if (said == "f") return LeaseClaim::elsewhere;
    return std::unexpected(ServerError{ServerErrorKind::store, "the lease's claim came back malformed"});
}

// The lease connection not answering: every lease it held may be gone.
ServerError pg_leases_away(std::string text) { return ServerError{ServerErrorKind::unavailable, std::move(text)}; }

// While the server runs, every query goes through one queue on its network context, so the lease
// connection never holds a network thread and no two queries overlap on it; before and after, each
// call waits for its answer.
class PgLeases final : public FileLeases {
public:
    explicit PgLeases(PGconn* c) : conn_(c) { pg_lease_session(conn_); }
    ~PgLeases() override {
        queue_.reset();
        PQfinish(conn_);
    }

    void claim(std::string_view file, Claimed done) override {
        const auto claimed = [](const StoreResult<PgResult>& r) -> std::expected<LeaseClaim, ServerError> {
            if (!r) return std::unexpected(pg_leases_away(r.error().text));
            return pg_claim_of(r->get());
        };
        std::unique_lock lock(mutex_);
        if (queue_)
            return queue_->push({"SELECT pg_try_advisory_lock($1::bigint)", PgArgs().text(pg_lease_key(file)),
                                 [claimed, done = std::move(done)](StoreResult<PgResult> r) { done(claimed(r)); }});
        // Not served yet (or any more): the query's answer is waited for here, and told at once.
        std::expected<LeaseClaim, ServerError> out;
        // A reset connection is a new session, which holds none of the old leases: never reset here.
        if (broken_) {
            out = std::unexpected(pg_leases_away(*broken_));
        } else if (PQstatus(conn_) != CONNECTION_OK) {
            out = std::unexpected(pg_leases_away(pg_failure(conn_)));
        } else {
            out = claimed(pg_run_once(conn_, "SELECT pg_try_advisory_lock($1::bigint)", PgArgs().text(pg_lease_key(file))));
            take_notes();
        }
        lock.unlock();
        done(std::move(out));
    }

    void release(std::string_view file) override {
        std::lock_guard lock(mutex_);
        if (queue_) return queue_->push({"SELECT pg_advisory_unlock($1::bigint)", PgArgs().text(pg_lease_key(file)), {}});
        if (broken_ || PQstatus(conn_) != CONNECTION_OK) return;
        (void)pg_run_once(conn_, "SELECT pg_advisory_unlock($1::bigint)", PgArgs().text(pg_lease_key(file)));
    }

    // A connection found broken is started over after the failure is told: the new session holds no
    // lease, and the caller closes every file it had.
    void check(Checked done) override {
        std::unique_lock lock(mutex_);
        if (queue_)
            return queue_->push({"SELECT 1", {},
                                 [done = std::move(done)](StoreResult<PgResult> r) {
                                     done(r ? std::expected<void, ServerError>()
                                            : std::unexpected(pg_leases_away(std::move(r.error().text))));
                                 },
                                 true});
        if (!broken_ && PQstatus(conn_) == CONNECTION_OK)
            if (auto r = pg_run_once(conn_, "SELECT 1"); r) {
                take_notes();
                lock.unlock();
                return done({});
            }
        std::string why = broken_ ? *broken_ : pg_failure(conn_);
        // An answer still owed on the old session can't be read on the new one.
        (void)PQsetnonblocking(conn_, 0);
        PQreset(conn_);
        broken_.reset();
        if (PQstatus(conn_) == CONNECTION_OK) pg_lease_session(conn_);
        lock.unlock();
        done(std::unexpected(pg_leases_away(std::move(why))));
    }

    void want(std::string_view file) override {
        std::lock_guard lock(mutex_);
        if (queue_) return queue_->push({"SELECT pg_notify('zelto_lease_wanted', $1)", PgArgs().text(file), {}});
        if (broken_ || PQstatus(conn_) != CONNECTION_OK) return;
        (void)pg_run_once(conn_, "SELECT pg_notify('zelto_lease_wanted', $1)", PgArgs().text(file));
        take_notes();
    }

    // Only served: counted when the process runs, never before.
    void census(Counted done) override {
        std::unique_lock lock(mutex_);
        if (!queue_) {
            lock.unlock();
            return done(std::unexpected(ServerError{ServerErrorKind::unavailable, "the leases aren't served yet"}));
        }
        queue_->push({pg_census_sql(), {}, [done = std::move(done)](StoreResult<PgResult> r) {
                          if (!r) return done(std::unexpected(pg_leases_away(std::move(r.error().text))));
                          done(pg_census_of(r->get()));
                      }});
    }

    std::vector<std::string> wanted() override {
        std::lock_guard lock(mutex_);
        // Served, the notes come in with the answers of the queue's queries (a check's among them).
        if (!queue_ && !broken_ && PQstatus(conn_) == CONNECTION_OK && PQconsumeInput(conn_) == 1) take_notes();
        std::lock_guard notes(notes_mutex_);
        return std::exchange(wanted_, {});
    }

    void serve_on(boost::asio::io_context& io) override {
        std::lock_guard lock(mutex_);
        if (queue_) return;
        queue_ = std::make_unique<PgQueue>(conn_, io, kLeaseAnswerWithin, pg_lease_setup(), [this]() { take_notes(); },
                                           std::exchange(broken_, std::nullopt));
    }

    void stop_serving() override {
        std::lock_guard lock(mutex_);
        if (!queue_) return;
        broken_ = queue_->stop();
        queue_.reset();
        (void)PQsetnonblocking(conn_, 0);
    }

private:
    // Notes that came with any answer on this session, but its own.
    void take_notes() {
        std::lock_guard lock(notes_mutex_);
        while (PGnotify* n = PQnotifies(conn_)) {
            if (n->be_pid != PQbackendPID(conn_) && wanted_.size() < 10'000) wanted_.emplace_back(n->extra);
            PQfreemem(n);
        }
    }

    std::mutex mutex_;
    PGconn* conn_;
    std::unique_ptr<PgQueue> queue_;
    // Why the connection can't be used as it is (a query was left unanswered on it), if it can't.
    std::optional<std::string> broken_;
    std::mutex notes_mutex_;
    std::vector<std::string> wanted_;
};

}  // namespace

std::expected<std::unique_ptr<FileLeases>, std::string> open_postgres_leases(const std::string& url) {
    auto c = pg_connect(url);
    if (!c) return std::unexpected(c.error().text);
    return std::unique_ptr<FileLeases>(std::make_unique<PgLeases>(*c));
}

}  // namespace zelto::server
