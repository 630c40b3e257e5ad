#include <libpq-fe.h>

#include <fmt/format.h>

#include <mutex>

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

class PgLeases final : public FileLeases {
public:
    explicit PgLeases(PGconn* c) : conn_(c) {}
    ~PgLeases() override { PQfinish(conn_); }

    std::expected<bool, std::string> claim(std::string_view file) override {
        std::lock_guard lock(mutex_);
        // A reset connection is a new session, which holds none of the old leases: never reset here.
        if (PQstatus(conn_) != CONNECTION_OK) return std::unexpected(pg_failure(conn_));
        auto r = pg_run(conn_, "SELECT pg_try_advisory_lock($1::bigint)", PgArgs().text(pg_lease_key(file)));
        if (!r) return std::unexpected(r.error());
        return pg_text(r->get(), 0, 0) == "t";
    }

    void release(std::string_view file) override {
        std::lock_guard lock(mutex_);
        if (PQstatus(conn_) != CONNECTION_OK) return;
        (void)pg_run(conn_, "SELECT pg_advisory_unlock($1::bigint)", PgArgs().text(pg_lease_key(file)));
    }

    // A connection found broken is reset after the failure is told: the new session holds no lease,
    // and the caller closes every file it had.
    std::expected<void, std::string> check() override {
        std::lock_guard lock(mutex_);
        if (PQstatus(conn_) == CONNECTION_OK)
            if (auto r = pg_run(conn_, "SELECT 1"); r) return {};
        std::string why = pg_failure(conn_);
        PQreset(conn_);
        return std::unexpected(std::move(why));
    }

private:
    std::mutex mutex_;
    PGconn* conn_;
};

}  // namespace

std::expected<std::unique_ptr<FileLeases>, std::string> open_postgres_leases(const std::string& url) {
    auto c = pg_connect(url);
    if (!c) return std::unexpected(c.error());
    return std::unique_ptr<FileLeases>(std::make_unique<PgLeases>(*c));
}

}  // namespace zelto::server
