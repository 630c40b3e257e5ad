#pragma once
// Many new records stored in one pass: the parents' checks and child lists are settled among the
// records, so each record costs one write of the node map instead of a lookup per check.
#include <expected>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Stores the records as `doc_insert_node` would one after another, each appended to its parent's
// child list: a record's parent is an earlier record or a stored layer that holds children, and a
// record's child list is made of the records after it that name it. The map is written in id order.
// Fails before any change, the records left as they were, when an id is in use or listed twice or a
// parent is missing or can't hold children.
[[nodiscard]] std::expected<void, DocError> doc_insert_nodes(Document& doc, std::vector<Node>&& records);
// The same for shared records: each goes in as it is (copied only where its child list is written).
[[nodiscard]] std::expected<void, DocError> doc_insert_nodes(Document& doc, std::vector<NodeRef>&& records);

}  // namespace zelto
