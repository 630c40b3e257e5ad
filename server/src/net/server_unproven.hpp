#pragma once
// A connection's share of the bytes that peers without a hello may make the server hold, and its place
// among its address's such connections, given back once its hello is taken or it ends. The share is
// what the connection holds now (a socket waiting for its request holds little), not the most it may
// come to; when the budget is full, the oldest connection of the address group holding most is cut to
// make room, so a crowd of idle sockets from a few addresses never keeps anyone else out.
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/collab_net/hub_routines.hpp"

namespace zelto::server {

// What a connection holds before its first request has come: its socket, the request's parser and the
// first piece a read sets aside.
inline constexpr std::uint64_t kSrvUnprovenIdleBytes = 2 * 1024;

// Every unproven connection's share, oldest first, by address group (an IPv4 /24, an IPv6 /64).
class SrvUnprovenBook {
public:
    // At most `budget` bytes and `max_count` connections: the descriptors left are for the others.
    SrvUnprovenBook(std::uint64_t budget, std::uint64_t max_count) : budget_(budget), max_count_(max_count) {}
    SrvUnprovenBook(const SrvUnprovenBook&) = delete;
    SrvUnprovenBook& operator=(const SrvUnprovenBook&) = delete;

    // `bytes` for a connection of `group`, which `cut` ends; the oldest connections of the group holding
    // most are cut (outside the lock) until they fit. Nothing when they can't: the budget holds less.
    std::optional<std::uint64_t> take(const std::string& group, std::uint64_t bytes, std::function<void()> cut) {
        std::vector<std::function<void()>> cuts;
        std::optional<std::uint64_t> id;
        {
            std::lock_guard lock(mutex_);
            const auto full = [&] { return used_ + bytes > budget_ || entries_.size() >= max_count_; };
            while (full() && !groups_.empty()) cuts.push_back(evict_locked());
            if (!full()) {
                id = next_++;
                entries_.emplace(*id, Entry{group, bytes, std::move(cut)});
                groups_[group].bytes += bytes;
                groups_[group].ids.insert(*id);
                used_ += bytes;
            }
        }
        for (auto& c : cuts)
            if (c) c();
        return id;
    }
    // The connection holds `bytes` now (more or less than before); no one is cut for it.
    void resize(std::uint64_t id, std::uint64_t bytes) {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(id);
        if (it == entries_.end()) return;
        used_ = used_ - it->second.bytes + bytes;
        Group& g = groups_[it->second.group];
        g.bytes = g.bytes - it->second.bytes + bytes;
        it->second.bytes = bytes;
    }
    // Given back; nothing when it was cut already.
    void give_back(std::uint64_t id) {
        std::function<void()> gone;
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(id);
        if (it == entries_.end()) return;
        gone = forget_locked(it);
    }
    std::uint64_t used() const {
        std::lock_guard lock(mutex_);
        return used_;
    }

private:
    struct Entry {
        std::string group;
        std::uint64_t bytes = 0;
        std::function<void()> cut;
    };
    struct Group {
        std::uint64_t bytes = 0;
        std::set<std::uint64_t> ids;  // oldest first
    };
    std::function<void()> forget_locked(std::map<std::uint64_t, Entry>::iterator it) {
        used_ -= it->second.bytes;
        const auto g = groups_.find(it->second.group);
        g->second.bytes -= it->second.bytes;
        g->second.ids.erase(it->first);
        if (g->second.ids.empty()) groups_.erase(g);
        std::function<void()> cut = std::move(it->second.cut);
        entries_.erase(it);
        return cut;
    }
    // The oldest connection of the group holding most, taken out of the book: its cut, to call.
    std::function<void()> evict_locked() {
        const auto most = std::ranges::max_element(groups_, {}, [](const auto& kv) { return kv.second.bytes; });
        return forget_locked(entries_.find(*most->second.ids.begin()));
    }

