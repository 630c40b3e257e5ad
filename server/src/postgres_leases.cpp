#include <libpq-fe.h>

#include <fmt/format.h>

#include <mutex>
#include <utility>
#include <vector>

#include "pg_exec.hpp"
#include "zelto/server/file_leases.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

namespace {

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
void pg_lease_session(PGconn* c) {
    (void)pg_run_once(c, fmt::format("SET idle_session_timeout = '{}s'", kLeaseExpiry.count()));
    (void)pg_run_once(c, "LISTEN zelto_lease_wanted");
}

class PgLeases final : public FileLeases {
public:
    explicit PgLeases(PGconn* c) : conn_(c) { pg_lease_session(conn_); }
    ~PgLeases() override { PQfinish(conn_); }

    std::expected<bool, std::string> claim(std::string_view file) override {
        std::lock_guard lock(mutex_);
        // A reset connection is a new session, which holds none of the old leases: never reset here.
        if (PQstatus(conn_) != CONNECTION_OK) return std::unexpected(pg_failure(conn_));
        auto r = pg_run_once(conn_, "SELECT pg_try_advisory_lock($1::bigint)", PgArgs().text(pg_lease_key(file)));
        take_notes();
        if (!r) return std::unexpected(r.error());
        return pg_text(r->get(), 0, 0) == "t";
    }

    void release(std::string_view file) override {
        std::lock_guard lock(mutex_);
        if (PQstatus(conn_) != CONNECTION_OK) return;
        (void)pg_run_once(conn_, "SELECT pg_advisory_unlock($1::bigint)", PgArgs().text(pg_lease_key(file)));
    }

    // A connection found broken is reset after the failure is told: the new session holds no lease,
    // and the caller closes every file it had.
    std::expected<void, std::string> check() override {
        std::lock_guard lock(mutex_);
        if (PQstatus(conn_) == CONNECTION_OK)
            if (auto r = pg_run_once(conn_, "SELECT 1"); r) {
                take_notes();
                return {};
            }
        std::string why = pg_failure(conn_);
        PQreset(conn_);
        if (PQstatus(conn_) == CONNECTION_OK) pg_lease_session(conn_);
        return std::unexpected(std::move(why));
    }

    void want(std::string_view file) override {
        std::lock_guard lock(mutex_);
        if (PQstatus(conn_) != CONNECTION_OK) return;
        (void)pg_run_once(conn_, "SELECT pg_notify('zelto_lease_wanted', $1)", PgArgs().text(file));
        take_notes();
    }

    std::vector<std::string> wanted() override {
        std::lock_guard lock(mutex_);
        if (PQstatus(conn_) == CONNECTION_OK && PQconsumeInput(conn_) == 1) take_notes();
        return std::exchange(wanted_, {});
    }

private:
    // Notes that came with any answer on this session, but its own.
    void take_notes() {
        while (PGnotify* n = PQnotifies(conn_)) {
            if (n->be_pid != PQbackendPID(conn_) && wanted_.size() < 10'000) wanted_.emplace_back(n->extra);
            PQfreemem(n);
        }
    }

    std::mutex mutex_;
    PGconn* conn_;
    std::vector<std::string> wanted_;
};

}  // namespace

std::expected<std::unique_ptr<FileLeases>, std::string> open_postgres_leases(const std::string& url) {
    auto c = pg_connect(url);
    if (!c) return std::unexpected(c.error());
    return std::unique_ptr<FileLeases>(std::make_unique<PgLeases>(*c));
}

}  // namespace zelto::server
