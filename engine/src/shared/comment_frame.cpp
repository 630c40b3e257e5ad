/*
 * Finds the top-level frame a comment thread belongs to. A thread whose anchor layer still exists
 * is placed by climbing from that layer to its page; otherwise the frame is sought under the pin's
 * position on the page.
 */
#include "zelto/engine/routines/comment_frame.hpp"

#include <variant>

#include "zelto/document/comment_pins.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

bool is_frame_like(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() ||
           n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>();
}

std::optional<NodeId> frame_of_anchor(const Document& doc, NodeId anchor) {
    std::vector<NodeId> chain{anchor};
    for (NodeId id : doc_ancestor_ids(doc, anchor)) chain.push_back(id);
    const Node* below_page = nullptr;
    for (NodeId id : chain) {
        const Node* n = doc_node(doc, id);
        if (n == nullptr) continue;
        if (doc_is_page(*n)) {
            if (below_page == nullptr) return std::nullopt;  // the anchor is the page itself
            if (is_frame_like(*below_page)) return below_page->id;
            return std::nullopt;
        }
        // Remembers the last layer seen before the page, so a text in frame A inside frame B gives
        // B. If that top layer is a plain group, the answer is none even when a frame sits inside
        // it.
        below_page = n;
    }
    return std::nullopt;
}

std::optional<NodeId> frame_under_pin(const Document& doc, const Comment& thread) {
    const Node* page = doc_node(doc, thread.page);
    if (page == nullptr) return std::nullopt;
    const Point pin = doc_comment_world_pos(thread, doc);
    // Children are tried from last to first, so where frames overlap the later one wins. Hidden
    // frames are passed over here, though not when climbing from an anchor.
    for (auto it = page->children.rbegin(); it != page->children.rend(); ++it) {
        const Node* n = doc_node(doc, *it);
        if (n == nullptr || !is_frame_like(*n) || !n->visible) continue;
        auto box = doc_node_world_bounds(doc, *it);
        // Left and top edges belong to the frame, right and bottom edges to what lies beyond.
        if (box && box->x0 <= pin.x && pin.x < box->x1 && box->y0 <= pin.y && pin.y < box->y1) return *it;
    }
    return std::nullopt;
}

}  // namespace

std::optional<NodeId> proto_comment_frame(const Document& doc, const Comment& thread) {
    // An existing anchor decides alone: if it leads to no frame, the pin is not tried.
    if (thread.anchor && doc_node(doc, *thread.anchor) != nullptr) return frame_of_anchor(doc, *thread.anchor);
    return frame_under_pin(doc, thread);
}

}  // namespace zelto
