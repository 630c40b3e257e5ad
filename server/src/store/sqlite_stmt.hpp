#pragma once
// The SQLite engine's statement: prepared once, values bound by position, every failure one sentence.
#include <sqlite3.h>

#include <fmt/format.h>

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

using SqlInt = sqlite3_int64;

inline SqlInt sql_int(std::uint64_t v) { return static_cast<SqlInt>(v); }
inline std::uint64_t sql_u64(SqlInt v) { return static_cast<std::uint64_t>(v); }

// How long a connection waits for another connection's write.
inline constexpr int kSqliteBusyMs = 5000;

// The database file at `path`, waiting up to 5 s for another connection's write; `flags` beside read-write.
inline StoreResult<sqlite3*> sqlite_connect(const std::string& path, int flags = 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | flags, nullptr) != SQLITE_OK) {
        std::string text = fmt::format("can't open the server's database: {}", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return store_error(text);
    }
    sqlite3_busy_timeout(db, kSqliteBusyMs);
    return db;
}

// Whether the database's last failure on `db` was its own (I/O, full, busy, out of memory) rather than a
// refusal of the row (a constraint, a value of the wrong type or size).
inline bool sqlite_engine_failed(sqlite3* db) {
    switch (sqlite3_errcode(db) & 0xff) {
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_TOOBIG:
        case SQLITE_RANGE: return false;
        default: return true;
    }
}

// Statements without values, one after another; the failure as the one sentence.
inline StoreResult<void> sqlite_exec(sqlite3* db, std::string_view sql) {
    if (auto fault = store_fault_before(sql)) return *fault;
    char* err = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return {};
    if (sqlite_engine_failed(db)) store_note_engine_failure();
    std::string out = fmt::format("the server's database failed: {}", err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    return store_error(out);
}

inline bool sqlite_in_transaction(sqlite3* db) { return sqlite3_get_autocommit(db) == 0; }
inline StoreResult<void> sqlite_roll_back(sqlite3* db) { return sqlite_exec(db, "ROLLBACK"); }
inline constexpr StoreConnKind<sqlite3> kSqliteConn{sqlite_in_transaction, sqlite_roll_back};

// One prepared statement, its values bound by position, finalised when it goes.
class SqliteStmt {
public:
    SqliteStmt(sqlite3* db, std::string_view sql) : db_(db) {
        ok_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) == SQLITE_OK;
    }
    ~SqliteStmt() { sqlite3_finalize(stmt_); }
    SqliteStmt(const SqliteStmt&) = delete;
    SqliteStmt& operator=(const SqliteStmt&) = delete;

    SqliteStmt& text(std::string_view v) {
        // Kept as the other engine keeps it: no text holds a NUL.
        if (v.find('\0') != std::string_view::npos) nul_ = true;
        ok_ = ok_ && !nul_ && sqlite3_bind_text(stmt_, ++at_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    SqliteStmt& integer(std::uint64_t v) {
        ok_ = ok_ && sqlite3_bind_int64(stmt_, ++at_, sql_int(v)) == SQLITE_OK;
        return *this;
    }
    SqliteStmt& blob(const StoreBytes& v) {
        // An empty vector has no data pointer, which would bind NULL.
        ok_ = ok_ && (v.empty() ? sqlite3_bind_zeroblob(stmt_, ++at_, 0)
                                : sqlite3_bind_blob64(stmt_, ++at_, v.data(), v.size(), SQLITE_TRANSIENT)) == SQLITE_OK;
        return *this;
    }
    // The same without a copy of the bytes: they must stay as they are until the statement has run.
    SqliteStmt& blob_kept(std::span<const std::uint8_t> v) {
        ok_ = ok_ && (v.empty() ? sqlite3_bind_zeroblob(stmt_, ++at_, 0)
                                : sqlite3_bind_blob64(stmt_, ++at_, v.data(), v.size(), SQLITE_STATIC)) == SQLITE_OK;
        return *this;
    }
    // Ready to run again with new values.
    SqliteStmt& again() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        at_ = 0;
        nul_ = false;
        ok_ = stmt_ != nullptr;
        return *this;
    }
    // True with a row to read, false at the end; the failure is the database's sentence.
    StoreResult<bool> step() {
        if (!ok_) {
            // Not prepared or not bound: the database's failure, unless a text was refused.
            if (!nul_) store_note_engine_failure();
            return store_error(error());
        }
        if (auto fault = store_fault_before(sqlite3_sql(stmt_))) return *fault;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        ok_ = false;
        if (sqlite_engine_failed(db_)) store_note_engine_failure();
        return store_error(error());
    }
    StoreResult<void> run() {
        auto r = step();
        if (!r) return std::unexpected(r.error());
        return {};
    }
    std::string col_text(int i) const {
        const auto* p = sqlite3_column_text(stmt_, i);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)))
                 : std::string();
    }
    std::uint64_t col_u64(int i) const { return sql_u64(sqlite3_column_int64(stmt_, i)); }
    int columns() const { return sqlite3_column_count(stmt_); }
    StoreBytes col_blob(int i) const {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i));
        return p ? StoreBytes(p, p + n) : StoreBytes();
    }
    void col_blob_append(int i, StoreBytes& out) const {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
        if (p) out.insert(out.end(), p, p + sqlite3_column_bytes(stmt_, i));
    }

private:
    std::string error() const {
        if (nul_) return std::string(kStoreNulText);
        return fmt::format("the server's database failed: {}", sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int at_ = 0;
    bool ok_ = false;
    bool nul_ = false;
};

// A statement's current row, read by column number as every engine's row is (store_rows.hpp).
struct SqliteRow {
    const SqliteStmt& s;
    std::string text(int i) const { return s.col_text(i); }
    std::uint64_t u64(int i) const { return s.col_u64(i); }
    StoreBytes blob(int i) const { return s.col_blob(i); }
    int columns() const { return s.columns(); }
};

// `each` on every row the statement steps to, until one fails (`each` may return nothing or a result).
template <class Each>
StoreResult<void> sqlite_each_row(SqliteStmt& s, Each each) {
    for (;;) {
        auto row = s.step();
        if (!row) return std::unexpected(row.error());
        if (!*row) return {};
        if constexpr (std::is_void_v<decltype(each(SqliteRow{s}))>) {
            each(SqliteRow{s});
        } else if (auto ok = each(SqliteRow{s}); !ok) {
            return std::unexpected(ok.error());
        }
    }
}

// Every row, as `read` makes it.
template <class Read>
auto sqlite_rows(SqliteStmt& s, Read read) -> StoreResult<std::vector<decltype(read(SqliteRow{s}))>> {
    std::vector<decltype(read(SqliteRow{s}))> out;
    if (auto ok = sqlite_each_row(s, [&](const SqliteRow& r) { out.push_back(read(r)); }); !ok) return std::unexpected(ok.error());
    return out;
}

// The first row, as `read` makes it, or nothing when there is none.
template <class Read>
auto sqlite_first_row(SqliteStmt& s, Read read) -> StoreResult<std::optional<decltype(read(SqliteRow{s}))>> {
    auto row = s.step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return std::nullopt;
    return read(SqliteRow{s});
}

}  // namespace zelto::server
