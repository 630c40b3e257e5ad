#pragma once
// Cutting the edited layer along a page line: the pieces that come apart move to layers of their own.
#include <expected>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

struct DocTab;

// Cuts the session's active layer where the line crosses it. Of the connected parts the line
// crossed, the one with the lowest point stays with the layer together with every part the line
// did not cross; each other crossed part goes to a copy of the layer placed after it. The copies'
// ids in part order, then the layer's.
[[nodiscard]] std::expected<std::vector<NodeId>, CmdError> vec_cut_line_into_layers(DocTab* tab, Point from, Point to);

}  // namespace zelto
