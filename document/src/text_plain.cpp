/*
 * Builds a text value from a bare string by giving the base style and the layout fields explicit
 * starting values, so the result has one uniform look.
 */
#include "zelto/document/text_plain.hpp"

namespace zelto {

TextData doc_text_data_plain(std::string_view characters) {
    TextData t;
    TextStyle& s = t.style;
    s.font_family = "Inter";
    s.font_style = "Regular";
    s.font_size = 12.0;
    s.line_height = LineHeightAuto{};
    s.letter_spacing = LetterSpacingPercent{0.0};
    s.decoration = TextDecoration::none;
    s.decoration_look.reset();
    s.case_ = TextCase::original;
    s.fills.reset();
    s.link.reset();
    s.variations.clear();
    s.style_id.reset();
    t.characters = std::string(characters);
    // Characters outside a run take the base style, so an empty list gives the whole text the
    // style set above, whatever its length.
    t.runs.clear();
    t.auto_resize = AutoResize::widthAndHeight;
    t.align_h = TextAlignH::left;
    t.align_v = TextAlignV::top;
    t.paragraph_spacing = 0.0;
    t.paragraph_indent = 0.0;
    t.list = ListKind::none;
    t.paragraphs.clear();
    t.list_spacing = 0.0;
    t.hanging_punctuation = false;
    t.hanging_list = false;
    t.leading_trim = LeadingTrim::none;
    t.max_lines = 0;
    t.features.clear();
    t.path.reset();
    return t;
}

}  // namespace zelto
