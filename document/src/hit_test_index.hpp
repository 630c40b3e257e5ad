#pragma once
// Bounds of the subtrees under a root for one version of the node map (kept by HitIndexCache).
#include <memory>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"

namespace zelto::detail {

struct HitIndexEntry {
    Rect extent;            // page space, tolerance 0; anything that can hit lies inside
    double scale = 0;       // largest linear scale of a node in the subtree, for the tolerance
    bool unbounded = false; // extent unknown (boolean outlines, non-finite geometry): always test
};

struct HitIndex {
    NodeMap nodes;  // the version the index was built from; held so its chunks can't be reused
    NodeId root = 0;
    std::vector<HitIndexEntry> children;  // one per child of the root, in children order
};

// Whether child i may be hit at p with the given tolerance.
bool hit_index_may_hit(const HitIndexEntry& e, Point p, double tolerance);

}  // namespace zelto::detail
