#pragma once
// The process-wide cache of laid-out text and the font generation counter.
#include <cstdint>
#include <optional>

namespace zelto {

struct TextData;
struct TextLayout;

// Process-wide count of font rescans; a change means text must be laid out again.
std::uint64_t text_font_generation();

// Empties the layout cache and the laid-out paragraphs behind it, and advances the font generation.
void text_layout_cache_reset();

// The uncached layout with every paragraph laid out again, none reused: what text_shape_paragraphs
// must equal.
TextLayout text_shape_paragraphs_afresh(const TextData& text, std::optional<double> width,
                                        std::optional<double> height);

}  // namespace zelto
