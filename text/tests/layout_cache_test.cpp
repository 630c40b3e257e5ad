#include <cmath>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "layout_fixture.hpp"
#include "zelto/base/siphash.hpp"
#include "zelto/document/node.hpp"
#include "zelto/text/layout_cache.hpp"
#include "zelto/text/text_metrics.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

TEST(SipHash, ReferenceVectors) {
    // The published SipHash-2-4 vectors: key 00..0f, messages 00, 01, 02, ...
    std::uint64_t k0 = 0x0706050403020100ull, k1 = 0x0f0e0d0c0b0a0908ull;
    detail::SipHasher<2, 4> empty(k0, k1);
    EXPECT_EQ(empty.finish(), 0x726fdb47dd0e0e31ull);
    detail::SipHasher<2, 4> fifteen(k0, k1);
    for (std::uint8_t i = 0; i < 15; ++i) fifteen.write_u8(i);
    EXPECT_EQ(fifteen.finish(), 0xa129ca6149be45e5ull);
}

TEST(LayoutCache, KeyCoversCheapFieldsOnly) {
    TextData t = plain_text("key");
    auto k = text_layout_key(t, 100, std::nullopt);
    EXPECT_EQ(k, text_layout_key(t, 100, std::nullopt));
    EXPECT_NE(k, text_layout_key(t, 100.0000001, std::nullopt));
    EXPECT_NE(k, text_layout_key(t, std::nullopt, std::nullopt));
    EXPECT_NE(k, text_layout_key(t, 100, 100));
    TextData other = t;
    other.paragraph_indent = 5;
    EXPECT_EQ(k, text_layout_key(other, 100, std::nullopt));
    EXPECT_FALSE(text_layout_inputs_equal(t, 100, std::nullopt, other, 100, std::nullopt));
    other = t;
    other.path = TextPath{"M0 0", 0, false};
    EXPECT_FALSE(text_layout_inputs_equal(t, 100, std::nullopt, other, 100, std::nullopt));
    EXPECT_TRUE(text_layout_inputs_equal(t, 100, std::nullopt, t, 100, std::nullopt));
}

// The height limit only truncates, so a text that does not truncate is one layout under any height.
TEST(LayoutCache, HeightLimitsShareALayoutUnlessTheTextTruncates) {
    TextData t = plain_text("one\ntwo\nthree");
    t.auto_resize = AutoResize::height;
    EXPECT_EQ(text_layout(t, 100, 10), text_layout(t, 100, std::nullopt));
    t.auto_resize = AutoResize::truncate;
    const SharedLayout cut = text_layout(t, 100, 10);
    const SharedLayout whole = text_layout(t, 100, std::nullopt);
    EXPECT_NE(cut, whole);
    EXPECT_TRUE(cut->truncated);
    EXPECT_FALSE(whole->truncated);
}

TEST(LayoutCache, SharesEqualInputsAndBoundsBuckets) {
    text_layout_cache_reset();
    auto gen = text_font_generation();
    TextData t = plain_text("cached");
    auto a = text_layout(t, 100, std::nullopt);
    EXPECT_EQ(text_layout(t, 100, std::nullopt), a);
    auto b = text_layout(t, 100.0000001, std::nullopt);
    EXPECT_NE(b, a);
    EXPECT_EQ(text_layout_cache_stats().entries, 2u);
    EXPECT_EQ(text_layout_cache_stats().insertions, 2u);

    // A NaN spacing never compares equal: every call lays out again and fills its bucket.
    TextData nan_text = plain_text("nan");
    nan_text.paragraph_spacing = std::nan("");
    for (int i = 0; i < 10; ++i) text_layout(nan_text, std::nullopt, std::nullopt);
    EXPECT_EQ(text_layout_cache_stats().entries, 2u + 8u);
    EXPECT_EQ(text_layout_cache_stats().insertions, 2u + 8u);

    // Nine distinct layouts under one key: the oldest goes, the counter stays.
    TextData d = plain_text("distinct");
    for (int i = 0; i < 9; ++i) {
        d.paragraph_indent = i;
        text_layout(d, std::nullopt, std::nullopt);
    }
    auto stats = text_layout_cache_stats();
    EXPECT_EQ(stats.entries, 18u);
    EXPECT_EQ(stats.insertions, 18u);
    d.paragraph_indent = 0;
    auto again = text_layout(d, std::nullopt, std::nullopt);  // was dropped: laid out anew, drops indent 1
    EXPECT_EQ(text_layout_cache_stats().insertions, 18u);

    text_layout_cache_reset();
    text_layout_cache_reset();
    EXPECT_EQ(text_font_generation(), gen + 2);
    EXPECT_EQ(text_layout_cache_stats().entries, 0u);
    EXPECT_EQ(a->lines.size(), 1u);  // holders keep their layouts
}

