#pragma once
// Two states of a document compared layer by layer and told in words: the layers added, removed
// and changed, and for a changed one each property from what to what, in the inspector's terms.
// The branch review compares whole documents; the dev-mode compare one frame with its snapshot.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/codec/compare_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

inline constexpr std::size_t kDiffSubtreeIds = 40'000;
inline constexpr std::uint64_t kDiffMaxDepth = 256;
inline constexpr std::size_t kDiffQuoteChars = 60;

// The 1-based places of a parent's children among the children that both states share, counted
// from the last; kept for the parent last asked about, since the walk asks child after child.
struct DiffSiblingPlaces {
    const Node* before_parent = nullptr;
    const Node* after_parent = nullptr;
    std::unordered_map<NodeId, std::pair<std::size_t, std::size_t>> places;  // id -> (before, after)
};

// One comparison: the two documents, the summary being filled, the services of the engine it runs for
// (the inspector's sections come from them), and the layers that count as present in each (sorted ids;
// null: every layer of that document).
struct TreeDiff {
    const Document& before;
    const Document& after;
    CompareResult& summary;
    const EngineServices& services;
    const std::vector<NodeId>* before_ids = nullptr;
    const std::vector<NodeId>* after_ids = nullptr;
    DiffSiblingPlaces siblings = {};
};

// Whole documents: every page of the after document in page order, then the pages it lacks.
CompareResult diff_documents(const Document& before, const Document& after, const EngineServices& services);
// The first 40,000 ids of the layer's subtree in depth-first pre-order, sorted.
std::vector<NodeId> diff_subtree_id_set(const Document& doc, NodeId layer);
// Compares the layer, then its children (after state, last to first), then the ones removed.
void diff_walk_node(TreeDiff& walk, NodeId layer, std::uint64_t depth);
// The layer's property changes; none when either document lacks it. The rows the inspector shows come
// from the services' sections (none without them).
std::vector<PropertyChange> diff_node_properties(const Document& before, const Document& after, NodeId layer,
                                                 const EngineServices& services);
// The same with the walk's cache of sibling places.
std::vector<PropertyChange> diff_node_properties(const Document& before, const Document& after, NodeId layer,
                                                 const EngineServices& services, DiffSiblingPlaces& siblings);
// An added or removed layer with the size of its subtree (at most 40,000) in `doc`.
void diff_report_subtree(CompareResult& summary, const Document& doc, NodeId layer, std::uint64_t depth,
                         ChangeKind kind);
// Stores the change unless 2000 are stored already, which marks the summary truncated.
void diff_push_change(CompareResult& summary, LayerChange change);

// A Layer property change unless both texts are equal.
void diff_push_layer_property(std::vector<PropertyChange>& out, std::string_view property, std::string before,
                              std::string after);
// The first 60 characters between typographic quotes, with an ellipsis inside when cut.
std::string diff_quote_text(std::string_view text);

}  // namespace zelto
