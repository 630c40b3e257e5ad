#include "zelto/engine/routines/outline_fn.hpp"

#include <memory>

#include "shared/pick_id_set.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/geometry.hpp"

namespace zelto {
namespace {

// Whether a layer is one of the excluded roots or an ancestor of one. The roots' set is made on the
// first question of a pick. For a few roots their ancestor chains are collected too; for a large
// selection (select all) that walk would read every selected layer's parent, so an ancestor is
// recognised from below instead: the asked layer's subtree holds a root. Only boolean groups ask,
// and the hit test walks their subtrees anyway.
struct OutlineState {
    static constexpr std::size_t kChainRoots = 256;
    static constexpr std::uint64_t kSubtreeBudget = 5'000'000;

    const Document* doc = nullptr;
    std::vector<NodeId> roots;
    std::optional<PickIdSet> root_set;
    std::optional<PickIdSet> chains;  // the roots' ancestors, when there are few roots

    void prepare() {
        root_set.emplace(roots.size(), roots);
        for (NodeId r : roots) root_set->insert(r);
        if (roots.size() > kChainRoots) return;
        chains.emplace(roots.size() * 8);
        for (NodeId r : roots) {
            const Node* n = doc_node(*doc, r);
            std::optional<NodeId> up = n ? n->parent : std::nullopt;
            // A chain met again was (or will be) walked from where it was first met.
            for (std::size_t steps = 0; up && steps < kWalkUpLimit; ++steps) {
                if (!chains->insert(*up)) break;
                const Node* a = doc_node(*doc, *up);
                up = a ? a->parent : std::nullopt;
            }
        }
    }

    bool subtree_holds_root(NodeId id) const {
        const Node* n = doc_node(*doc, id);
        if (!n) return false;
        std::vector<NodeId> stack(n->children.begin(), n->children.end());
        std::uint64_t budget = kSubtreeBudget;  // a damaged tree that loops still ends
        while (!stack.empty() && budget-- > 0) {
            const NodeId c = stack.back();
            stack.pop_back();
            if (root_set->contains(c)) return true;
            if (const Node* cn = doc_node(*doc, c)) stack.insert(stack.end(), cn->children.begin(), cn->children.end());
        }
        return false;
    }

    bool excluded(NodeId id) {
        if (roots.empty()) return false;
        if (!root_set) prepare();
        if (root_set->contains(id)) return true;
        return chains ? chains->contains(id) : subtree_holds_root(id);
    }
};

}  // namespace

OutlineFn tool_outline_fn(const Document& doc, std::vector<NodeId> excluded_roots) {
    auto state = std::make_shared<OutlineState>();
    state->doc = &doc;
    state->roots = std::move(excluded_roots);
    return [state](NodeId id, const Node& n) -> std::optional<BezPath> {
        if (state->excluded(id)) return std::nullopt;
        auto g = render_node_path(*state->doc, n, 0);
        if (!g) return std::nullopt;
        return std::move(g->path);
    };
}

}  // namespace zelto
