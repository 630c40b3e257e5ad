#include "zelto/render/boolean_cache.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "zelto/curves/boolean.hpp"
#include "zelto/doc/bool_path_op.hpp"

namespace zelto {
namespace {

struct Entry {
    std::shared_ptr<const BezPath> path;
    std::uint64_t stamp = 0;
};

struct Cache {
    std::mutex mu;
    std::unordered_map<std::uint64_t, Entry> map;
    std::uint64_t clock = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

std::atomic<std::uint64_t> g_operations{0};

struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void word(std::uint64_t v) {
        h ^= v;
        h *= 0x100000001b3ull;
        h ^= h >> 29;
    }
    void path(const BezPath& p) {
        word(p.size());
        for (const PathEl& el : p) {
            word(std::uint64_t(el.kind) + 0x9e37);
            for (int i = 0; i < el.point_count(); ++i) {
                word(std::bit_cast<std::uint64_t>(el.p[i].x));
                word(std::bit_cast<std::uint64_t>(el.p[i].y));
            }
        }
    }
};

void insert_locked(Cache& c, std::uint64_t key, std::shared_ptr<const BezPath> path) {
    if (c.map.size() >= kBooleanCacheCapacity) {
        std::vector<std::uint64_t> stamps;
        stamps.reserve(c.map.size());
        for (const auto& [k, e] : c.map) stamps.push_back(e.stamp);
        std::size_t rank = stamps.size() < 2 ? 0 : stamps.size() / 2 - 1;
        std::nth_element(stamps.begin(), stamps.begin() + std::ptrdiff_t(rank), stamps.end());
        std::uint64_t cut = stamps[rank];
        std::erase_if(c.map, [cut](const auto& kv) { return kv.second.stamp <= cut; });
    }
    c.map[key] = Entry{std::move(path), ++c.clock};
}

}  // namespace

BezPath render_boolean_combine(std::span<const BoolOperand> ops) {
    if (ops.empty()) return {};
    if (ops.size() == 1) {
        ++g_operations;
        auto r = path_boolean_op(ops[0].path, BezPath{}, PathOp::Union);
        return r ? std::move(*r) : BezPath{};
    }
    const std::size_t n = ops.size();
    std::vector<std::uint64_t> keys(n);
    Hasher h;
    h.path(ops[0].path);
    keys[0] = h.h;
    for (std::size_t i = 1; i < n; ++i) {
        h.word(std::uint64_t(ops[i].op) + 0x51);
        h.path(ops[i].path);
        keys[i] = h.h;
    }
    std::shared_ptr<const BezPath> hit;
    std::size_t covered = 1;
    {
        Cache& c = cache();
        std::lock_guard lock(c.mu);
        for (std::size_t i = n; i >= 2; --i) {
            ++c.clock;
            auto it = c.map.find(keys[i - 1]);
            if (it != c.map.end()) {
                it->second.stamp = c.clock;
                hit = it->second.path;
                covered = i;
                break;
            }
        }
    }
    if (hit && covered == n) return *hit;
    BezPath r = hit ? *hit : ops[0].path;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const BezPath>>> made;
    for (std::size_t j = covered; j < n; ++j) {
        ++g_operations;
        auto next = path_boolean_op(r, ops[j].path, doc_bool_path_op(ops[j].op));
        if (!next) return {};
        r = std::move(*next);
        made.emplace_back(keys[j], std::make_shared<const BezPath>(r));
    }
    Cache& c = cache();
    std::lock_guard lock(c.mu);
    for (auto& [k, p] : made) insert_locked(c, k, std::move(p));
    return r;
}

BooleanCacheStats render_boolean_cache_stats() {
    Cache& c = cache();
    std::lock_guard lock(c.mu);
    return {c.map.size(), g_operations.load()};
}

void render_boolean_cache_clear() {
    Cache& c = cache();
    std::lock_guard lock(c.mu);
    c.map.clear();
}

}  // namespace zelto
