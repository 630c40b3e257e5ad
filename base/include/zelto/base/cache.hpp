#pragma once
// A bounded, thread-safe cache of computed values. The 64-bit hash only picks a shard and a bucket:
// keys are always compared in full, so two keys that hash alike stay apart. Entries carry their
// byte size; a shard that would go over its share of the budget drops its least recently used
// entries first. Shards each have their own lock, so threads that look up different keys rarely
// wait for each other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelto {

struct CacheLimits {
    std::size_t bytes = std::size_t(64) << 20;  // budget over all shards
    std::size_t entries = 0;                    // 0: no entry limit
    std::size_t per_hash = 0;                   // 0: any number of entries may share a hash
    // Fraction of the limits left once a full shard evicts: 1 drops just enough for the new
    // entry, 0.5 halves the shard, 0 empties it.
    double keep_when_full = 1.0;
    std::size_t shards = 1;
};

struct CacheStats {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t inserts = 0;
    std::uint64_t evictions = 0;
};

// Hash: std::uint64_t(const Key&). Equal: bool(const Key&, const Key&).
template <class Key, class Value, class Hash, class Equal = std::equal_to<Key>>
class Cache {
public:
    explicit Cache(CacheLimits limits, Hash hash = {}, Equal equal = {})
        : limits_(limits), hash_(std::move(hash)), equal_(std::move(equal)) {
        const std::size_t n = std::max<std::size_t>(limits_.shards, 1);
        shards_ = std::make_unique<Shard[]>(n);
        nshards_ = n;
        shard_bytes_ = std::max<std::size_t>(limits_.bytes / n, 1);
        shard_entries_ = limits_.entries == 0 ? 0 : std::max<std::size_t>((limits_.entries + n - 1) / n, 1);
    }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    std::uint64_t hash(const Key& key) const { return hash_(key); }

    std::optional<Value> find(const Key& key) { return find(key, hash_(key)); }
    // With the key's hash already computed by hash().
    std::optional<Value> find(const Key& key, std::uint64_t h) {
        Shard& s = shard(h);
        std::lock_guard lock(s.mu);
        if (Entry* e = s.lookup(key, h, equal_)) {
            ++s.hits;
            s.touch(*e);
            return e->value;
        }
        ++s.misses;
        return std::nullopt;
    }

    // Stores the value unless an equal key is present already (another thread built it first);
    // returns the value now cached under the key, or the given one when it is larger than a
    // shard's budget and so not kept.
    Value insert(Key key, Value value, std::size_t bytes) {
        const std::uint64_t h = hash_(key);
        return insert(std::move(key), h, std::move(value), bytes);
    }
    Value insert(Key key, std::uint64_t h, Value value, std::size_t bytes) {
        Shard& s = shard(h);
        std::list<Entry> dead;  // freed after the lock is released
        std::lock_guard lock(s.mu);
        if (Entry* e = s.lookup(key, h, equal_)) {
            s.touch(*e);
            return e->value;
        }
        if (bytes > shard_bytes_) return value;
        if (limits_.per_hash) s.trim_hash(h, limits_.per_hash - 1, dead);
        if ((shard_entries_ && s.lru.size() + 1 > shard_entries_) || s.bytes + bytes > shard_bytes_) {
            const double keep = std::clamp(limits_.keep_when_full, 0.0, 1.0);
            std::size_t max_entries = SIZE_MAX;
            if (shard_entries_)
                max_entries = std::min(shard_entries_ - 1, std::size_t(double(shard_entries_) * keep));
            const std::size_t max_bytes =
                std::min(shard_bytes_ - bytes, std::size_t(double(shard_bytes_) * keep));
            while (!s.lru.empty() && (s.lru.size() > max_entries || s.bytes > max_bytes)) s.evict_oldest(dead);
        }
        s.lru.push_front(Entry{std::move(key), value, h, bytes, ++s.clock});
        s.index.emplace(h, s.lru.begin());
        s.bytes += bytes;
        ++s.inserts;
        return value;
    }

    // The cached value, or build() -> std::pair<Value, std::size_t bytes> run without any lock held
    // and its value cached.
    template <class Build>
    Value get_or_build(const Key& key, Build&& build) {
        const std::uint64_t h = hash_(key);
        if (auto hit = find(key, h)) return std::move(*hit);
        auto [value, bytes] = std::forward<Build>(build)();
        return insert(key, h, std::move(value), bytes);
    }

    void clear() {
        for (std::size_t i = 0; i < nshards_; ++i) {
            std::list<Entry> dead;
            Shard& s = shards_[i];
            std::lock_guard lock(s.mu);
            dead.swap(s.lru);
            s.index.clear();
            s.bytes = 0;
        }
    }

    CacheStats stats() const {
        CacheStats out;
        for (std::size_t i = 0; i < nshards_; ++i) {
            Shard& s = shards_[i];
            std::lock_guard lock(s.mu);
            out.entries += s.lru.size();
            out.bytes += s.bytes;
            out.hits += s.hits;
            out.misses += s.misses;
            out.inserts += s.inserts;
            out.evictions += s.evictions;
        }
        return out;
    }

    const CacheLimits& limits() const { return limits_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::uint64_t hash = 0;
        std::size_t bytes = 0;
        std::uint64_t used = 0;  // clock of the last use, to pick the oldest of one hash
    };
    using Iter = typename std::list<Entry>::iterator;
    struct Identity {
        std::size_t operator()(std::uint64_t h) const noexcept { return std::size_t(h); }
    };

    struct Shard {
        mutable std::mutex mu;
        std::list<Entry> lru;  // most recently used first
        std::unordered_multimap<std::uint64_t, Iter, Identity> index;
        std::size_t bytes = 0;
        std::uint64_t clock = 0;
        std::uint64_t hits = 0, misses = 0, inserts = 0, evictions = 0;

        Entry* lookup(const Key& key, std::uint64_t h, const Equal& equal) {
            auto [lo, hi] = index.equal_range(h);
            for (auto it = lo; it != hi; ++it)
                if (equal(it->second->key, key)) {
                    if (it->second != lru.begin()) lru.splice(lru.begin(), lru, it->second);
                    return &*it->second;
                }
            return nullptr;
        }
        void touch(Entry& e) { e.used = ++clock; }
        void unlink(Iter victim, std::list<Entry>& dead) {
            auto [lo, hi] = index.equal_range(victim->hash);
            for (auto it = lo; it != hi; ++it)
                if (it->second == victim) {
                    index.erase(it);
                    break;
                }
            bytes -= victim->bytes;
            ++evictions;
            dead.splice(dead.end(), lru, victim);
        }
        void evict_oldest(std::list<Entry>& dead) { unlink(std::prev(lru.end()), dead); }
        // Leaves at most `keep` entries of hash h, dropping the least recently used.
        void trim_hash(std::uint64_t h, std::size_t keep, std::list<Entry>& dead) {
            while (index.count(h) > keep) {
                auto [lo, hi] = index.equal_range(h);
                Iter oldest = lo->second;
                for (auto it = lo; it != hi; ++it)
                    if (it->second->used < oldest->used) oldest = it->second;
                unlink(oldest, dead);
            }
        }
    };

    Shard& shard(std::uint64_t h) const { return shards_[nshards_ == 1 ? 0 : (h >> 40) % nshards_]; }

    CacheLimits limits_;
    Hash hash_;
    Equal equal_;
    std::unique_ptr<Shard[]> shards_;
    std::size_t nshards_ = 1;
    std::size_t shard_bytes_ = 0;
    std::size_t shard_entries_ = 0;
};

}  // namespace zelto
