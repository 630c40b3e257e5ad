#pragma once
// A page to put vector layers on for the vector edit commands' tests.
#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto::test {

// A session on one layer, nothing selected.
inline VectorEditSession session_on(NodeId v) {
    VectorEditSession s;
    s.node = v;
    return s;
}

struct VectorPage : PageFixture {
    NodeId vector(VectorNetwork net, double x = 0, double y = 0) {
        return add_node(doc_mut(tab()), VectorKind{std::move(net)}, "Path", x, y, 100, 100);
    }
    const VectorNetwork& net(NodeId id) { return node(id).as<VectorKind>()->network; }
    VectorEditSession& session() { return *tab().vector_edit; }
    // Where a vertex is on the page: boxes are refitted after every edit.
    Point page_of(NodeId id, std::uint64_t v) {
        return doc_node_world_transform(doc(), id).apply({net(id).vertices.at(v).x, net(id).vertices.at(v).y});
    }
};

}  // namespace zelto::test
