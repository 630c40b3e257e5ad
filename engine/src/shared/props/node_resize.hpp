#pragma once
// Resizing a layer with its children.
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// New width and height; groups scale their children, sections keep them, the rest follow constraints.
[[nodiscard]] CmdStatus cmd_node_resize(Document& doc, NodeId id, double width, double height);

}  // namespace zelto
