#pragma once
// The layers and components a pattern paint may tile.
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/state/color_target.hpp"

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

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The candidates for the target in the active tab's document and page; none without a document.
std::vector<PatternCandidate> ui_pattern_source_candidates(WindowFrame wf, const ColorTarget& target);

}  // namespace zelto::shell
