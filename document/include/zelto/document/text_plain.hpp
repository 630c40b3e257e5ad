#pragma once
// A text body in one plain character style: the start of a style's sample text and of a font
// preview. Its values are written out here, so a later change of a default doesn't change them.
#include <string_view>

#include "zelto/document/text_data.hpp"

namespace zelto {

// Inter Regular 12, auto line height, no letter spacing, decoration, case, paints, link, variations
// or style; no runs or paragraphs; growing in width and height, left and top aligned.
TextData doc_text_data_plain(std::string_view characters);

}  // namespace zelto
