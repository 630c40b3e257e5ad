#pragma once
// A store's read connections beside its writer's, up to kStoreReaders, opened on first need: a large
// file's read neither waits for the commits nor holds up another file's lookups.
#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "zelto/server/server_limits.hpp"

namespace zelto::server {

template <class Conn>
class StoreReaders {
public:
    // `open` gives a new connection or null; `close` ends one.
    StoreReaders(std::function<Conn*()> open, void (*close)(Conn*)) : open_(std::move(open)), close_(close) {}
    ~StoreReaders() {
        for (Conn* c : all_) close_(c);
    }
    StoreReaders(const StoreReaders&) = delete;
    StoreReaders& operator=(const StoreReaders&) = delete;

    // `body` on a read connection, or on `writer` under `writer_lock` when none can be had.
    template <class F>
    auto read(Conn* writer, std::mutex& writer_lock, F body) {
        Conn* c = take();
        if (c == nullptr) {
            std::lock_guard lock(writer_lock);
            return body(writer);
        }
        auto out = body(c);
        std::lock_guard lock(mutex_);
        idle_.push_back(c);
        return out;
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
    Conn* take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                Conn* c = idle_.back();
                idle_.pop_back();
                return c;
            }
            if (all_.size() >= kStoreReaders) return nullptr;
        }
        Conn* c = open_();
        if (c == nullptr) return nullptr;
        std::lock_guard lock(mutex_);
        if (all_.size() >= kStoreReaders) {
            close_(c);
            return nullptr;
        }
        all_.push_back(c);
        return c;
    }

    std::function<Conn*()> open_;
    void (*close_)(Conn*);
    std::mutex mutex_;
    std::vector<Conn*> all_;
    std::vector<Conn*> idle_;
};

}  // namespace zelto::server
