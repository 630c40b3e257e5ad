#pragma once
// The boolean operation a selection stands for, as the layer header's boolean button shows it.
#include <optional>
#include <span>

#include "zelto/document/document.hpp"

namespace zelto {

// A single boolean group's own operation; for layers that all sit in boolean groups, the operation
// each one takes part with (its own override, else its group's) when they all agree; else none.
std::optional<BoolOp> vec_selection_bool_op(const Document& doc, std::span<const NodeId> ids);

}  // namespace zelto
