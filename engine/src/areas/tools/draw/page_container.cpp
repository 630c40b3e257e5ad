/*
 * Finds the parent for a newly drawn layer by testing the page's children in reverse order.
 */
#include "areas/tools/draw/page_container.hpp"

#include <cmath>

#include "zelto/engine/routines/frame_pick.hpp"

namespace zelto {

NodeId tool_page_container_at(const Document& doc, NodeId page, Point p) {
    const Node* root = doc_node(doc, page);
    if (!root || !std::isfinite(p.x) || !std::isfinite(p.y)) return page;
    // The test precedes the decrement, so an empty list skips the loop.
    for (std::size_t i = root->children.size(); i-- > 0;)
        if (auto found = engine_pick_container_at(doc, root->children[i], p.x, p.y, {}, 0, false)) return *found;
    return page;
}

}  // namespace zelto
