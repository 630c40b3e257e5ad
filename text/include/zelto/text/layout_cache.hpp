#pragma once
// The process-wide cache of laid-out text and the font generation counter.
#include <cstdint>

namespace zelto {

// Process-wide count of font rescans; a change means text must be laid out again.
std::uint64_t text_font_generation();

// Empties the layout cache and advances the font generation.
void text_layout_cache_reset();

}  // namespace zelto
