#pragma once
// Text elements for the tree builder: characters gathered with white space collapsed, split into
// anchored chunks and styled spans, and drawn as glyph outlines in each span's face.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/render/svg_import_tree.hpp"

namespace zelto {

struct FontFace;

// One text element's characters after white space handling, each with the style of the element it
// came from (an index into `styles`) and its text path (an index into `paths`, or -1).
struct SvgTextContent {
    std::u32string chars;
    std::vector<std::uint32_t> style;
    std::vector<std::int32_t> path;
    std::vector<std::optional<float>> x, y;  // one per character
    std::vector<float> dx, dy, rotate;       // as long as given
    std::vector<SvgTextSpan> styles;         // start and end unused
    std::vector<SvgTextAnchor> anchors;      // one per style
    std::vector<SvgTextOnPath> paths;
    bool last_space = true;                  // leading white space is dropped
    bool last_preserved = false;             // the last characters kept their white space
};

// Appends character data: line breaks dropped, tabs as spaces, runs of spaces collapsed to one; with
// `preserve` (xml:space) line breaks and tabs become spaces and every space stays.
void svg_text_append(SvgTextContent& c, std::string_view utf8, std::uint32_t style, std::int32_t path,
                     bool preserve = false);
// Ends the element: a trailing space dropped, the position lists sized.
void svg_text_finish(SvgTextContent& c);
// The values of a position list attribute over the characters [start, end) ("x", "y": absolute;
// rotate: the last value holds for the rest of the range).
enum class SvgTextList { x, y, dx, dy, rotate };
void svg_text_set_list(SvgTextContent& c, SvgTextList which, const std::vector<double>& values, std::size_t start,
                       std::size_t end);

// The chunks: a new one at the first character, at every absolute x or y and where the text path changes.
std::vector<SvgTextChunk> svg_text_chunks(const SvgTextContent& c);

// The outlines of the characters of each style, in the text element's user space: each style in its
// face (`faces` by style, none null), with its advances, the letter spacing, the positions, anchors,
// rotations and text paths; `kerning` (by character, when given) is added to each advance.
std::vector<BezPath> svg_text_outlines(const SvgTextContent& c, std::span<const FontFace* const> faces, bool vertical,
                                       std::span<const double> kerning = {});

}  // namespace zelto
