/*
 * Keeps a map from layer id text to node id, split by hash into kShards ordered maps so that
 * whole-map work can run shard by shard without locks. A key falls in the same shard number in
 * whichever instance holds it, so gather and adopt can pair shard k with shard k and look nowhere
 * else. Gather joins several maps and refuses on a repeated key, within them or against `before`;
 * that check is what lets adopt move the result in without dropping an entry.
 */
#include "zelto/format/rest/rest_node_ids.hpp"

#include <functional>
#include <utility>

#include "zelto/base/parallel_loop.hpp"

namespace zelto {

namespace {

// Each shard is a piece of its own: they are about equal, and few.
template <class F>
void each_shard(F&& f) {
    parallel_for_pieces(
        RestNodeIds::kShards, 1,
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t s = begin; s != end; ++s) f(s);
        },
        "zelto-rest-ids");
}

}  // namespace

std::size_t RestNodeIds::shard_of(std::string_view id) noexcept { return std::hash<std::string_view>{}(id) % kShards; }

const NodeId* RestNodeIds::find(std::string_view id) const {
    const Shard& s = shards_[shard_of(id)];
    const auto it = s.find(id);
    return it == s.end() ? nullptr : &it->second;
}

bool RestNodeIds::try_emplace(std::string_view id, NodeId node) {
    Shard& s = shards_[shard_of(id)];
    const auto at = s.lower_bound(id);
    // The lower bound is the key itself or the place it belongs, so one search serves both check
    // and insert.
    if (at != s.end() && at->first == id) return false;
    s.emplace_hint(at, std::string(id), node);
    return true;
}

NodeId& RestNodeIds::operator[](std::string_view id) {
    Shard& s = shards_[shard_of(id)];
    auto at = s.lower_bound(id);
    if (at == s.end() || at->first != id) at = s.emplace_hint(at, std::string(id), NodeId{0});
    return at->second;
}

std::size_t RestNodeIds::size() const noexcept {
    std::size_t n = 0;
    for (const Shard& s : shards_) n += s.size();
    return n;
}

std::optional<RestNodeIds> RestNodeIds::gather(std::span<RestNodeIds* const> pieces, const RestNodeIds& before) {
    RestNodeIds out;
    // Each task writes only its own element, so plain bools need no lock.
    std::array<bool, kShards> clash{};
    each_shard([&](std::size_t k) {
        Shard& into = out.shards_[k];
        for (RestNodeIds* p : pieces) {
            Shard& from = p->shards_[k];
            // This empties the pieces as it goes, so they aren't whole again after a refusal.
            if (into.empty()) into.swap(from);
            else into.merge(from);
            // A merge leaves behind the keys it already holds.
            if (!from.empty()) {
                clash[k] = true;
                return;
            }
        }
        const Shard& had = before.shards_[k];
        // The smaller side is walked: 10 keys against 10,000 cost 10 lookups.
        const Shard& fewer = had.size() < into.size() ? had : into;
        const Shard& more = &fewer == &had ? into : had;
        for (const auto& [key, id] : fewer)
            if (more.contains(key)) {
                clash[k] = true;
                return;
            }
    });
    for (const bool c : clash)
        if (c) return std::nullopt;
    return out;
}

void RestNodeIds::adopt(RestNodeIds&& more) {
    each_shard([&](std::size_t k) {
        if (shards_[k].empty()) shards_[k].swap(more.shards_[k]);
        else shards_[k].merge(more.shards_[k]);
    });
}

void RestNodeIds::clear() {
    each_shard([&](std::size_t k) { Shard().swap(shards_[k]); });
}

}  // namespace zelto
