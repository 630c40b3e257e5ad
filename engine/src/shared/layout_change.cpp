/*
 * Tells whether a layer differs between two documents in a way that can affect layout, by
 * comparing the fields that bear on size, position and structure.
 */
#include "shared/layout_change.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

bool node_layout_relevant_change(const Document& before, const Document& after, NodeId id) {
    const Node* a = doc_node(before, id);
    const Node* b = doc_node(after, id);
    if (a == nullptr || b == nullptr) return true;
    // Both documents hold the very same record, so nothing can differ and the comparison is
    // skipped.
    if (a == b) return false;
    // Stroke paints count by number alone: recolouring one is ignored, adding one is a change.
    return a->width != b->width || a->height != b->height || a->transform.m != b->transform.m ||
           a->visible != b->visible || a->parent != b->parent || a->children != b->children ||
           !(a->layout() == b->layout()) || !(a->child_layout() == b->child_layout()) || !(a->stroke() == b->stroke()) ||
           a->strokes().size() != b->strokes().size() || !(a->kind == b->kind);
}

}  // namespace zelto
