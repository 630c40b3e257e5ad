// The glyphs of a layout read in place from their stretches: by index, in order and once held whole
// they are the same glyphs, and a layout keeps what it reads from alive.
#include "zelto/text/layout_glyphs.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout_fixture.hpp"
#include "zelto/text/layout_cache.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

PositionedGlyph glyph(double x, double y, std::uint32_t cluster, std::uint32_t style) {
    PositionedGlyph g;
    g.x = x;
    g.y = y;
    g.advance = 2;
    g.cluster_start = cluster;
    g.cluster_end = cluster + 1;
    g.style_index = style;
    g.glyph = static_cast<std::uint16_t>(cluster + 40);
    return g;
}

std::string differs(const PositionedGlyph& a, const PositionedGlyph& b) {
    if (a.face != b.face || a.coords != b.coords || !(a.transform == b.transform)) return "face or placement";
    if (a.x != b.x || a.y != b.y || a.size != b.size || a.advance != b.advance) return "position";
    if (a.cluster_start != b.cluster_start || a.cluster_end != b.cluster_end) return "cluster";
    if (a.style_index != b.style_index || a.glyph != b.glyph || a.rtl != b.rtl) return "glyph";
    return {};
}

// Index, iteration and the held copy agree glyph for glyph.
void expect_same_readings(const LayoutGlyphs& glyphs) {
    LayoutGlyphs held = glyphs;
    const std::vector<PositionedGlyph>& whole = held.flat();
    ASSERT_EQ(whole.size(), glyphs.size());
    EXPECT_EQ(held.stretch_count(), 0u);
    std::size_t i = 0;
    for (const PositionedGlyph& g : glyphs) {
        ASSERT_LT(i, whole.size());
        EXPECT_EQ(differs(g, glyphs[i]), "") << "glyph " << i;
        EXPECT_EQ(differs(g, whole[i]), "") << "glyph " << i;
        ++i;
    }
    EXPECT_EQ(i, glyphs.size());
}

TEST(LayoutGlyphs, StretchesReadAsTheirGlyphsMoved) {
    const auto para = std::make_shared<const std::vector<PositionedGlyph>>(
        std::vector<PositionedGlyph>{glyph(0, 5, 0, 0), glyph(2, 5, 1, 1), glyph(4, 9, 2, 0)});
    LayoutGlyphs g;
    g.hold(para);
    const std::uint32_t numbering[] = {7, 3};
    const std::uint32_t styles = g.add_styles(numbering);
    g.add_stretch(para->data(), 2, 10, 5, styles);                       // line 0
    g.add_stretch(para->data() + 2, 0, 30, 5, LayoutGlyphs::kSameStyles);  // an empty line
    g.add_stretch(para->data() + 2, 1, 20, 0, LayoutGlyphs::kSameStyles);  // line 2
    g.move_stretch_x(2, 3.5);
    g.trim_y(1);
    const LayoutGlyphs& read = g;  // read in place: changing access would hold them first
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].y, 10 + 5 - 1);
    EXPECT_EQ(read[0].cluster_start, 5u);
    EXPECT_EQ(read[0].cluster_end, 6u);
    EXPECT_EQ(read[0].style_index, 7u);
    EXPECT_EQ(read[1].style_index, 3u);
    EXPECT_EQ(read[1].x, 2);
    EXPECT_EQ(read[2].x, 4 + 3.5);
    EXPECT_EQ(read[2].y, 20 + 9 - 1);
    EXPECT_EQ(read[2].cluster_start, 2u);
    EXPECT_EQ(read[2].style_index, 0u);
    EXPECT_EQ(read.back().glyph, 42);
    EXPECT_EQ(g.stretch_count(), 3u);
    expect_same_readings(g);

    // A glyph added after the stretches comes last; the rest read as before.
    LayoutGlyphs more = g;
    more.push_back(glyph(50, 50, 9, 0));
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[3].x, 50);
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(differs(more[i], read[i]), "") << i;
    // Stretches after glyphs of its own: those stay first.
    LayoutGlyphs own;
    own.push_back(glyph(1, 1, 0, 0));
    own.add_stretch(para->data(), 1, 100, 1, LayoutGlyphs::kSameStyles);
    own.hold(para);
    const LayoutGlyphs& own_read = own;
    ASSERT_EQ(own_read.size(), 2u);
    EXPECT_EQ(own_read[0].y, 1);
    EXPECT_EQ(own_read[1].y, 105);
    EXPECT_EQ(own_read[1].cluster_start, 1u);
    g.clear();
    EXPECT_TRUE(g.empty());
}

