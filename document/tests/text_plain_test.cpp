/*
 * Pins down what doc_text_data_plain builds from a string: the given characters under one default
 * style, with no runs and no paragraph settings. The first test compares the fields one by one, so
 * a changed default is reported by its own name. The second replaces the base style and reads it
 * back through doc_text_style_spans.
 */
#include <gtest/gtest.h>

#include "zelto/document/text_plain.hpp"

namespace zelto {
namespace {

TEST(TextPlain, OnePlainStyleWithTheGivenCharacters) {
    // Empty text, plain ASCII and a mix of emoji and Cyrillic must get the same defaults, so no
    // setting may depend on the content.
    for (const char* chars : {"", "Ag", "Hi 😀 там"}) {
        const TextData t = doc_text_data_plain(chars);
        EXPECT_EQ(t.characters, chars);
        const TextStyle& s = t.style;
        EXPECT_EQ(s.font_family, "Inter");
        EXPECT_EQ(s.font_style, "Regular");
        EXPECT_EQ(s.font_size, 12.0);
        EXPECT_TRUE(std::holds_alternative<LineHeightAuto>(s.line_height));
        EXPECT_EQ(s.letter_spacing, LetterSpacing{LetterSpacingPercent{0.0}});
        EXPECT_EQ(s.decoration, TextDecoration::none);
        EXPECT_FALSE(s.decoration_look);
        EXPECT_EQ(s.case_, TextCase::original);
        EXPECT_FALSE(s.fills);
        EXPECT_FALSE(s.link);
        EXPECT_TRUE(s.variations.empty());
        EXPECT_FALSE(s.style_id);
        EXPECT_TRUE(t.runs.empty());
        EXPECT_EQ(t.auto_resize, AutoResize::widthAndHeight);
        EXPECT_EQ(t.align_h, TextAlignH::left);
        EXPECT_EQ(t.align_v, TextAlignV::top);
        EXPECT_EQ(t.paragraph_spacing, 0.0);
        EXPECT_EQ(t.paragraph_indent, 0.0);
        EXPECT_EQ(t.list, ListKind::none);
        EXPECT_TRUE(t.paragraphs.empty());
        EXPECT_EQ(t.list_spacing, 0.0);
        EXPECT_FALSE(t.hanging_punctuation);
        EXPECT_FALSE(t.hanging_list);
        EXPECT_EQ(t.leading_trim, LeadingTrim::none);
        EXPECT_EQ(t.max_lines, 0u) << "no line limit";
        EXPECT_TRUE(t.features.empty());
        EXPECT_FALSE(t.path);
    }
}

TEST(TextPlain, ReplacingTheStyleRestylesAllOfIt) {
    TextData t = doc_text_data_plain("Ag");
    TextStyle bold;
    bold.font_style = "Bold";
    t.style = bold;
    // With no runs the whole text is one span that takes its style from t.style, so assigning that
    // single field restyles all characters.
    const auto spans = doc_text_style_spans(t);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].style->font_style, "Bold");
}

}  // namespace
}  // namespace zelto
