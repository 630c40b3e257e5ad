#pragma once
// Which layer lies under a point, which layer a click selects, and which layers a selection
// rectangle touches. Walks honour visibility, locks, clipping frames and masks, and stop at
// kHitDepthLimit levels below the root's children; damaged trees (cycles, nodes listed twice)
// end in bounded time.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::uint64_t kHitDepthLimit = 512;
inline constexpr std::uint64_t kRectSearchDepthLimit = 256;

// The combined outline of a boolean operation in its own coordinates, supplied by the caller.
using OutlineFn = std::function<std::optional<BezPath>(NodeId, const Node&)>;

struct HitMode {
    // Absent: normal mode. Present: outline view; the value says whether hidden layers count.
    std::optional<bool> outlines;
    // Outline view only: the edge band of a layer's box hits the layer too.
    bool object_bounds = false;
};

struct HitEntry {
    NodeId id = 0;
    std::uint64_t depth = 0;
    friend bool operator==(const HitEntry&, const HitEntry&) = default;
};

// The deepest node of the subtree at `id` that the point (page coordinates) hits.
std::optional<NodeId> doc_hit_node(const Document& doc, NodeId id, double x, double y, double tolerance,
                                   std::uint64_t depth, const OutlineFn* outline, const HitMode& mode);
class HitIndexCache;

// The front-most hit among the root's children and their subtrees; never the root itself. With an
// index cache, the children of a large root whose bounds miss the point are skipped unread.
std::optional<NodeId> doc_hit_test(const Document& doc, NodeId root, double x, double y, double tolerance,
                                   const OutlineFn* outline = nullptr, HitIndexCache* index = nullptr);
// Appends the node and the nodes inside it that the point hits, front-most first.
void doc_collect_hits(const Document& doc, NodeId id, double x, double y, double tolerance, std::uint64_t depth,
                      const OutlineFn* outline, std::vector<HitEntry>& out);
std::vector<HitEntry> doc_hit_test_all(const Document& doc, NodeId root, double x, double y, double tolerance,
                                       const OutlineFn* outline = nullptr, HitIndexCache* index = nullptr);

// The node a click on `leaf` selects given the current selection.
NodeId doc_click_target(const Document& doc, NodeId leaf, const std::vector<NodeId>& selected, bool deep);
// One level deeper than the selection on the leaf's path.
NodeId doc_click_target_enter(const Document& doc, NodeId leaf, const std::vector<NodeId>& selected);

// Visible, unlocked children (of `scope`, else of the page) whose world box touches the rectangle.
std::vector<NodeId> doc_children_in_rect(const Document& doc, NodeId page, const Rect& rect,
                                         std::optional<NodeId> scope = std::nullopt);
// The deepest visible, unlocked nodes under `root` whose boxes touch the rectangle.
void doc_deep_nodes_in_rect(const Document& doc, NodeId root, const Rect& rect, std::uint64_t depth,
                            std::vector<NodeId>& out);

}  // namespace zelto
