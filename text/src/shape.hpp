#pragma once
// Shaping half of the layout: style spans, faces, bidi levels and shaped glyphs in logical order.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/text_data.hpp"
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

// A stretch of one style among the characters shaped: [start, end) and its index in the styles.
struct ShapeSpan {
    std::size_t start = 0, end = 0, style = 0;
    friend bool operator==(const ShapeSpan&, const ShapeSpan&) = default;
};
struct TextShapeSpans {
    std::vector<ShapeSpan> spans;   // in text order, covering the text
    std::vector<TextStyle> styles;  // the distinct styles in order of first use
};
// The style spans of a text of n characters and its distinct styles (the base alone for an empty text).
TextShapeSpans text_shape_spans(const TextData& text, std::size_t n);
// The face of each of st.styles and the fallback faces, under the database's write lock.
void text_shape_faces(FontDb& db, ShapedText& st);
// Shapes `chars` (a whole text or one of its paragraphs) by `spans` into st, whose styles, faces and
// fallback are set. `before`: the character ahead of `chars` in the text, if any.
void text_shape_chars(std::u32string chars, const std::vector<ShapeSpan>& spans,
                      const std::map<std::string, bool>& features, std::optional<char32_t> before, ShapedText& st);
// The whole text shaped at once.
ShapedText text_shape_runs(const TextData& text, FontDb& db);

// Normalised coordinates of a face for a style.
NormalizedCoords text_style_coords(const FontFace& face, const TextStyle& style);

}  // namespace zelto
