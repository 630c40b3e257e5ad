#pragma once
// The layers and components a pattern paint may tile.
#include <span>
#include <string>
#include <vector>

#include "zelto/doc/document.hpp"

namespace zelto {

struct PatternCandidate {
    NodeId id = 0;
    std::string name;
    friend bool operator==(const PatternCandidate&, const PatternCandidate&) = default;
};

inline constexpr std::size_t kPatternCandidateLimit = 64;

// Components of the whole document by id, then the page's top-level layers; never an excluded layer,
// one inside it or one holding it.
std::vector<PatternCandidate> cp_pattern_source_candidates(const Document& doc, NodeId page,
                                                           std::span<const NodeId> excluded);

}  // namespace zelto