    mutable std::mutex mutex_;
    std::uint64_t budget_;
    std::uint64_t max_count_;
    std::uint64_t used_ = 0;
    std::uint64_t next_ = 0;
    std::map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::string, Group> groups_;
};

class SrvUnproven {
public:
    SrvUnproven() = default;
    // Nothing when `bytes` more would take `used` past `budget` (the probes' share, counted at its most).
    static std::optional<SrvUnproven> take(std::atomic<std::uint64_t>& used, std::uint64_t budget, std::uint64_t bytes) {
        std::uint64_t now = used.load();
        do {
            if (now + bytes > budget) return std::nullopt;
        } while (!used.compare_exchange_weak(now, now + bytes));
        SrvUnproven t;
        t.used_ = &used;
        t.bytes_ = bytes;
        return t;
    }
    // A share of `book`, as SrvUnprovenBook::take.
    static std::optional<SrvUnproven> take(const std::shared_ptr<SrvUnprovenBook>& book, const std::string& group,
                                           std::uint64_t bytes, std::function<void()> cut) {
        const auto id = book->take(group, bytes, std::move(cut));
        if (!id) return std::nullopt;
        SrvUnproven t;
        t.book_ = book;
        t.id_ = *id;
        return t;
    }
    SrvUnproven(SrvUnproven&& o) noexcept
        : used_(std::exchange(o.used_, nullptr)), bytes_(o.bytes_), book_(std::exchange(o.book_, nullptr)), id_(o.id_),
          address_(std::exchange(o.address_, std::nullopt)), freed_(std::exchange(o.freed_, {})) {}
    SrvUnproven& operator=(SrvUnproven&& o) noexcept {
        if (this != &o) {
            reset();
            used_ = std::exchange(o.used_, nullptr);
            bytes_ = o.bytes_;
            book_ = std::exchange(o.book_, nullptr);
            id_ = o.id_;
            address_ = std::exchange(o.address_, std::nullopt);
            freed_ = std::exchange(o.freed_, {});
        }
        return *this;
    }
    // Its address's place, held as long as the bytes are; `freed` is called once it is given back.
    void hold(ConnSlot slot, std::function<void()> freed = {}) {
        address_.emplace(std::move(slot));
        freed_ = std::move(freed);
    }
    bool holds_address() const { return address_.has_value(); }
    // What the connection holds now.
    void holds(std::uint64_t bytes) {
        if (book_) book_->resize(id_, bytes);
    }
    SrvUnproven(const SrvUnproven&) = delete;
    SrvUnproven& operator=(const SrvUnproven&) = delete;
    ~SrvUnproven() { reset(); }
    void reset() {
        if (used_ != nullptr) used_->fetch_sub(bytes_);
        used_ = nullptr;
        if (book_) book_->give_back(id_);
        book_.reset();
        if (!address_) return;
        address_.reset();
        if (auto freed = std::exchange(freed_, {})) freed();
    }

private:
    std::atomic<std::uint64_t>* used_ = nullptr;
    std::uint64_t bytes_ = 0;
    std::shared_ptr<SrvUnprovenBook> book_;
    std::uint64_t id_ = 0;
    std::optional<ConnSlot> address_;
    std::function<void()> freed_;
};

// Connections of an address that has its most waiting for their hello, each waiting for one of those to
// end: a crowd behind one address that opens a link together gets in by turns instead of being cut.
class SrvWaitingDoor {
public:
    // `go(true)`: its turn; `go(false)`: dropped, having waited past `patience`.
    using Go = std::function<void(bool go)>;
    SrvWaitingDoor(std::uint64_t per_address, std::uint64_t total, std::chrono::steady_clock::duration patience)
        : per_address_(per_address), total_(total), patience_(patience) {}
    // False when the address, or everyone, has as many waiting as may.
    bool wait(const std::string& address, Go go) {
        std::lock_guard lock(mutex_);
        auto& queue = waiting_[address];
        if (queue.size() >= per_address_ || count_ >= total_) {
            if (queue.empty()) waiting_.erase(address);
            return false;
        }
        queue.push_back(Waiting{std::chrono::steady_clock::now(), std::move(go)});
        ++count_;
        return true;
    }
    // One of the address's connections before a hello ended: its oldest waiting one goes on, those that
    // waited too long dropped on the way.
    void freed(const std::string& address) {
        std::vector<Go> dropped;
        Go next;
        {
            std::lock_guard lock(mutex_);
            const auto it = waiting_.find(address);
            if (it == waiting_.end()) return;
            const auto now = std::chrono::steady_clock::now();
            while (!it->second.empty() && !next) {
                Waiting w = std::move(it->second.front());
                it->second.pop_front();
                --count_;
                if (now - w.since > patience_) dropped.push_back(std::move(w.go));
                else next = std::move(w.go);
            }
            if (it->second.empty()) waiting_.erase(it);
        }
        for (Go& d : dropped) d(false);
        if (next) next(true);
    }
    std::uint64_t waiting() const {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    struct Waiting {
        std::chrono::steady_clock::time_point since;
        Go go;
    };
    mutable std::mutex mutex_;
    std::uint64_t per_address_;
    std::uint64_t total_;
    std::chrono::steady_clock::duration patience_;
    std::uint64_t count_ = 0;
    std::unordered_map<std::string, std::deque<Waiting>> waiting_;
};

}  // namespace zelto::server
