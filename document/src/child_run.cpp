/*
 * Walks the parent's children once to tell whether the ids occur among them in the same order,
 * gaps allowed.
 */
#include "zelto/document/child_run.hpp"

namespace zelto {

bool doc_ids_are_child_run(const Node& parent, std::span<const NodeId> ids) {
    const auto& kids = parent.children;
    if (ids.size() > kids.size()) return false;
    std::size_t j = 0;
    for (NodeId id : ids) {
        while (j < kids.size() && kids[j] != id) ++j;
        if (j == kids.size()) return false;
        ++j;
    }
    return true;
}

}  // namespace zelto
