// Paragraphs laid out before are reused: after any edit the layout equals one made with every
// paragraph laid out again, and the whole text shaped at once lays out the same.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "layout_fixture.hpp"
#include "line_layout.hpp"
#include "zelto/document/text_style_range.hpp"
#include "zelto/text/layout_cache.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

// Gives an empty string when equal, else the first difference, so a failed check prints where the
// layouts part. Numbers are compared exactly, without a tolerance: a reused paragraph must land on
// the very same doubles as a fresh one.
std::string same_glyphs_and_lines(const TextLayout& a, const TextLayout& b) {
    if (a.glyphs.size() != b.glyphs.size())
        return "glyph count " + std::to_string(a.glyphs.size()) + " vs " + std::to_string(b.glyphs.size());
    // The counts are equal from here on, so one index is valid in both layouts.
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        const PositionedGlyph &x = a.glyphs[i], &y = b.glyphs[i];
        const bool same = x.face == y.face && x.coords == y.coords && x.transform == y.transform && x.x == y.x &&
                          x.y == y.y && x.size == y.size && x.advance == y.advance &&
                          x.cluster_start == y.cluster_start && x.cluster_end == y.cluster_end &&
                          x.style_index == y.style_index && x.glyph == y.glyph && x.rtl == y.rtl;
        if (!same)
            return "glyph " + std::to_string(i) + " (cluster " + std::to_string(x.cluster_start) + " vs " +
                   std::to_string(y.cluster_start) + ", x " + std::to_string(x.x) + " vs " + std::to_string(y.x) +
                   ", y " + std::to_string(x.y) + " vs " + std::to_string(y.y) + ")";
    }
    if (a.lines.size() != b.lines.size())
        return "line count " + std::to_string(a.lines.size()) + " vs " + std::to_string(b.lines.size());
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const LayoutLine &x = a.lines[i], &y = b.lines[i];
        const bool same = x.glyph_start == y.glyph_start && x.glyph_end == y.glyph_end &&
                          x.char_start == y.char_start && x.char_end == y.char_end && x.top == y.top &&
                          x.height == y.height && x.baseline == y.baseline && x.width == y.width &&
                          x.x_offset == y.x_offset && x.hard == y.hard && x.rtl == y.rtl;
        if (!same) return "line " + std::to_string(i);
    }
    return {};
}

// The stricter comparison, for two complete layouts. The result of text_place_lines is held only
// to same_glyphs_and_lines, without decorations, the style list or the overall size.
std::string same_layout(const TextLayout& a, const TextLayout& b) {
    if (auto d = same_glyphs_and_lines(a, b); !d.empty()) return d;
    if (a.decorations != b.decorations) return "decorations";
    if (a.styles != b.styles) return "styles";
    if (a.width != b.width || a.height != b.height || a.truncated != b.truncated) return "size or truncation";
    return {};
}

