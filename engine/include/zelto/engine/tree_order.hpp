#pragma once
// Which of several given layers a command handles, and in which order.
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// The ids none of whose ancestors is among them, in the given order (missing ids and repeats stay).
std::vector<NodeId> cmd_ids_topmost(const Document& doc, const std::vector<NodeId>& ids);
// The ids sorted by their place in the first id's page tree (pre-order); ids elsewhere go last,
// in their given order. Nothing is removed.
std::vector<NodeId> cmd_ids_in_tree_order(const Document& doc, const std::vector<NodeId>& ids);

}  // namespace zelto
