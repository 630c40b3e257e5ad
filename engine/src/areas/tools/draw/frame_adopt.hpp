#pragma once
// A frame or section just drawn takes in the sibling layers it covers.
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// Moves every visible, unlocked sibling whose page box lies inside the new layer's (right and
// bottom edges excluded) to the end of its children, keeping each on the canvas. Sections go only
// into sections; nothing moves inside an auto-layout parent. The first failing move is returned;
// the moves before it stay.
[[nodiscard]] CmdStatus tool_adopt_covered_layers(Document& doc, NodeId id);

}  // namespace zelto
