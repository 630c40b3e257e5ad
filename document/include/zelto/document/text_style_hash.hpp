#pragma once
// A hash of a text style's value that equal styles share, for finding distinct styles in one pass.
#include <cstdint>

#include "zelto/document/text_data.hpp"

namespace zelto {

std::uint64_t doc_text_style_hash(const TextStyle& s);

}  // namespace zelto