// Random edits of a text of several paragraphs (characters, styles, lists, alignment, sizing, spacing)
// under several width limits.
TEST(ParagraphReuse, EveryEditLaysOutAsAFreshLayout) {
    // A fixed seed, so a failing step can be reached again by running the test again.
    std::mt19937 rng(5202);
    // Gives 0 to n - 1, so n must be at least 1. Every call advances the shared generator, so
    // adding or moving one changes all the edits after it.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Mixes one-byte and multi-byte characters, right-to-left letters, digits, brackets and line
    // breaks. The insert case draws with pick(10), which must match the number of entries.
    const char* pieces[] = {"word ", "a", "é", "\n", "\u05D0\u05D1 ", "12 ", "(x) ", "\u2014", "\u5B57", "  "};
    TextData t = plain_text("First line of text\nsecond one\n\nlast", 16);
    const std::optional<double> widths[] = {std::nullopt, 60.0, 140.0, 400.0};
    for (int step = 0; step < 400; ++step) {
        // Counted anew at each step, since the edits change the length. Positions are in
        // characters, not bytes.
        const auto n = doc_text_char_count(t);
        // The + 1 lets an edit fall at the very end, and keeps pick valid when the text has become
        // empty.
        const auto at = static_cast<std::uint64_t>(pick(static_cast<int>(n) + 1));
        switch (pick(9)) {
            case 0:
            case 1:
                // Insertion has two of the nine draws and deletion one, so the text tends to grow;
                // the limit keeps 400 steps of repeated layouts affordable.
                if (n < 600) doc_text_replace_range(t, at, at, pieces[pick(10)]);
                break;
            // The length is 0 to 5, so the range can be empty or reach past the end of the text.
            case 2: doc_text_replace_range(t, at, at + static_cast<std::uint64_t>(pick(6)), ""); break;
            case 3: {
                const double size = 10.0 + 6 * pick(4);
                const bool underline = pick(3) == 0;
                doc_text_set_style_range(t, at, at + static_cast<std::uint64_t>(pick(20)), [&](TextStyle& s) {
                    s.font_size = size;
                    if (underline) s.decoration = TextDecoration::underline;
                });
                break;
            }
            case 4: {
                // Records are filled in before one is picked, because pick cannot draw from an
                // empty list.
                doc_text_fill_paragraphs(t);
                auto& rec = t.paragraphs[static_cast<std::size_t>(pick(static_cast<int>(t.paragraphs.size())))];
                rec.list = static_cast<ListKind>(pick(3));
                rec.indent = static_cast<std::uint8_t>(pick(3));
                break;
            }
            case 5: t.align_h = static_cast<TextAlignH>(pick(4)); break;
            case 6:
                t.auto_resize = static_cast<AutoResize>(pick(4));
                t.max_lines = static_cast<std::uint32_t>(pick(4));
                break;
            case 7:
                t.paragraph_spacing = 3.0 * pick(3);
                t.list_spacing = 2.0 * pick(3);
                t.paragraph_indent = 4.0 * pick(2);
                break;
            default:
                t.hanging_punctuation = pick(2) == 0;
                t.hanging_list = pick(2) == 0;
                t.leading_trim = pick(2) == 0 ? LeadingTrim::none : LeadingTrim::capHeight;
                break;
        }
        // The cache is not emptied between steps or widths, so each layout may meet entries left
        // by earlier texts and by other limits. An entry wrongly taken for a match shows up as a
        // difference from the fresh layout.
        for (const auto& w : widths) {
            const std::optional<double> h = pick(2) == 0 ? std::nullopt : std::optional<double>(40.0);
            const TextLayout reused = text_shape_paragraphs(t, w, h);
            const TextLayout fresh = text_shape_paragraphs_afresh(t, w, h);
            // Stops the test at the first mismatch, as later steps build on the same text. A width
            // of -1 in the message stands for no limit.
            ASSERT_EQ(same_layout(reused, fresh), "") << "step " << step << " width " << w.value_or(-1) << " text '"
                                                      << t.characters << "'";
            // The whole text shaped in one piece, then broken by paragraphs, places the same glyphs.
            const ShapedText st = text_shape_runs(t, text_font_db());
            TextLayout whole;
            text_place_lines(t, st, w, h, whole);
            ASSERT_EQ(same_glyphs_and_lines(whole, fresh), "") << "step " << step << " text '" << t.characters << "'";
        }
    }
}

