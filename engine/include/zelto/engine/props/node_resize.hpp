#pragma once
// Override groups of property keys, and resizing a layer with its children.
#include <string_view>

#include "zelto/doc/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// The group under which a layer inside an instance records a change of this key; "other" for none.
std::string_view cmd_prop_override_group(std::string_view key);

// New width and height; groups scale their children, sections keep them, the rest follow constraints.
CmdStatus cmd_node_resize(Document& doc, NodeId id, double width, double height);

}  // namespace zelto
