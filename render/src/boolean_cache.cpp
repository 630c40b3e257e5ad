#include "zelto/render/boolean_cache.hpp"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "zelto/base/cache.hpp"
#include "zelto/base/siphash.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/doc/bool_path_op.hpp"

namespace zelto {
namespace {

using SharedPath = std::shared_ptr<const BezPath>;

// One step of the left-to-right combination: the result so far, the operation and the next
// operand. The result is a function of exactly these, so equal keys share their result whatever
// operands led to `before`.
struct StepKey {
    SharedPath before;
    std::uint64_t hash = 0;  // of the whole chain up to and including this step
    BoolOp op = BoolOp::union_;
    BezPath operand;
};

struct StepKeyHash {
    std::uint64_t operator()(const StepKey& k) const { return k.hash; }
};

struct StepKeyEqual {
    bool operator()(const StepKey& a, const StepKey& b) const {
        return a.op == b.op && (a.before == b.before || *a.before == *b.before) && a.operand == b.operand;
    }
};

using BooleanCache = Cache<StepKey, SharedPath, StepKeyHash, StepKeyEqual>;

BooleanCache& cache() {
    static BooleanCache c({.bytes = std::size_t(64) << 20,
                           .entries = kBooleanCacheCapacity,
                           .keep_when_full = 0.5,
                           .shards = 1});
    return c;
}

std::atomic<std::uint64_t> g_operations{0};

void hash_path(detail::SipHasher<1, 3>& h, const BezPath& p) {
    h.write_u64(p.size());
    for (const PathEl& el : p) {
        h.write_u8(std::uint8_t(el.kind));
        for (int i = 0; i < el.point_count(); ++i) {
            h.write_f64(el.p[std::size_t(i)].x);
            h.write_f64(el.p[std::size_t(i)].y);
        }
    }
}

std::size_t step_bytes(const StepKey& k, const BezPath& result) {
    return (k.operand.size() + result.size()) * sizeof(PathEl) + 2 * sizeof(BezPath) + 160;
}

}  // namespace

BezPath render_boolean_combine(std::span<const BoolOperand> ops) {
    if (ops.empty()) return {};
    if (ops.size() == 1) {
        ++g_operations;
        auto r = path_boolean_op(ops[0].path, BezPath{}, PathOp::Union);
        return r ? std::move(*r) : BezPath{};
    }
    BooleanCache& c = cache();
    SharedPath r = std::make_shared<const BezPath>(ops[0].path);
    detail::SipHasher<1, 3> chain;
    hash_path(chain, ops[0].path);
    std::vector<std::pair<StepKey, SharedPath>> made;
    for (std::size_t j = 1; j < ops.size(); ++j) {
        chain.write_u8(std::uint8_t(ops[j].op));
        hash_path(chain, ops[j].path);
        StepKey key{r, chain.finish(), ops[j].op, ops[j].path};
        if (auto hit = c.find(key, key.hash)) {
            r = std::move(*hit);
            continue;
        }
        ++g_operations;
        auto next = path_boolean_op(*r, ops[j].path, doc_bool_path_op(ops[j].op));
        if (!next) return {};  // nothing of a failed chain is kept
        r = std::make_shared<const BezPath>(std::move(*next));
        made.emplace_back(std::move(key), r);
    }
    for (auto& [key, path] : made) {
        const std::size_t bytes = step_bytes(key, *path);
        const std::uint64_t h = key.hash;
        c.insert(std::move(key), h, std::move(path), bytes);
    }
    return *r;
}

BooleanCacheStats render_boolean_cache_stats() { return {cache().stats().entries, g_operations.load()}; }

void render_boolean_cache_clear() { cache().clear(); }

}  // namespace zelto
