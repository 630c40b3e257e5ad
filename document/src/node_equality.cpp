/*
 * Compares developer snapshots, vector networks, kinds and nodes, trying cheap tests such as
 * shared handles, counts and regions before walking long lists of segments and points.
 */
#include "zelto/document/comment.hpp"
#include "zelto/document/kind_equality.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

bool operator==(const DevSnapshot& a, const DevSnapshot& b) {
    if (a.nodes.size() != b.nodes.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const auto& x = a.nodes[i];
        const auto& y = b.nodes[i];
        if (x.same(y)) continue;
        // Different handles may still hold equal nodes, so the contents decide; an empty handle on
        // either side must be caught before the dereference.
        if (!x || !y || !(*x == *y)) return false;
    }
    return true;
}

namespace {

// What tells most edits of a network apart at once: its regions (the fills) and how many segments and
// points it has.
bool network_counts_or_regions_differ(const VectorNetwork& a, const VectorNetwork& b) {
    return a.segments.size() != b.segments.size() || a.vertices.size() != b.vertices.size() || !(a.regions == b.regions);
}

}  // namespace

bool doc_network_eq(const VectorNetwork& a, const VectorNetwork& b) {
    return !network_counts_or_regions_differ(a, b) && a.segments == b.segments && a.vertices == b.vertices;
}

bool doc_kind_eq(const NodeKind& a, const NodeKind& b) {
    const VectorKind* va = doc_kind_get<VectorKind>(a);
    const VectorKind* vb = doc_kind_get<VectorKind>(b);
    // The same object is equal to itself without a walk through its network.
    if (va && vb) return va == vb || doc_network_eq(va->network, vb->network);
    return a == b;
}

bool doc_node_eq(const Node& a, const Node& b) {
    const VectorKind* va = a.as<VectorKind>();
    const VectorKind* vb = b.as<VectorKind>();
    // This test can only answer false early. Matching counts and regions prove nothing yet, so the
    // full comparison still follows.
    if (va && vb && va != vb && network_counts_or_regions_differ(va->network, vb->network)) return false;
    return a == b;
}

}  // namespace zelto
