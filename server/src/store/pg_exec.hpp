#pragma once
// The PostgreSQL engine's statements: parameters bound by position, results freed with their
// holder, every failure one sentence.
#include <libpq-fe.h>

#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "store/store_faults.hpp"
#include "store/store_transaction.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {

// Values go as text parameters, a blob as a binary one; every u64 is kept as the BIGINT of the
// same bits, as the SQLite engine keeps it.
class PgArgs {
public:
    PgArgs& text(std::string_view v) {
        // libpq ends a text value at its first NUL: the query would see another value than the caller's.
        nul_ = nul_ || v.find('\0') != std::string_view::npos;
        values_.push_back({std::string(v), {}, false});
        formats_.push_back(0);
        return *this;
    }
    PgArgs& integer(std::uint64_t v) { return text(std::to_string(static_cast<std::int64_t>(v))); }
    PgArgs& blob(std::span<const std::uint8_t> v) {
        values_.push_back({std::string(reinterpret_cast<const char*>(v.data()), v.size()), {}, false});
        formats_.push_back(1);
        return *this;
    }
    // The same without a copy: `v` must outlive the statement's run (a new file's snapshot, say).
    PgArgs& blob_view(std::span<const std::uint8_t> v) {
        values_.push_back({{}, v, true});
        formats_.push_back(1);
        return *this;
    }
    int count() const { return static_cast<int>(values_.size()); }
    std::vector<const char*> pointers() const {
        std::vector<const char*> p;
        for (const Value& v : values_)
            // A null pointer would bind SQL's NULL: an empty blob points somewhere.
            p.push_back(!v.borrowed ? v.owned.data() : v.view.empty() ? "" : reinterpret_cast<const char*>(v.view.data()));
        return p;
    }
    std::vector<int> lengths() const {
        std::vector<int> l;
        for (const Value& v : values_) l.push_back(static_cast<int>(v.borrowed ? v.view.size() : v.owned.size()));
        return l;
    }
    const std::vector<int>& formats() const { return formats_; }
    bool has_nul() const { return nul_; }

private:
    struct Value {
        std::string owned;
        std::span<const std::uint8_t> view;
        bool borrowed;
    };
    std::vector<Value> values_;
    std::vector<int> formats_;
    bool nul_ = false;
};

struct PgResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

inline std::uint64_t pg_u64(const PGresult* r, int row, int col) {
    return static_cast<std::uint64_t>(std::strtoll(PQgetvalue(r, row, col), nullptr, 10));
}
inline std::string pg_text(const PGresult* r, int row, int col) {
    return std::string(PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col)));
}
inline StoreBytes pg_blob(const PGresult* r, int row, int col) {
    std::size_t n = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col)), &n);
    if (raw == nullptr) return {};
    StoreBytes out(raw, raw + n);
    PQfreemem(raw);
    return out;
}

// One row of a result, read by column number as every engine's row is (store_rows.hpp).
struct PgRow {
    const PGresult* r;
    int i;
    std::string text(int c) const { return pg_text(r, i, c); }
    std::uint64_t u64(int c) const { return pg_u64(r, i, c); }
    StoreBytes blob(int c) const { return pg_blob(r, i, c); }
    int columns() const { return PQnfields(r); }
};

// `each` on every row of a statement's result, until one fails (`each` may return nothing or a result);
// a failed statement's failure.
template <class Each>
StoreResult<void> pg_each_row(const StoreResult<PgResult>& r, Each each) {
    if (!r) return std::unexpected(r.error());
    for (int i = 0; i < PQntuples(r->get()); ++i) {
        if constexpr (std::is_void_v<decltype(each(PgRow{r->get(), i}))>) {
            each(PgRow{r->get(), i});
        } else if (auto ok = each(PgRow{r->get(), i}); !ok) {
            return std::unexpected(ok.error());
        }
    }
    return {};
}

// Every row, as `read` makes it.
template <class Read>
auto pg_rows(const StoreResult<PgResult>& r, Read read) -> StoreResult<std::vector<decltype(read(PgRow{nullptr, 0}))>> {
    std::vector<decltype(read(PgRow{nullptr, 0}))> out;
    if (auto ok = pg_each_row(r, [&](const PgRow& row) { out.push_back(read(row)); }); !ok) return std::unexpected(ok.error());
    return out;
}

// The first row, as `read` makes it, or nothing when there is none.
template <class Read>
auto pg_first_row(const StoreResult<PgResult>& r, Read read) -> StoreResult<std::optional<decltype(read(PgRow{nullptr, 0}))>> {
    if (!r) return std::unexpected(r.error());
    if (PQntuples(r->get()) == 0) return std::nullopt;
    return read(PgRow{r->get(), 0});
}

inline std::string pg_failure(PGconn* conn) {
    std::string m = PQerrorMessage(conn);
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return fmt::format("the server's database failed: {}", m.empty() ? "no answer" : m);
}

// A connection to the database at `url`; its notices (a table that exists already) are not the
// operator's concern.
inline StoreResult<PGconn*> pg_connect(const std::string& url) {
    PGconn* c = PQconnectdb(url.c_str());
    if (c == nullptr) return store_error("can't reach the server's database: out of memory", ServerErrorKind::unavailable);
    if (PQstatus(c) != CONNECTION_OK) {
        std::string m = PQerrorMessage(c);
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        PQfinish(c);
        return store_error(fmt::format("can't reach the server's database: {}", m), ServerErrorKind::unavailable);
    }
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    return c;
}