// Laid-out texts under every step that moves glyphs after the lines are placed (alignment, leading
// trim, list markers, line limits with their ellipsis, height truncation) read the same every way.
TEST(LayoutGlyphs, LayoutsReadAsTheirHeldCopies) {
    struct Case {
        const char* name;
        TextAlignH align;
        bool trim;
        AutoResize resize;
        std::uint32_t max_lines;
        std::optional<double> height;
        ListKind list;
    };
    const Case cases[] = {
        {"left", TextAlignH::left, false, AutoResize::height, 0, std::nullopt, ListKind::none},
        {"center, trimmed", TextAlignH::center, true, AutoResize::height, 0, std::nullopt, ListKind::none},
        {"right, numbered", TextAlignH::right, false, AutoResize::height, 0, std::nullopt, ListKind::numbered},
        {"justified, bulleted", TextAlignH::justified, true, AutoResize::height, 0, std::nullopt, ListKind::bulleted},
        {"auto width, centred", TextAlignH::center, false, AutoResize::widthAndHeight, 0, std::nullopt,
         ListKind::none},
        {"two lines at most", TextAlignH::center, false, AutoResize::truncate, 2, std::nullopt, ListKind::none},
        {"cut by height", TextAlignH::right, true, AutoResize::truncate, 0, 45.0, ListKind::none},
    };
    for (const Case& c : cases) {
        TextData t = plain_text("The quick brown fox jumps\nover the lazy dog\n\n(quoted) \u05D0\u05D1 text", 14);
        t.align_h = c.align;
        t.leading_trim = c.trim ? LeadingTrim::capHeight : LeadingTrim::none;
        t.auto_resize = c.resize;
        t.max_lines = c.max_lines;
        t.list = c.list;
        t.paragraph_spacing = 3;
        const TextLayout l = text_shape_paragraphs(t, 120.0, c.height);
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(l.glyphs.empty());
        expect_same_readings(l.glyphs);
        for (const LayoutLine& line : l.lines) EXPECT_LE(line.glyph_end, l.glyphs.size());
        // The same as laid out with no paragraph reused.
        const TextLayout fresh = text_shape_paragraphs_afresh(t, 120.0, c.height);
        ASSERT_EQ(fresh.glyphs.size(), l.glyphs.size());
        for (std::size_t i = 0; i < l.glyphs.size(); ++i) EXPECT_EQ(differs(l.glyphs[i], fresh.glyphs[i]), "") << i;
    }
}

// A copy of a layout reads its glyphs after the layout, the caches and the text are gone.
TEST(LayoutGlyphs, ACopyOutlivesTheCachesItCameFrom) {
    std::optional<TextLayout> copy;
    std::vector<PositionedGlyph> want;
    {
        TextData t = plain_text("first paragraph\nsecond one here\nthird", 16);
        t.align_h = TextAlignH::center;
        const SharedLayout l = text_layout(t, 90.0, std::nullopt);
        copy = *l;
        for (const PositionedGlyph& g : l->glyphs) want.push_back(g);
        text_layout_cache_reset();
    }
    const LayoutGlyphs& read = copy->glyphs;
    ASSERT_EQ(read.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(differs(read[i], want[i]), "") << i;
}

}  // namespace
}  // namespace zelto
