/*
 * Walks the layer tree through visible sections whose contents show: down from a container to
 * collect layers, and up from one layer to test whether it belongs to a page.
 */
#include "canvas/overlays/visible_layers.hpp"

#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto::shell {

namespace {
constexpr std::uint32_t kSectionDepth = 32;
}

void canvas_visible_children(const Document& doc, NodeId container, std::uint32_t depth, std::vector<NodeId>& out) {
    const Node* c = doc_node(doc, container);
    if (!c) return;
    for (const NodeId id : c->children) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->visible) continue;
        out.push_back(id);
        const SectionKind* section = n->as<SectionKind>();
        // Callers start at depth 0 for the result to agree with the upward test.
        if (section && !section->contents_hidden && depth < kSectionDepth) canvas_visible_children(doc, id, depth + 1, out);
    }
}

bool canvas_visible_child_of(const Document& doc, NodeId id, NodeId page) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->visible) return false;
    // Climbs through at most 32 sections, so the loop ends even if sections formed a parent cycle.
    for (std::uint32_t sections = 0;; ++sections) {
        if (!n->parent) return false;
        if (*n->parent == page) return true;
        const Node* up = doc_node(doc, *n->parent);
        const SectionKind* section = up ? up->as<SectionKind>() : nullptr;
        if (!section || !up->visible || section->contents_hidden || sections >= kSectionDepth) return false;
        n = up;
    }
}

}  // namespace zelto::shell
