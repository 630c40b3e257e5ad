#pragma once
// The step every index kept from edit to edit begins with: which records differ between the version
// the index describes and the one asked about.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Ids whose records differ by identity between `kept` and `nodes` (a kept version held by the index
// is never written in place, so identity is enough). None when nothing was kept yet, or past a
// quarter of the layers (another document, a big edit), where building afresh costs no more.
inline std::optional<std::vector<NodeId>> kept_map_differing(const NodeMap& kept, bool built, const NodeMap& nodes) {
    if (!built) return std::nullopt;
    const std::uint64_t limit = nodes.size() / 4 + 64;
    return kept.diff(nodes, limit, [](const NodeRef& a, const NodeRef& b) { return a.same(b); });
}

}  // namespace zelto
