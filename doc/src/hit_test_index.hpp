#pragma once
// Bounds of the subtrees under a root, kept per version of the node map so that repeated hit
// tests of one document skip the layers whose bounds miss the point without reading them.
#include <memory>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/doc/document.hpp"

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

// The index of the root's children for this document version, built on first use. Process-wide
// cache of the few most recently used versions.
std::shared_ptr<const HitIndex> hit_index_for(const Document& doc, NodeId root);

// Whether child i may be hit at p with the given tolerance.
bool hit_index_may_hit(const HitIndexEntry& e, Point p, double tolerance);

}  // namespace zelto::detail
