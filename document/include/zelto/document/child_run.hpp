#pragma once
// Lists of layers that are one parent's children in its order (a select-all, or part of one).
#include <span>

#include "zelto/document/node.hpp"

namespace zelto {

// Whether every id is a child of `parent`, in the order of its child list: a child list holds each
// layer once, so such ids are existing, distinct layers right under `parent`, known without reading
// each layer's record (a read per layer is a cache miss per layer on a large page).
bool doc_ids_are_child_run(const Node& parent, std::span<const NodeId> ids);

}  // namespace zelto