// Texts long enough that their paragraphs are laid out side by side: the layout with reuse (from an
// empty cache, then from the cache), the one with none, and the whole text shaped at once agree,
// whichever paragraphs repeat inside the text and whatever their styles, lists and directions.
TEST(ParagraphReuse, LongTextsLayOutAsShapedWhole) {
    struct Case {
        const char* name;
        std::string text;
        bool styled = false;  // sizes and an underline over ranges that cross paragraphs
        bool lists = false;   // every third paragraph a list entry
        bool spaced = false;  // every other paragraph's letters spaced apart (ASCII texts)
    };
    std::string distinct, repeated, uneven, mixed;
    for (int i = 0; i < 120; ++i) distinct += "paragraph " + std::to_string(i) + " with words that wrap at the width\n";
    for (int i = 0; i < 120; ++i) repeated += i % 3 == 0 ? "the same line again and again\n" : "another one, twice\n";
    // One paragraph of 6600 characters next to 80 short or empty ones, so the work per paragraph
    // is very unequal.
    for (int i = 0; i < 200; ++i) uneven += "one long paragraph of many words ";
    uneven += "\n";
    for (int i = 0; i < 40; ++i) uneven += "short " + std::to_string(i) + "\n\n";
    for (int i = 0; i < 100; ++i)
        mixed += i % 4 == 0 ? "\u05D0\u05D1\u05D2 (12) \u05D3\u05D4 end\n"
                            : "caf\u00e9 na\u00efve \u201cquoted\u201d x\u00b2\n";
    const Case cases[] = {
        {"distinct paragraphs", distinct},
        {"repeated paragraphs", repeated},
        {"repeated and styled", repeated, true, true},
        {"repeated, every other one spaced", repeated, false, false, true},
        {"one long and many short", uneven, true},
        {"right-to-left among others", mixed, false, true},
    };
    for (const Case& c : cases) {
        TextData t = plain_text(c.text, 14);
        if (c.styled) {
            const auto n = doc_text_char_count(t);
            // Ranges of 40 characters start every 97, so they never overlap but do cross line
            // breaks. The start picks the style: 0 gives size 10 with an underline, 97 gives 16
            // without, 194 gives 22 with. Paragraphs of equal text thus end up with different
            // styles, and must not be taken for one another.
            for (std::uint64_t at = 0; at + 40 < n; at += 97)
                doc_text_set_style_range(t, at, at + 40, [&](TextStyle& s) {
                    s.font_size = 10 + static_cast<double>(at % 3) * 6;
                    if (at % 2 == 0) s.decoration = TextDecoration::underline;
                });
        }
        // Byte offsets serve as character positions here, which holds only for ASCII text. The
        // text must also end in a line break: the last find then gives size - 1 and the loop ends
        // at size, while a missing break would give npos, and npos + 1 wraps to 0 and starts over.
        if (c.spaced)
            for (std::size_t at = 0, line = 0; at < c.text.size(); at = c.text.find('\n', at) + 1, ++line)
                if (line % 2 == 1)
                    doc_text_set_style_range(t, at, c.text.find('\n', at) + 1,
                                             [](TextStyle& s) { s.letter_spacing = LetterSpacingPixels{1.5}; });
        if (c.lists) {
            doc_text_fill_paragraphs(t);
            // Paragraph 0 is numbered, 3 bulleted, 6 numbered and so on, so equal texts occur both
            // with and without a marker.
            for (std::size_t p = 0; p < t.paragraphs.size(); p += 3)
                t.paragraphs[p].list = p % 2 == 0 ? ListKind::numbered : ListKind::bulleted;
        }
        for (const std::optional<double> w : {std::optional<double>(), std::optional<double>(180.0)}) {
            // Must come before the cold layout, which would otherwise find paragraphs kept from
            // the previous width or case. The warm layout then runs on what the cold one left.
            text_layout_cache_reset();
            const TextLayout cold = text_shape_paragraphs(t, w, std::nullopt);
            const TextLayout warm = text_shape_paragraphs(t, w, std::nullopt);
            const TextLayout fresh = text_shape_paragraphs_afresh(t, w, std::nullopt);
            // Makes sure the text really gave a long layout, so that the comparisons below are not
            // passed by a handful of lines.
            ASSERT_GT(cold.lines.size(), 40u) << c.name;
            EXPECT_EQ(same_layout(cold, fresh), "") << c.name << " width " << w.value_or(-1);
            EXPECT_EQ(same_layout(warm, fresh), "") << c.name << " width " << w.value_or(-1);
            const ShapedText st = text_shape_runs(t, text_font_db());
            TextLayout whole;
            text_place_lines(t, st, w, std::nullopt, whole);
            EXPECT_EQ(same_glyphs_and_lines(whole, fresh), "") << c.name << " width " << w.value_or(-1);
        }
    }
}

// An edit inside one paragraph keeps the other paragraphs' laid-out glyphs: the faces and positions
// of a paragraph that did not change come from the earlier layout.
TEST(ParagraphReuse, AnEditMovesTheParagraphsAfterIt) {
    TextData t = plain_text("alpha\nbeta\ngamma", 20);
    const TextLayout before = text_shape_paragraphs(t, 300.0, std::nullopt);
    // Splits "alpha" into "al", an empty paragraph and "pha". "gamma" keeps its text but moves
    // from character 11 to 13 and two lines down.
    doc_text_replace_range(t, 2, 2, "\n\n");  // two paragraphs more, inside the first
    const TextLayout after = text_shape_paragraphs(t, 300.0, std::nullopt);
    ASSERT_EQ(after.lines.size(), before.lines.size() + 2);
    const LayoutLine &last_before = before.lines.back(), &last_after = after.lines.back();
    EXPECT_EQ(last_after.char_start, last_before.char_start + 2);
    EXPECT_EQ(last_after.top, last_before.top + 2 * before.lines.front().height);
    const PositionedGlyph &g0 = before.glyphs[last_before.glyph_start], &g1 = after.glyphs[last_after.glyph_start];
    EXPECT_EQ(g1.x, g0.x);
    EXPECT_EQ(g1.cluster_start, g0.cluster_start + 2);
    // The glyph's y is compared relative to its baseline, because the line itself has moved down.
    EXPECT_EQ(g1.y - last_after.baseline, g0.y - last_before.baseline);
}

}  // namespace
}  // namespace zelto
