#pragma once
// Where a layer drawn at a page point goes: the container under it among the page's top-level
// layers, tried from the top of the stack down, else the page itself.
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// The page for a point that is not finite.
NodeId tool_page_container_at(const Document& doc, NodeId page, Point p);

}  // namespace zelto
