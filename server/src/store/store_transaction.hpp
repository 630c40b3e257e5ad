#pragma once
// A transaction of either engine, given the engine's way to run one statement, and the guard of the
// writer's connection around each use of it.
#include <atomic>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "store/store_faults.hpp"
#include "zelto/server/server_store.hpp"

namespace zelto::server {

// A transaction begun on `exec`'s connection: rolled back when it goes uncommitted, however its scope
// ends (a failure returned or an exception). A rollback that fails leaves it to the connection's guard.
template <class Exec>
class StoreTransaction {
public:
    explicit StoreTransaction(Exec& exec) : exec_(exec) {}
    ~StoreTransaction() {
        if (open_) roll_back();
    }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    StoreResult<void> begin(std::string_view sql) {
        auto ok = exec_(sql);
        open_ = ok.has_value();
        return ok;
    }
    StoreResult<void> commit() {
        auto ok = exec_("COMMIT");
        if (ok) open_ = false;
        return ok;
    }
    void roll_back() noexcept {
        open_ = false;
        try {
            (void)exec_("ROLLBACK");
        } catch (...) {
            // Out of memory even for that: the connection's guard finds the transaction open.
        }
    }

private:
    Exec& exec_;
    bool open_ = false;
};

// `body` between `begin` and COMMIT, rolled back when it or the commit fails or it throws; `exec` runs one
// statement.
template <class Exec, class Body>
auto store_transaction(Exec&& exec, std::string_view begin, Body&& body) -> decltype(body()) {
    StoreTransaction<std::remove_reference_t<Exec>> t(exec);
    if (auto ok = t.begin(begin); !ok) return std::unexpected(ok.error());
    auto done = body();
    if (!done) return done;
    if (auto ok = t.commit(); !ok) return std::unexpected(ok.error());
    return done;
}

// How an engine's connection tells an open transaction and ends one.
template <class Conn>
struct StoreConnKind {
    bool (*in_transaction)(Conn*);
    StoreResult<void> (*roll_back)(Conn*);
};

// An open transaction on `c` rolled back; false when it is open still (or the rollback threw).
template <class Conn>
bool store_conn_clean(Conn* c, const StoreConnKind<Conn>& kind) noexcept {
    try {
        if (!kind.in_transaction(c)) return true;
        (void)kind.roll_back(c);
        return !kind.in_transaction(c);
    } catch (...) {
        return false;
    }
}

inline constexpr std::string_view kStoreWriterStuck =
    "the server's database failed: a transaction left open couldn't be rolled back";

// Whether the store can write: down once a write failed for the engine (not for refusing its row) or
// threw, up again once one went through.
class StoreHealth {
public:
    bool writable() const { return up_.load(); }
    void set(bool up) { up_.store(up); }

private:
    std::atomic<bool> up_{true};
};

// The writer's connection for one use, under the caller's lock: a transaction an earlier use left open
// (its rollback failed) is rolled back before anything runs, or the use is refused; one this use leaves
// open (it threw) is rolled back after it. So no statement runs inside an abandoned transaction, and
// nothing answered ok is left uncommitted. A write's end sets the store's health.
template <class Conn>
class StoreWriterUse {
public:
    StoreWriterUse(Conn* c, const StoreConnKind<Conn>& kind, StoreHealth& health, bool writes)
        : c_(c), kind_(kind), health_(health), writes_(writes), exceptions_(std::uncaught_exceptions()) {
        (void)store_take_engine_failure();
    }
    ~StoreWriterUse() {
        const bool threw = std::uncaught_exceptions() > exceptions_;
        const bool clean = store_conn_clean(c_, kind_);
        if (!clean || (threw && writes_)) health_.set(false);
    }
    StoreWriterUse(const StoreWriterUse&) = delete;
    StoreWriterUse& operator=(const StoreWriterUse&) = delete;

    // Whether the connection is ready: nothing left open, or what was rolled back.
    StoreResult<void> ready() {
        if (store_conn_clean(c_, kind_)) return {};
        health_.set(false);
        return store_error(std::string(kStoreWriterStuck));
    }
    // The write ended: through, or failed for the engine or only for its row.
    void settle(bool through) {
        const bool engine = store_take_engine_failure();
        if (!writes_) return;
        if (through) health_.set(true);
        else if (engine) health_.set(false);
    }

private:
    Conn* c_;
    const StoreConnKind<Conn>& kind_;
    StoreHealth& health_;
    bool writes_;
    int exceptions_;
};

// `body` on the writer's connection `c` under `mutex`, found and left clean as StoreWriterUse says, its
// end settling the store's health; `after` runs then, still under the lock.
template <class Conn, class F, class After>
auto store_on_writer(std::mutex& mutex, Conn* c, const StoreConnKind<Conn>& kind, StoreHealth& health, bool writes, F& body,
                     After after) -> decltype(body()) {
    std::lock_guard lock(mutex);
    StoreWriterUse<Conn> use(c, kind, health, writes);
    if (auto ok = use.ready(); !ok) return std::unexpected(ok.error());
    auto out = body();
    use.settle(out.has_value());
    after();
    return out;
}
template <class Conn, class F>
auto store_on_writer(std::mutex& mutex, Conn* c, const StoreConnKind<Conn>& kind, StoreHealth& health, bool writes, F& body)
    -> decltype(body()) {
    return store_on_writer(mutex, c, kind, health, writes, body, [] {});
}

// A new file's row (`row()`), then its first links and names, each written by the engine's statement.
template <class Row, class Link, class Name>
StoreResult<void> store_new_file_rows(const StoredFile& f, std::span<const StoredLink> links, std::span<const std::string> names,
                                      Row&& row, Link&& link, Name&& name) {
    if (auto ok = row(); !ok) return ok;
    for (const StoredLink& l : links)
        if (auto ok = link(l); !ok) return ok;
    for (const std::string& n : names)
        if (auto ok = name(f.id, n, f.next_client); !ok) return ok;
    return {};
}

}  // namespace zelto::server
