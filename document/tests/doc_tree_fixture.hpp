#pragma once
// Small builders for tree tests: a document with one page and records put together by hand.
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto::testing {

using Ids = std::vector<NodeId>;

inline Node make_node(NodeId id, NodeKind kind, double w = 10, double h = 10, std::string name = "") {
    Node n;
    n.id = id;
    n.name = name.empty() ? "n" + std::to_string(id) : std::move(name);
    n.kind = std::move(kind);
    n.width = w;
    n.height = h;
    return n;
}

// Adds a record under a parent; fails the test when refused.
inline NodeId add(Document& doc, NodeId parent, Node n) {
    auto r = doc_insert_node(doc, std::move(n), parent);
    if (!r) throw std::runtime_error(r.error().message());
    return *r;
}

inline NodeId add_frame(Document& doc, NodeId parent, NodeId id, Affine t = {}, double w = 10, double h = 10) {
    Node n = make_node(id, FrameKind{}, w, h);
    n.transform = t;
    return add(doc, parent, std::move(n));
}

inline NodeId first_page(const Document& doc) { return doc.pages.at(0); }

// Stores a record as is, bypassing every check: for building damaged trees.
inline void put_raw(Document& doc, Node n) {
    NodeId id = n.id;
    doc.nodes.insert(id, NodeRef(std::move(n)));
}

}  // namespace zelto::testing
