#pragma once
// Records inserted under new ids, taken from a caller that gives them up (a document read only to
// be merged into another): a record no one else holds is renumbered in place instead of copied.
#include <expected>
#include <map>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {

// `doc_insert_remapped` that takes the records: each one is moved out of `records`, and changed in
// place when its holder was the last. The same checks come before any change.
[[nodiscard]] std::expected<NodeId, DocError> doc_insert_remapped_taken(Document& doc, std::vector<NodeRef>&& records,
                                                                        const std::map<NodeId, NodeId>& map,
                                                                        NodeId root, NodeId parent,
                                                                        ChildIndex index = std::nullopt);

}  // namespace zelto
