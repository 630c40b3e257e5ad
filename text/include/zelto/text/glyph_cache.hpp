#pragma once
// Per-face glyph outlines and advances, cached by (glyph, instance).
#include <cstdint>

#include "zelto/curves/bez_path.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

// Outline in font units, y pointing down; empty for a missing glyph. Shared and read-only: copy before changing.
SharedPath text_face_glyph_outline(const FontFace& face, std::uint32_t glyph, const NormalizedCoords& coords);

// Advance width in font units; half an em when the font gives none.
double text_face_glyph_advance(const FontFace& face, std::uint32_t glyph, const NormalizedCoords& coords);

// Entry limits: an insertion that finds more entries than this empties the cache first.
inline constexpr std::size_t kOutlineCacheLimit = 20000;
inline constexpr std::size_t kAdvanceCacheLimit = 50000;

}  // namespace zelto
