#pragma once
// Shaping half of the layout: style spans, faces, bidi levels and shaped glyphs in logical order.
#include <cstdint>
#include <string>
#include <vector>

#include "zelto/doc/text_data.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

struct ShapedGlyph {
    NormalizedCoords coords;
    double scale = 1;
    double advance = 0;
    double letter_spacing = 0;
    double x_offset = 0;
    double y_offset = 0;  // positive upwards
    std::uint32_t cluster_start = 0;  // a layer's text stays well inside 32 bits
    std::uint32_t cluster_end = 0;
    std::uint32_t style_index = 0;
    SharedFace face;
    std::uint32_t glyph = 0;
    char32_t ch = 0;
    std::uint8_t level = 0;
};

struct ShapedText {
    std::u32string chars;
    std::vector<TextStyle> styles;
    std::vector<SharedFace> faces;  // one per style, may be null
    std::vector<SharedFace> fallback;
    bool has_bidi = false;
    std::vector<std::uint8_t> levels;  // per character, when has_bidi
    std::vector<bool> para_rtl;        // per character, when has_bidi
    std::vector<ShapedGlyph> glyphs;
};

ShapedText text_shape_runs(const TextData& text, FontDb& db);

// Normalised coordinates of a face for a style.
NormalizedCoords text_style_coords(const FontFace& face, const TextStyle& style);

}  // namespace zelto
