// What a pattern paint may tile: never the layer being painted, a layer inside it or one holding it,
// since the pattern would then draw itself.
#include "colorpicker/candidates.hpp"

#include <unordered_set>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {

std::vector<PatternCandidate> cp_pattern_source_candidates(const Document& doc, NodeId page,
                                                           std::span<const NodeId> excluded) {
    std::vector<PatternCandidate> out;
    // A component that is also a top-level layer of the page is offered by both loops below; this
    // set keeps the first offer and drops the second.
    std::unordered_set<NodeId> taken;
    auto offer = [&](const Node& n) {
        if (out.size() >= kPatternCandidateLimit || taken.contains(n.id)) return;
        for (NodeId x : excluded)
            if (doc_is_ancestor_or_self(doc, x, n.id) || doc_is_ancestor_or_self(doc, n.id, x)) return;
        taken.insert(n.id);
        out.push_back({n.id, n.name});
    };
    for (const auto& [id, n] : doc.nodes) {
        // Ends the walk once the list is full, since a document can hold far more than 64 nodes.
        if (out.size() >= kPatternCandidateLimit) return out;
        if (n->is<ComponentKind>()) offer(*n);
    }
    // A page id that names no node adds no layers, which leaves the components found above.
    if (const Node* p = doc_node(doc, page))
        for (NodeId child : p->children)
            if (const Node* n = doc_node(doc, child)) offer(*n);
    return out;
}

}  // namespace zelto

namespace zelto::shell {

std::vector<PatternCandidate> ui_pattern_source_candidates(WindowFrame wf, const ColorTarget& target) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {};
    // Stays empty for a target that is neither a layer's paint nor a text range, such as a paint
    // style. With nothing excluded, candidates are then held back by the limit and the duplicate
    // check alone.
    std::vector<NodeId> excluded;
    if (const auto* n = std::get_if<color_target::NodePaint>(&target)) excluded = n->ids;
    if (const auto* t = std::get_if<color_target::TextRange>(&target)) excluded = {t->id};
    return cp_pattern_source_candidates(*tab->document, tab->page, excluded);
}

}  // namespace zelto::shell
