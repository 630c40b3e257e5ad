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
        if (section && !section->contents_hidden && depth < kSectionDepth) canvas_visible_children(doc, id, depth + 1, out);
    }
}

}  // namespace zelto::shell
