#pragma once
// Line half of the layout: breaking, metrics, lists, bidi order, alignment and truncation. Each
// paragraph is laid out on its own at top 0; the paragraphs are then joined into the text's layout.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "shape.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {

using ParagraphEntry = std::pair<ListKind, std::uint8_t>;

// The list kind and level of every paragraph and their markers.
struct ParagraphLists {
    std::vector<ParagraphEntry> entries;
    std::vector<std::string> markers;
};
ParagraphLists text_paragraph_lists(const TextData& text, std::size_t paragraphs);

// What the lines of every paragraph share: the text's settings under the width limit.
struct LineSettings {
    bool wrapping = false;
    double avail = 0;
    double unit = 0;  // one list level's indent
    double list_hang = 0;
    double first_indent = 0;
    bool hang_start_on = false;
    bool hang_end_on = false;
    bool justify = false;
    TextAlignH align_h = TextAlignH::left;
    SharedFace default_face;  // the face of the text's first style
    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};
// `first_style` and `default_face`: the text's first style and its face.
LineSettings text_line_settings(const TextData& text, const ParagraphLists& lists, const TextStyle& first_style,
                                const SharedFace& default_face, std::optional<double> width);

// One paragraph laid out at top 0: its characters counted from 0, tops and baselines from the
// paragraph's top, x before alignment, the style indices of the shaped text it came from.
struct PlacedParagraph {
    std::vector<PositionedGlyph> glyphs;
    std::vector<LayoutLine> lines;
    double height = 0;     // its lines' heights added up
    double first_cap = 0;  // cap height of its first line
};

// What one paragraph takes from the text around it.
struct ParagraphPlace {
    std::size_t first_glyph = 0, end_glyph = 0;  // its glyphs in the shaped text
    std::size_t first_char = 0, chars = 0;       // its characters in the shaped text
    ParagraphEntry entry;
    std::string_view marker;
    std::uint32_t empty_style = 0;  // the style of an empty paragraph's line (the line feed's before it)
};
void text_place_paragraph(const LineSettings& s, const ShapedText& st, const ParagraphPlace& p, PlacedParagraph& out);

// A placed paragraph in the text: where its characters start, and the text's style index of each of
// its style indices (null: the same).
struct ParagraphPiece {
    std::shared_ptr<const PlacedParagraph> placed;
    std::size_t char_start = 0;
    const std::vector<std::uint32_t>* styles = nullptr;
    bool list = false;
};
// Paragraph spacing, the line limit, leading trim, height truncation, the ellipsis and alignment.
void text_join_paragraphs(const TextData& text, const LineSettings& s, std::span<const ParagraphPiece> pieces,
                          std::optional<double> width, std::optional<double> height, TextLayout& out);

// The whole shaped text laid out in lines.
void text_place_lines(const TextData& text, const ShapedText& st, std::optional<double> width,
                      std::optional<double> height, TextLayout& out);

bool text_hang_opening(char32_t c);
bool text_hang_closing(char32_t c);

}  // namespace zelto
