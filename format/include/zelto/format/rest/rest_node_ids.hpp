#pragma once
// The layers' REST ids and the nodes they became, kept in shards by the id's hash: the maps of a
// page's pieces join shard by shard side by side, and are let go so, each node moved, never copied.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/document/node_id.hpp"

namespace zelto {

class RestNodeIds {
public:
    static constexpr std::size_t kShards = 32;
    using Shard = std::map<std::string, NodeId, std::less<>>;

    // The node of an id; none when no layer took it.
    const NodeId* find(std::string_view id) const;
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    // False, with nothing changed, when the id is taken.
    bool try_emplace(std::string_view id, NodeId node);
    // The node of an id, 0 when newly taken.
    NodeId& operator[](std::string_view id);
    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    std::array<Shard, kShards>& shards() noexcept { return shards_; }

    // The pieces' ids in one, each piece's after those before it; none, with the pieces' maps taken
    // apart, when an id is in two of them or in `before` already.
    static std::optional<RestNodeIds> gather(std::span<RestNodeIds* const> pieces, const RestNodeIds& before);
    // Takes every id of `more`, none of which it holds.
    void adopt(RestNodeIds&& more);
    // Lets every node go, the shards side by side.
    void clear();

private:
    static std::size_t shard_of(std::string_view id) noexcept;
    std::array<Shard, kShards> shards_;
};

}  // namespace zelto
