#pragma once
// The layers the page overlays look at: what the canvas draws under a container, looking through
// sections whose contents show.
#include <cstdint>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto {
struct Document;
}

namespace zelto::shell {

// Appends the visible children of `container`, in child order; a section whose contents show is
// followed by its own, down to 32 levels (deeper sections are listed, not entered).
void canvas_visible_children(const Document& doc, NodeId container, std::uint32_t depth, std::vector<NodeId>& out);

// Whether `id` is among the visible children `canvas_visible_children` lists for `page`.
bool canvas_visible_child_of(const Document& doc, NodeId id, NodeId page);

}  // namespace zelto::shell
