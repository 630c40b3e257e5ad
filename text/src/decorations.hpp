#pragma once
#include "shape.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

// Underline and strikethrough bands, then the placement of text on a path.
void text_add_decorations_and_path(const TextData& text, const ShapedText& st, TextLayout& out);

}  // namespace zelto
