#pragma once
// Auto layout and child layout settings written by the property applier's layout keys.
#include <cstdint>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

enum class SizingAxis : std::uint8_t { horizontal, vertical };

// The auto layout a layout key creates on a layer that has none: a row with gap 0, cross gap 10,
// no padding, 2 × 2 grid cells.
AutoLayout node_default_layout();
// The layer's auto layout, created with node_default_layout when absent.
AutoLayout& node_ensure_layout(Node& n);

// Sets one axis of a layer's sizing in its parent's layout. Hug needs an auto layout of its own or
// text ("Hug needs auto layout or text"); fill needs an auto-layout parent ("Fill needs an auto
// layout parent"), whose hugging axis then becomes fixed. Text layers follow with their auto-resize.
[[nodiscard]] CmdStatus cmd_set_child_sizing(std::string_view cmd, Document& doc, NodeId id, Sizing sizing, SizingAxis axis);

}  // namespace zelto
