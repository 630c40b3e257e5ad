#pragma once
// A store's read connections beside its writer's, up to a count (the store's threads), opened on first
// need: a large file's read neither waits for the commits nor holds up another file's lookups.
#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "store/store_transaction.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {

template <class Conn>
class StoreReaders {
public:
    // `open` gives a new connection or null; `close` ends one; `kind` tells one left inside a transaction;
    // at most `most` are open at once.
    StoreReaders(std::function<Conn*()> open, void (*close)(Conn*), const StoreConnKind<Conn>& kind, std::size_t most)
        : open_(std::move(open)), close_(close), kind_(kind), most_(most) {
        idle_.reserve(most_);
    }
    ~StoreReaders() {
        for (Conn* c : all_) close_(c);
    }
    StoreReaders(const StoreReaders&) = delete;
    StoreReaders& operator=(const StoreReaders&) = delete;

    // `body` on a read connection, or nothing when none can be had (the caller reads on its writer). The
    // connection comes back however `body` ends, its transaction rolled back, or it is closed.
    template <class F>
    auto read(F& body) -> std::optional<decltype(body(static_cast<Conn*>(nullptr)))> {
        Conn* c = take();
        if (c == nullptr) return std::nullopt;
        const Lent lent{*this, c};
        return body(c);
    }

    // Ends the connections no read holds, with all they keep (pages, the schema, statements): another
    // is opened when a read needs it.
    void close_idle() {
        std::vector<Conn*> closing;
        {
            std::lock_guard lock(mutex_);
            closing.swap(idle_);
            std::erase_if(all_, [&](Conn* c) { return std::ranges::find(closing, c) != closing.end(); });
        }
        for (Conn* c : closing) close_(c);
    }

private:
    struct Lent {
        StoreReaders& readers;
        Conn* c;
        ~Lent() { readers.give_back(c); }
    };
    void give_back(Conn* c) noexcept {
        if (store_conn_clean(c, kind_)) {
            std::lock_guard lock(mutex_);
            // Room for every connection is kept: this can't throw.
            idle_.push_back(c);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            std::erase(all_, c);
        }
        close_(c);
    }

    Conn* take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                Conn* c = idle_.back();
                idle_.pop_back();
                return c;
            }
            if (all_.size() >= most_) return nullptr;
        }
        Conn* c = open_();
        if (c == nullptr) return nullptr;
        std::lock_guard lock(mutex_);
        if (all_.size() >= most_) {
            close_(c);
            return nullptr;
        }
        all_.push_back(c);
        return c;
    }

    std::function<Conn*()> open_;
    void (*close_)(Conn*);
    StoreConnKind<Conn> kind_;
    std::size_t most_;
    std::mutex mutex_;
    std::vector<Conn*> all_;
    std::vector<Conn*> idle_;
};

}  // namespace zelto::server
