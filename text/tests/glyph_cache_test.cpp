/*
 * Checks the outlines and advances a face gives per glyph and the caches that keep them. A request
 * names a glyph and an instance; its result goes into a map inside the face, one for outlines and
 * one for advances, each with its own mutex. The tests lock that mutex to count entries, which
 * shows which requests shared a key and when the outline map was emptied.
 */
#include "zelto/text/glyph_cache.hpp"

#include <gtest/gtest.h>
#include <thread>

#include "font_test_util.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/font_names.hpp"

namespace zelto {
namespace {
using namespace zelto::test;

FontFace load(const std::filesystem::path& p) {
    auto f = text_face_load(std::make_shared<const std::vector<std::uint8_t>>(read_bytes(p)), 0, "Regular");
    EXPECT_TRUE(f);
    return std::move(*f);
}

// Wraps raw 2.14 values in the shared form the glyph calls take; nullptr there means the default
// instance.
NormalizedCoords coords(std::vector<std::int16_t> v) {
    return std::make_shared<const std::vector<std::int16_t>>(std::move(v));
}

TEST(GlyphCache, OutlinesInFontUnitsYDown) {
    FontFace f = load(kDejaVuSans);
    auto a = text_face_glyph_outline(f, f.glyph_for(U'A'), nullptr);
    ASSERT_FALSE(a->empty());
    EXPECT_EQ((*a)[0].kind, PathElKind::MoveTo);
    // max_y starts far under the real values so that a result near 0 must come from a point; min_y
    // can start at 0 because the letter rises into negative y.
    double min_y = 0, max_y = -1e9;
    for (const auto& el : *a)
        for (int i = 0; i < el.point_count(); ++i) {
            min_y = std::min(min_y, el.p[i].y);
            max_y = std::max(max_y, el.p[i].y);
        }
    EXPECT_NEAR(min_y, -1493, 2);  // cap height above the baseline becomes negative y
    EXPECT_NEAR(max_y, 0, 1);
    EXPECT_EQ(a->elements().back().kind, PathElKind::ClosePath);

    // Shared: the second request is the same object.
    EXPECT_EQ(text_face_glyph_outline(f, f.glyph_for(U'A'), nullptr), a);
    // The default instance and all-zero coordinates share one entry.
    EXPECT_EQ(text_face_glyph_outline(f, f.glyph_for(U'A'), coords({0, 0})), a);
    EXPECT_EQ(text_face_glyph_outline(f, f.glyph_for(U'A'), coords({})), a);

    auto space = text_face_glyph_outline(f, f.glyph_for(U' '), nullptr);
    EXPECT_TRUE(space->empty());
    EXPECT_TRUE(text_face_glyph_outline(f, 1000000, nullptr)->empty());
    // Four requests for A share one entry; the space and the glyph outside the font add one each,
    // so empty outlines are cached too.
    std::lock_guard lock(f.outline_cache.mutex);
    EXPECT_EQ(f.outline_cache.map.size(), 3u);
}

TEST(GlyphCache, VariableOutlinesAndAdvancesFollowTheInstance) {
    FontFace f = load(kInterRomanVf);
    std::uint32_t g = f.glyph_for(U'H');
    auto heavy = text_face_normalized_coords(f, {900});
    // An empty list would mean the default instance, and the comparisons below would set it
    // against itself.
    ASSERT_FALSE(heavy->empty());
    auto thin = text_face_glyph_outline(f, g, nullptr);
    auto bold = text_face_glyph_outline(f, g, heavy);
    EXPECT_NE(*thin, *bold);
    EXPECT_GT(text_face_glyph_advance(f, g, heavy), text_face_glyph_advance(f, g, nullptr));
}

TEST(GlyphCache, AdvancesAndMissingGlyphs) {
    FontFace f = load(kDejaVuSans);
    EXPECT_EQ(text_face_glyph_advance(f, f.glyph_for(U'A'), nullptr), 1401);
    EXPECT_EQ(text_face_glyph_advance(f, 1000000, nullptr), 1024);  // half an em
    FontFace empty;
    // The fallback advance needs only this field: 1000 / 2 = 500.
    empty.units_per_em = 1000;
    EXPECT_EQ(text_face_glyph_advance(empty, 3, nullptr), 500);
    EXPECT_TRUE(text_face_glyph_outline(empty, 3, nullptr)->empty());
}

TEST(GlyphCache, ClearsWhenFull) {
    FontFace f = load(kDejaVuSans);
    // Distinct keys through distinct coordinates: a static face ignores them but they are separate entries.
    for (std::size_t i = 0; i <= kOutlineCacheLimit; ++i)
        text_face_glyph_outline(f, 0, coords({static_cast<std::int16_t>(i % 16000 + 1), static_cast<std::int16_t>(i / 16000)}));
    {
        // The first coordinate is never 0, so no key merges with the default instance, and the
        // second tells i = 16000, (1, 1), from i = 0, (1, 0). The map may pass the limit by one
        // entry, since that insertion does not clear it.
        std::lock_guard lock(f.outline_cache.mutex);
        EXPECT_EQ(f.outline_cache.map.size(), kOutlineCacheLimit + 1);
    }
    // A new key finds the map over its limit, empties it and is then the only entry.
    text_face_glyph_outline(f, 5, nullptr);
    std::lock_guard lock(f.outline_cache.mutex);
    EXPECT_EQ(f.outline_cache.map.size(), 1u);
}

TEST(GlyphCache, ManyThreadsShareOneFace) {
    FontFace f = load(kDejaVuSans);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (std::uint32_t g = 1; g < 300; ++g) {
                text_face_glyph_outline(f, g, nullptr);
                text_face_glyph_advance(f, g, nullptr);
            }
        });
    for (auto& t : threads) t.join();
    std::lock_guard lock(f.advance_cache.mutex);
    // Glyphs 1 to 299 were each requested by four threads, yet each has one entry.
    EXPECT_EQ(f.advance_cache.map.size(), 299u);
}

}  // namespace
}  // namespace zelto
