/*
 * Tells whether a layer is the top of a component definition: a component set is, and a component
 * is unless its parent is a component set.
 */
#include "shared/component_roots.hpp"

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

bool comp_is_own_root(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return false;
    if (n->is<ComponentSetKind>()) return true;
    if (!n->is<ComponentKind>()) return false;
    if (!n->parent) return true;
    const Node* p = doc_node(doc, *n->parent);
    // A parent id that finds no layer counts like no parent.
    return p == nullptr || !p->is<ComponentSetKind>();
}

}  // namespace zelto
