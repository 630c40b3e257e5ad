/*
 * Builds tiny GIFs in memory and follows them from decoded frames, through the animation cache and
 * the choice of frame at a time, up to the combined state of a document subtree. The last tests
 * cover the still picture, profile name and padded picture caches. These caches outlive a single
 * test, so entries are stored under keys made fresh for the purpose, and a later call without
 * bytes shows whether an earlier one left its answer behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "image_test_util.hpp"
#include "render_test_doc.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_animation.hpp"
#include "zelto/render/image_cache.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto {
namespace {

using test::GifFrameSpec;

// Three 2x1 frames: red/red, then green drawn over the left pixel, then blue over the right pixel.
Bytes three_frames(int d0, int d1, int d2, int disposal1 = 0) {
    // Palette indices are 1 red, 2 green, 3 blue, and delays are in hundredths of a second. The
    // disposal applies to the middle frame alone, so its effect shows up in the third one.
    return test::make_gif(2, 1, {{0, 0, 2, 1, {1, 1}, d0, 0},
                                 {0, 0, 1, 1, {2}, d1, disposal1},
                                 {1, 0, 1, 1, {3}, d2, 0}});
}

std::string unique_key(const char* base) {
    // The counter runs across all tests of the process, so no two calls return the same key even
    // when the base repeats. A reused key could be answered from an entry of an earlier test.
    static int n = 0;
    return std::string(base) + "-" + std::to_string(++n);
}

TEST(ImageAnimation, GifFramesCompositeWithDisposalAndDelays) {
    auto frames = render_gif_frames(three_frames(0, 1, 2));
    ASSERT_TRUE(frames.has_value());
    ASSERT_EQ(frames->size(), 3u);
    // Delays below 20 ms are replaced by 100 ms, while 20 ms itself is kept: 0, 1 and 2 hundredths
    // give 0.1, 0.1 and 0.02 seconds.
    EXPECT_DOUBLE_EQ((*frames)[0].duration, 0.1);  // 0 ms
    EXPECT_DOUBLE_EQ((*frames)[1].duration, 0.1);  // 10 ms is below 20 ms
    EXPECT_DOUBLE_EQ((*frames)[2].duration, 0.02);
    EXPECT_EQ((*frames)[1].rgba, (Bytes{0, 255, 0, 255, 255, 0, 0, 255}));
    EXPECT_EQ((*frames)[2].rgba, (Bytes{0, 255, 0, 255, 0, 0, 255, 255}));

    // Background disposal clears the frame's rectangle to transparent; restore-previous brings back the canvas.
    auto cleared = render_gif_frames(three_frames(5, 5, 5, 2));
    ASSERT_TRUE(cleared.has_value());
    EXPECT_EQ((*cleared)[2].rgba, (Bytes{0, 0, 0, 0, 0, 0, 255, 255}));
    // The middle frame painted the left pixel green over red. Restoring brings the red back before
    // blue is drawn on the right, where disposal 2 left a transparent pixel instead.
    auto restored = render_gif_frames(three_frames(5, 5, 5, 3));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ((*restored)[2].rgba, (Bytes{255, 0, 0, 255, 0, 0, 255, 255}));

    // Transparent index leaves what lies below.
    auto holes = render_gif_frames(test::make_gif(2, 1, {{0, 0, 2, 1, {1, 1}, 5}, {0, 0, 2, 1, {0, 3}, 5, 0, 0}}));
    ASSERT_TRUE(holes.has_value());
    EXPECT_EQ((*holes)[1].rgba, (Bytes{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(ImageAnimation, InterlacedFramesLandOnTheirRows) {
    std::vector<std::uint8_t> idx(10);
    for (std::size_t y = 0; y < 10; ++y) idx[y] = std::uint8_t(y % 4);
    // An interlaced GIF stores ten rows in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. A decoder that
    // ignored this would put row 8 (index 0, black) at row 1, where red is expected. The second
    // frame is there because a GIF with one frame gives no animation.
    auto frames = render_gif_frames(test::make_gif(1, 10, {{0, 0, 1, 10, idx, 5, 0, -1, true}, {0, 0, 1, 1, {1}, 5}}));
    ASSERT_TRUE(frames.has_value());
    static constexpr std::uint8_t kPalette[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (std::size_t y = 1; y < 10; ++y)
        for (int c = 0; c < 3; ++c) EXPECT_EQ((*frames)[0].rgba[y * 4 + std::size_t(c)], kPalette[y % 4][c]) << y;
}

TEST(ImageAnimation, StillAndOversizedGifs) {
    EXPECT_FALSE(render_gif_frames(test::make_gif(2, 1, {{0, 0, 2, 1, {1, 1}, 5}})).has_value());
    EXPECT_FALSE(render_gif_frames(*render_encode_png(test::make_pattern(2, 2))).has_value());
    // The budget is a number of whole frames at 4 bytes a pixel. A 4096 x 4096 frame takes 64 MiB
    // and two fit; an 8192 x 8192 frame takes 256 MiB and none does. Tiny pictures stop at 500
    // frames however little memory they need.
    EXPECT_EQ(render_gif_frame_budget(4096, 4096), 2u);
    EXPECT_EQ(render_gif_frame_budget(8192, 8192), 0u);
    EXPECT_EQ(render_gif_frame_budget(1, 1), 500u);
    Bytes big = three_frames(5, 5, 5);
    // Bytes 6 to 9 of a GIF hold the logical screen width and height, low byte first, so 00 20
    // reads as 0x2000 = 8192.
    big[6] = 0x00, big[7] = 0x20, big[8] = 0x00, big[9] = 0x20;  // 8192 x 8192: no frame fits the budget
    EXPECT_FALSE(render_gif_frames(big).has_value());
}

TEST(ImageAnimation, FrameAtTime) {
    const Bytes gif = three_frames(10, 10, 10);
    const std::string key = unique_key("anim");
    struct Case {
        double t;
        int frame;  // -1: still picture
    };
    // The loop lasts 0.3 s. A null result means the still picture serves, which covers the first
    // frame as well as zero, negative and non-finite times. At 0.31 the loop has restarted and is
    // 0.01 s into the first frame, and exactly 0.1 already belongs to the second.
    for (auto [t, frame] : std::to_array<Case>({{0.05, -1},
                                                {0.1, 1},
                                                {0.25, 2},
                                                {0.31, -1},
                                                {0, -1},
                                                {-1, -1},
                                                {std::nan(""), -1},
                                                {std::numeric_limits<double>::infinity(), -1}})) {
        auto px = render_animation_frame_at(key, gif, {}, ColorProfile::srgb, t);
        // No bytes are passed, so this can only be answered from what the call above stored. It
        // must be there even in the rounds where that call returned null, as in the first one.
        auto anim = render_animation_cached(key, std::nullopt, {}, ColorProfile::srgb);
        ASSERT_NE(anim, nullptr);
        if (frame < 0)
            EXPECT_EQ(px, nullptr) << t;
        else
            EXPECT_EQ(px, anim->frames.at(std::size_t(frame))) << t;
    }
    // End times are running sums of the durations, hence the tolerance: 0.1 added three times is
    // not exactly 0.3 in floating point.
    auto anim = render_animation_cached(key, std::nullopt, {}, ColorProfile::srgb);
    ASSERT_EQ(anim->end_times.size(), 3u);
    EXPECT_NEAR(anim->end_times[2], 0.3, 1e-12);
    // Positions count frames from one, unlike the indices into the frames vector. At 0.15 the
    // second frame is showing, so the number is 2, and 0.05 s remain until its end at 0.2.
    auto [frame, change] = render_animation_position(*anim, 0.15);
    EXPECT_EQ(frame, 2u);
    EXPECT_NEAR(change, 0.05, 1e-12);
    EXPECT_EQ(render_animation_position(*anim, 0).first, 1u);
    EXPECT_NEAR(render_animation_position(*anim, 0).second, 0.1, 1e-12);
}

TEST(ImageAnimation, CacheKeepsStillAnswersAndAdjustsFrames) {
    const std::string key = unique_key("still");
    const Bytes still = test::make_gif(2, 1, {{0, 0, 2, 1, {1, 1}, 5}});
    EXPECT_EQ(render_animation_cached(key, still, {}, ColorProfile::srgb), nullptr);
    const std::size_t size = render_animation_cache_size();
    EXPECT_EQ(render_animation_cached(key, still, {}, ColorProfile::srgb), nullptr);
    EXPECT_EQ(render_animation_cache_size(), size);  // the absent answer was cached
    // Missing bytes store nothing.
    EXPECT_EQ(render_animation_cached(unique_key("missing"), std::nullopt, {}, ColorProfile::srgb), nullptr);
    EXPECT_EQ(render_animation_cache_size(), size);

    const std::string anim_key = unique_key("adjusted");
    auto dark = render_animation_cached(anim_key, three_frames(5, 5, 5), {.exposure = -1}, ColorProfile::srgb);
    ASSERT_NE(dark, nullptr);
    EXPECT_LT(dark->frames[0]->data[0], 255);
    // Same key and bytes as above but other filters and another profile, so it must not get the
    // darkened entry. Green above zero tells them apart: darkened pure red still has green 0,
    // while red converted to P3 gains some.
    auto p3 = render_animation_cached(anim_key, three_frames(5, 5, 5), {}, ColorProfile::displayP3);
    ASSERT_NE(p3, nullptr);
    EXPECT_LT(p3->frames[0]->data[0], 255);  // sRGB red lies inside P3
    EXPECT_GT(p3->frames[0]->data[1], 0);
}

TEST(ImageAnimation, SubtreeStateCombinesPaints) {
    test::DocBuilder b;
    const NodeId frame = b.rect(b.page, 0, 0, 10, 10, Color{1, 1, 1, 1});
    const NodeId a = b.rect(frame, 0, 0, 10, 10, Color{1, 1, 1, 1});
    const NodeId c = b.rect(frame, 0, 0, 10, 10, Color{1, 1, 1, 1});
    const Bytes slow = three_frames(10, 10, 10);   // end times 0.1 0.2 0.3
    const Bytes fast = three_frames(50, 50, 50);   // end times 0.5 1.0 1.5
    const std::string ka = unique_key("a"), kc = unique_key("c");
    // Paints carry only the image key, so the bytes must be in the document's index under that
    // same key for the animation to be found.
    b.doc.image_index.mut()[ka] = ImageEntry{std::make_shared<const Bytes>(slow), 2, 1};
    b.doc.image_index.mut()[kc] = ImageEntry{std::make_shared<const Bytes>(fast), 2, 1};
    auto image_fill = [](const std::string& key) {
        Paint p = doc_solid_paint(Color{0, 0, 0, 1});
        ImagePaint img;
        img.image = key;
        p.kind = img;
        return p;
    };
    b.node(a).fills_mut().push_back(image_fill(ka));
    b.node(c).strokes_mut().push_back(image_fill(kc));
    auto state = render_subtree_animation_state(b.doc, frame, 0.65);
    ASSERT_TRUE(state.has_value());
    // Frame numbers: slow at 0.05 into its loop shows 1, fast at 0.65 shows 2 -> 2 + 1 * 31.
    EXPECT_EQ(state->signature, 33u);
    // The earliest change among the paints wins: slow is 0.65 - 2 * 0.3 = 0.05 into its first
    // frame and changes in 0.05 s, fast only in 0.35 s.
    EXPECT_NEAR(state->next_change, 0.05, 1e-9);
    // A hidden node drops out of the state entirely, leaving fast's frame number 2 as the
    // signature. Once the stroke is cleared too, nothing visible is animated and there is no
    // state.
    b.node(a).visible = false;
    state = render_subtree_animation_state(b.doc, frame, 0.65);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->signature, 2u);
    b.node(c).strokes_mut().clear();
    EXPECT_FALSE(render_subtree_animation_state(b.doc, frame, 0.65).has_value());
}

TEST(ImageCache, KeysInThousandthsAndProfiles) {
    // Filters are rounded to whole thousandths in the key: 0.0004 becomes 0 and shares the
    // unfiltered entry, 0.0006 becomes 1 and gets its own.
    EXPECT_EQ(render_image_cache_key("k", {.exposure = 0.0004f}, ColorProfile::srgb),
              render_image_cache_key("k", {}, ColorProfile::srgb));
    EXPECT_NE(render_image_cache_key("k", {.exposure = 0.0006f}, ColorProfile::srgb),
              render_image_cache_key("k", {}, ColorProfile::srgb));
    EXPECT_NE(render_image_cache_key("k", {}, ColorProfile::displayP3), render_image_cache_key("k", {}, ColorProfile::srgb));
    // Converting an out-of-range or NaN float to an integer is undefined in C++, so the key needs
    // defined values here: the limit for a huge number and 0 for NaN.
    auto huge = render_image_cache_key("k", {.tint = 1e30f, .shadows = std::nanf("")}, ColorProfile::srgb);
    EXPECT_EQ(huge.filters[4], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(huge.filters[6], 0);
}

TEST(ImageCache, DecodedPicturesAreSharedAndFailuresNotCached) {
    const Bytes png = *render_encode_png(test::make_pattern(3, 2));
    const std::string key = unique_key("img");
    auto first = render_image_cached(key, png, {.exposure = 0.0004f}, ColorProfile::srgb);
    ASSERT_NE(first, nullptr);
    // Pointer equality shows that the decoded picture is shared, not decoded again or copied. The
    // request without filters finds it because 0.0004 rounds to the same key.
    EXPECT_EQ(render_image_cached(key, std::nullopt, {}, ColorProfile::srgb), first);
    EXPECT_EQ(render_image_cached(key, std::nullopt, {.exposure = 0.0006f}, ColorProfile::srgb), nullptr);
    auto adjusted = render_image_cached(key, png, {.exposure = 1}, ColorProfile::srgb);
    ASSERT_NE(adjusted, nullptr);
    EXPECT_NE(adjusted->data, first->data);
    const std::string bad = unique_key("bad");
    EXPECT_EQ(render_image_cached(bad, Bytes{1, 2, 3}, {}, ColorProfile::srgb), nullptr);
    EXPECT_EQ(render_image_cached(bad, png, {}, ColorProfile::srgb)->width, 3u);  // tried again

    // Profile names: no bytes and no entry gives absent without caching; later bytes answer and are kept.
    const std::string nk = unique_key("name");
    EXPECT_EQ(render_image_profile_name(nk, std::nullopt), std::nullopt);
    const Bytes srgb_png = *render_export_raster(test::make_pattern(2, 2), ExportFormat::png, false);
    EXPECT_EQ(render_image_profile_name(nk, srgb_png), "sRGB");
    EXPECT_EQ(render_image_profile_name(nk, std::nullopt), "sRGB");
}

TEST(ImageCache, PaddingAndEviction) {
    Pixmap p = test::make_pattern(2, 2);
    auto padded = render_pad_image(p);
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(padded->width, 4u);
    EXPECT_EQ(padded->height, 4u);
    EXPECT_EQ(padded->pixel(0, 0)[3], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(padded->pixel(1, 1), padded->pixel(1, 1) + 8),
              std::vector<std::uint8_t>(p.pixel(0, 0), p.pixel(0, 0) + 8));
    EXPECT_EQ(padded->pixel(3, 3)[3], 0);
    Pixmap widest;
    // Padding adds one transparent pixel on each side, so 16384 would become 16386 and pass the
    // largest allowed width.
    widest.width = 16384, widest.height = 1;
    widest.data.assign(16384 * 4, 1);
    EXPECT_FALSE(render_pad_image(widest).has_value());

    // The padded cache grows to 257 entries; the next insert empties it first, leaving one.
    std::size_t peak = 0;
    bool emptied = false;
    // The cache may already hold entries when the loop starts, so it watches for the size to drop
    // instead of counting inserts. From empty, the 258th insert causes the drop, and 600 rounds
    // leave ample room for it.
    for (int i = 0; i < 600 && !emptied; ++i) {
        const std::size_t before = render_image_cache_sizes().padded;
        ASSERT_NE(render_image_padded_cached(unique_key("pad"), {}, ColorProfile::srgb, p), nullptr);
        const std::size_t after = render_image_cache_sizes().padded;
        peak = std::max(peak, after);
        if (after < before) {
            EXPECT_EQ(before, 257u);
            EXPECT_EQ(after, 1u);
            emptied = true;
        }
    }
    EXPECT_TRUE(emptied);
    EXPECT_EQ(peak, 257u);
}

}  // namespace
}  // namespace zelto