// Whether a failed statement's answer is the database's own failure rather than a refusal of the row: a
// constraint (class 23) or a value it can't take (22) is the row's.
inline bool pg_engine_failed(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (state == nullptr) return true;
    const std::string_view s(state);
    return !s.starts_with("23") && !s.starts_with("22");
}

// One statement on the connection as it is, never reset (a lease's session must not change under it).
inline StoreResult<PgResult> pg_run_once(PGconn* conn, std::string_view sql, const PgArgs& args = {}) {
    if (args.has_nul()) return store_error(std::string(kStoreNulText));
    if (auto fault = store_fault_before(sql)) return *fault;
    const std::string text(sql);
    const auto values = args.pointers();
    const auto lengths = args.lengths();
    PgResult r(PQexecParams(conn, text.c_str(), args.count(), nullptr, values.data(), lengths.data(),
                            args.formats().data(), 0));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (pg_engine_failed(r.get())) store_note_engine_failure();
        std::string m = r ? PQresultErrorMessage(r.get()) : std::string();
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        return store_error(m.empty() ? pg_failure(conn) : fmt::format("the server's database failed: {}", m));
    }
    return r;
}

// One statement; a connection found broken is reset first, so a database that comes back is used
// again. One outside a transaction that breaks the connection (the database restarted since its last
// use, which the connection learns only now) runs once more on a new one; inside a transaction it
// can't, as the transaction went with the connection.
inline StoreResult<PgResult> pg_run(PGconn* conn, std::string_view sql, const PgArgs& args = {}) {
    if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
    const bool alone = PQtransactionStatus(conn) == PQTRANS_IDLE;
    auto r = pg_run_once(conn, sql, args);
    if (r || !alone || PQstatus(conn) == CONNECTION_OK) return r;
    PQreset(conn);
    return PQstatus(conn) == CONNECTION_OK ? pg_run_once(conn, sql, args) : std::move(r);
}

// Inside a transaction, or inside a command whose answers weren't all read (a pipeline left by a throw).
inline bool pg_in_transaction(PGconn* c) {
    const auto status = PQtransactionStatus(c);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}
inline StoreResult<void> pg_roll_back(PGconn* c) {
    // A connection in the middle of a command is begun again: its transaction goes with it.
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE || PQpipelineStatus(c) != PQ_PIPELINE_OFF) {
        PQreset(c);
        return {};
    }
    auto r = pg_run_once(c, "ROLLBACK");
    if (!r) return std::unexpected(r.error());
    return {};
}
inline constexpr StoreConnKind<PGconn> kPgConn{pg_in_transaction, pg_roll_back};

struct PgStatement {
    std::string sql;
    PgArgs args;
};

// Statements sent together and their answers read after: a round trip for many instead of one each.
// Sent in slices, each ended by a sync, so the answers waiting never fill the connection's buffers.
// After a failure the rest are not run; the answers stop there. Nothing when the connection can't
// take a pipeline.
inline std::optional<std::vector<StoreResult<PgResult>>> pg_pipeline(PGconn* conn, std::span<const PgStatement> statements) {
    constexpr std::size_t kSlice = 128;
    for (const PgStatement& st : statements)
        if (st.args.has_nul()) {
            std::vector<StoreResult<PgResult>> refused;
            refused.emplace_back(store_error(std::string(kStoreNulText)));
            return refused;
        }
    // Faulted as one call, before anything is sent.
    if (auto fault = store_fault_before(std::string_view("pipeline"))) {
        std::vector<StoreResult<PgResult>> failed;
        failed.emplace_back(*fault);
        return failed;
    }
    if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
    if (PQenterPipelineMode(conn) != 1) return std::nullopt;
    std::vector<StoreResult<PgResult>> out;
    bool failed = false;
    bool lost = false;
    for (std::size_t from = 0; from < statements.size() && !failed && !lost; from += kSlice) {
        const auto slice = statements.subspan(from, std::min(kSlice, statements.size() - from));
        std::size_t sent = 0;
        for (const PgStatement& st : slice) {
            const auto values = st.args.pointers();
            const auto lengths = st.args.lengths();
            if (PQsendQueryParams(conn, st.sql.c_str(), st.args.count(), nullptr, values.data(), lengths.data(),
                                  st.args.formats().data(), 0) != 1)
                break;
            ++sent;
        }
        if (PQpipelineSync(conn) != 1) {
            lost = true;
            break;
        }
        for (std::size_t i = 0; i < sent; ++i) {
            PgResult r(PQgetResult(conn));
            if (!r) {
                lost = true;
                break;
            }
            const auto status = PQresultStatus(r.get());
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                out.emplace_back(std::move(r));
            } else if (!failed) {
                failed = true;
                if (pg_engine_failed(r.get())) store_note_engine_failure();
                std::string m = PQresultErrorMessage(r.get());
                while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
                out.emplace_back(store_error(m.empty() ? pg_failure(conn) : fmt::format("the server's database failed: {}", m)));
            }
            // Each statement's answer ends with nothing.
            if (PgResult end(PQgetResult(conn)); end) lost = true;
        }
        if (sent < slice.size()) failed = true;
        if (!lost) {
            PgResult sync(PQgetResult(conn));
            lost = !sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC;
        }
    }
    // A pipeline left in an unknown state is ended with the connection.
    if (lost || PQexitPipelineMode(conn) != 1) {
        store_note_engine_failure();
        PQreset(conn);
        if (out.size() < statements.size()) out.emplace_back(store_error(pg_failure(conn)));
    }
    return out;
}

}  // namespace zelto::server
