#pragma once
// The sizes script faces are rasterised at beside the interface face. The rasteriser sizes a face by its
// line span (ascender to descender), and CJK and Arabic faces have a much taller span than Latin ones: at
// the same size their characters came out a fifth to a half smaller than the labels around them. Sized by these, a
// merged face gets the interface face's em.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zelto/text/font_face.hpp"
#include "zelto/ui/i18n/font_faces.hpp"

struct ImFontAtlas;
struct ImFontConfig;

namespace zelto {

// The span the rasteriser's size request covers, in ems; 0 when the face can't be read.
float ui_face_line_per_em(const std::uint8_t* data, std::size_t size, std::uint32_t face_index);
// The same of a face as the atlas holds it (its bytes, its number in a collection).
float ui_font_config_line_per_em(const ImFontConfig& config);
// The whole-pixel size that gives the face the em of a face whose span is `primary_line_per_em` at
// `size_px`; `size_px` itself without a primary span or for a face with a shorter span than it.
float ui_fallback_size_px(float size_px, float primary_line_per_em, const FontBytes& bytes, std::uint32_t face_index);
// `ui_font_atlas_merge_fallbacks` with the script faces at the size that gives them the em of the
// interface face whose span is `primary_line_per_em`.
void ui_font_atlas_merge_fallbacks(ImFontAtlas& atlas, float size_px, const std::vector<UiNamedFace>& rtl,
                                   const std::vector<SharedFace>& cjk, const UiGlyphSet& glyphs, UiFallbackBake& keep,
                                   float primary_line_per_em);

}  // namespace zelto
