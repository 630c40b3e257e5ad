#pragma once
// Read-only questions about layers inside boolean groups: the operation a child shows as its own,
// and the operands to outline around a selection.
#include <optional>
#include <span>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// The child's own operation when it differs from its group's and the child is not the group's first
// operand; none outside boolean groups.
std::optional<BoolOp> bool_child_op(const Document& doc, NodeId layer);

// For each listed id, then `extra`: the visible children of its nearest boolean-group ancestor (the
// id itself not counted), each once, in order of first addition.
std::vector<NodeId> bool_group_operands(const Document& doc, std::span<const NodeId> ids, std::optional<NodeId> extra);

}  // namespace zelto