TEST(LayoutCache, EmptiedAfterTheInsertionLimit) {
    text_layout_cache_reset();
    TextData t = plain_text("");
    for (int i = 0; i < 32768; ++i) {
        t.characters = std::to_string(i);
        text_layout(t, std::nullopt, std::nullopt);
    }
    EXPECT_EQ(text_layout_cache_stats().insertions, 32768u);
    t.characters = "one more";
    text_layout(t, std::nullopt, std::nullopt);
    EXPECT_EQ(text_layout_cache_stats().entries, 1u);
    EXPECT_EQ(text_layout_cache_stats().insertions, 1u);
}

Node text_node(TextData t, double w, double h) {
    Node n;
    n.kind = std::move(t);
    n.width = w;
    n.height = h;
    return n;
}

TEST(LayoutInBox, VerticalAlignment) {
    TextData t = plain_text("a\nb\nc");
    t.auto_resize = AutoResize::none;
    t.align_v = TextAlignV::bottom;
    auto r = text_layout_in_box(text_node(t, 100, 40));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->second, 40 - 69);  // taller than the node: negative
    t.align_v = TextAlignV::middle;
    EXPECT_EQ(text_layout_in_box(text_node(t, 100, 100))->second, (100 - 69) * 0.5);
    t.auto_resize = AutoResize::height;
    EXPECT_EQ(text_layout_in_box(text_node(t, 100, 40))->second, 0);
    t.path = TextPath{"M0 0 L500 0", 0, false};
    t.auto_resize = AutoResize::none;
    auto p = text_layout_in_box(text_node(t, 1, 1));
    EXPECT_EQ(p->second, 0);
    EXPECT_EQ(p->first->lines.size(), 3u);
    Node rect;
    EXPECT_FALSE(text_layout_in_box(rect));
}

TEST(AutoSize, ByMode) {
    TextData t = plain_text("");
    auto empty = text_auto_size(text_node(t, 50, 50));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->first, 1);
    EXPECT_EQ(empty->second, 23);
    t.characters = "hello";
    auto wh = text_auto_size(text_node(t, 5, 5));
    EXPECT_EQ(wh->first, std::ceil(text_layout(t, std::nullopt, std::nullopt)->width));
    t.auto_resize = AutoResize::height;
    auto h = text_auto_size(text_node(t, 10.5, 5));
    EXPECT_EQ(h->first, 10.5);
    EXPECT_GT(h->second, 23);  // wrapped
    t.auto_resize = AutoResize::none;
    EXPECT_FALSE(text_auto_size(text_node(t, 10, 10)));
    t.auto_resize = AutoResize::truncate;
    EXPECT_FALSE(text_auto_size(text_node(t, 10, 10)));
    t.auto_resize = AutoResize::widthAndHeight;
    t.path = TextPath{"M0 0 L10 0", 0, false};
    EXPECT_FALSE(text_auto_size(text_node(t, 10, 10)));
}

TEST(InkBounds, GlyphBoxesAndDecorations) {
    TextLayout none;
    EXPECT_FALSE(text_ink_bounds(none));
    TextLayout l;
    l.lines.push_back({0, 1, 0, 1, 10, 20, 25, 0, 0, true, false});
    PositionedGlyph g;
    g.x = 5;
    g.size = 10;
    g.advance = 0;
    l.glyphs.push_back(g);
    auto r = text_ink_bounds(l);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (Rect{0, 5, 10, 35}));
    l.decorations.push_back({-20, 0, 1, 1, 0, 1, 0});
    EXPECT_EQ(*text_ink_bounds(l), (Rect{-20, 0, 10, 35}));
    // A glyph that fell off a path collapses to the origin.
    l.decorations.clear();
    l.glyphs[0].transform = Affine{{0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(*text_ink_bounds(l), (Rect{0, 0, 0, 0}));
    // Lines with invalid glyph ranges contribute nothing.
    l.lines[0].glyph_end = 7;
    EXPECT_FALSE(text_ink_bounds(l));
}

TEST(LayoutCache, LayoutMadeBeforeAFontResetIsNotCached) {
    // A long single line takes far longer to shape than the pause before the reset below. On a busy
    // machine the worker may only start after the reset, and then its layout is rightly kept; a layout
    // begun before the reset must never be, so one clean round out of a few shows the rule.
    TextData big = plain_text(std::string(8000, 'x'));
    bool clean = false;
    for (int round = 0; round < 5 && !clean; ++round) {
        text_layout_cache_reset();
        std::thread worker([&] { text_layout(big, std::nullopt, std::nullopt); });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        text_layout_cache_reset();  // as when the system-font scan finishes
        worker.join();
        clean = text_layout_cache_stats().entries == 0;
    }
    EXPECT_TRUE(clean);
}

}  // namespace
}  // namespace zelto
