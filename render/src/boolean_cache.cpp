#include "zelto/render/boolean_cache.hpp"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "zelto/base/cache.hpp"
#include "zelto/base/siphash.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/document/bool_path_op.hpp"

namespace zelto {

// The same alias as the stroke cache's, which a batch may bring in beside it.
using SharedPath = std::shared_ptr<const BezPath>;

namespace {

// One step of the left-to-right combination: the result so far, the operation and the next
// operand. The result is a function of exactly these, so equal keys share their result whatever
// operands led to `before`.
//
// A jump key stands for the result after a whole chain computed at once: `before` is the first
// operand and `chain` every later operand with its operation, compared in full.
struct StepKey {
    SharedPath before;
    std::uint64_t hash = 0;  // of the whole chain up to and including this step
    BoolOp op = BoolOp::union_;
    BezPath operand;
    bool jump = false;
    std::vector<BoolOperand> chain;
};

struct StepKeyHash {
    std::uint64_t operator()(const StepKey& k) const { return k.hash; }
};

struct StepKeyEqual {
    bool operator()(const StepKey& a, const StepKey& b) const {
        if (a.jump != b.jump || a.op != b.op || !(a.before == b.before || *a.before == *b.before) ||
            !(a.operand == b.operand) || a.chain.size() != b.chain.size())
            return false;
        for (std::size_t i = 0; i < a.chain.size(); ++i)
            if (a.chain[i].op != b.chain[i].op || !(a.chain[i].path == b.chain[i].path)) return false;
        return true;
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
    std::size_t els = k.operand.size() + result.size();
    for (const BoolOperand& o : k.chain) els += o.path.size();
    return els * sizeof(PathEl) + (2 + k.chain.size()) * sizeof(BezPath) + 160;
}

// From this many uncached steps on, the rest of a chain is computed run by run (operands of one
// operation at once) instead of one step at a time.
constexpr std::size_t kRunSteps = 4;

// ops[from..to) applied to r, each maximal run of one operation in one go.
std::optional<BezPath> combine_runs(BezPath r, std::span<const BoolOperand> ops, std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to) {
        std::size_t j = i;
        std::vector<BezPath> run;
        while (j < to && ops[j].op == ops[i].op) run.push_back(ops[j++].path);
        ++g_operations;
        const PathOp op = doc_bool_path_op(ops[i].op);
        // After the first run `r` came from a boolean: a lone operand sweeps only the part near it.
        auto next = i > from && run.size() == 1 ? path_boolean_onto(r, run[0], op) : path_boolean_many(r, run, op);
        if (!next) return std::nullopt;
        r = std::move(*next);
        i = j;
    }
    return r;
}

StepKey jump_key(std::span<const BoolOperand> ops, std::size_t last, std::uint64_t hash, const SharedPath& first) {
    StepKey k;
    k.before = first;
    k.hash = hash ^ 0x9e3779b97f4a7c15ull;
    k.op = ops[last].op;
    k.jump = true;
    k.chain.assign(ops.begin() + 1, ops.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    return k;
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
    const std::size_t n = ops.size();
    const SharedPath first = std::make_shared<const BezPath>(ops[0].path);
    // The chain's hash after each step.
    std::vector<std::uint64_t> hashes(n);
    detail::SipHasher<1, 3> chain;
    hash_path(chain, ops[0].path);
    for (std::size_t j = 1; j < n; ++j) {
        chain.write_u8(std::uint8_t(ops[j].op));
        hash_path(chain, ops[j].path);
        hashes[j] = chain.finish();
    }
    std::vector<std::pair<StepKey, SharedPath>> made;
    const auto keep = [&] {
        for (auto& [key, path] : made) {
            const std::size_t bytes = step_bytes(key, *path);
            const std::uint64_t h = key.hash;
            c.insert(std::move(key), h, std::move(path), bytes);
        }
    };
    // A whole chain computed at once before, or all of it but the last operand.
    if (n > kRunSteps) {
        StepKey whole = jump_key(ops, n - 1, hashes[n - 1], first);
        if (auto hit = c.find(whole, whole.hash)) return **hit;
    }
    SharedPath r = first;
    std::size_t j = 1;
    if (n > kRunSteps + 1) {
        StepKey most = jump_key(ops, n - 2, hashes[n - 2], first);
        if (auto hit = c.find(most, most.hash)) {
            r = std::move(*hit);
            j = n - 1;
        }
    }
    for (; j < n; ++j) {
        StepKey key{r, hashes[j], ops[j].op, ops[j].path, false, {}};
        if (auto hit = c.find(key, key.hash)) {
            r = std::move(*hit);
            continue;
        }
        if (n - j >= kRunSteps) {
            // Many steps to go: all but the last at once, kept under a jump key, so that editing
            // the last operand costs one operation again.
            auto most = combine_runs(*r, ops, j, n - 1);
            if (!most) return {};
            r = std::make_shared<const BezPath>(std::move(*most));
            made.emplace_back(jump_key(ops, n - 2, hashes[n - 2], first), r);
            j = n - 2;
            continue;
        }
        ++g_operations;
        // Past the first operand the result so far came from a boolean, so only its part near the
        // operand needs sweeping.
        const PathOp op = doc_bool_path_op(ops[j].op);
        auto next = r == first ? path_boolean_op(*r, ops[j].path, op) : path_boolean_onto(*r, ops[j].path, op);
        if (!next) return {};  // nothing of a failed chain is kept
        r = std::make_shared<const BezPath>(std::move(*next));
        made.emplace_back(std::move(key), r);
    }
    if (n > kRunSteps && !made.empty()) made.emplace_back(jump_key(ops, n - 1, hashes[n - 1], first), r);
    keep();
    return *r;
}

BooleanCacheStats render_boolean_cache_stats() { return {cache().stats().entries, g_operations.load()}; }

void render_boolean_cache_clear() { cache().clear(); }

}  // namespace zelto
