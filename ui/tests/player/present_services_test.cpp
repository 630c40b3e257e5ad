// The player's services for the view and scripts: frame images within their budget, the snapshot and
// scrolling to an offset.
#include "zelto/ui/player/frame_images.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "player_fixture.hpp"
#include "zelto/ui/player/snapshot.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::shell {
namespace {

// Counts what the cache asks to upload; its images hold no GPU texture.
struct ImageRecorder {
    int uploads = 0;
    // The callback captures this, so the recorder has to outlive it. It ignores the pixels and
    // sets no size on the image; the width checked further down is filled in by
    // present_frame_texture.
    PresentImageUpload upload() {
        return [this](const std::string&, const UiColorImage&) {
            ++uploads;
            return std::make_shared<PresentImage>();
        };
    }
};

TEST(FrameImages, RasterScaleStaysUnderTheBudgetAndTheTextureSide) {
    // Two limits apply. For 20000 by 20000 the pixel count decides: 0.2048 × 20000 = 4096 a side,
    // or 4096 × 4096 pixels. For 20000 by 100 the longer side decides, and it may reach the
    // texture side less 2, here 8190.
    EXPECT_NEAR(present_raster_scale(2, 20000, 20000, 16384), 0.2048, 1e-12);
    EXPECT_NEAR(present_raster_scale(2, 20000, 100, 8192), 8190.0 / 20000, 1e-12);
    EXPECT_EQ(present_raster_scale(1.5, 100, 100, 16384), 1.5);
    // NaN and negative scales end at the lower limit of 0.001, so a raster size computed from the
    // result stays above zero.
    EXPECT_EQ(present_raster_scale(std::numeric_limits<double>::quiet_NaN(), 100, 100, 16384), 0.001);
    EXPECT_EQ(present_raster_scale(-1, 100, 100, 16384), 0.001);
}

struct PresentImages : ::testing::Test, test::PlayerDoc {
    ImageRecorder rec;
};

TEST_F(PresentImages, CachedUntilTheGenerationOrScaleChanges) {
    const NodeId f = frame("F", 0, 0, 200, 100);
    PresentState s = present_new(f, engine_build_services());
    present_sync_document(s, shared(), 0);
    const Document d = *present_display_document(s);
    auto a = present_frame_texture(s, d, {f, 1, 0}, rec.upload());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->image->width, 200u);
    EXPECT_EQ(a->box_x1 - a->box_x0, 200);
    // The third value of the request differs from the first call, yet the same image comes back.
    // Of the request's values, the frame and the scale are what the upload depends on here.
    auto b = present_frame_texture(s, d, {f, 1, 0.5}, rec.upload());
    EXPECT_EQ(b->image, a->image);
    EXPECT_EQ(rec.uploads, 1);
    (void)present_frame_texture(s, d, {f, 2, 0.5}, rec.upload());
    EXPECT_EQ(rec.uploads, 2);
    // Raising the generation makes the stored image stale although frame and scale are the same as
    // before.
    ++s.generation;
    (void)present_frame_texture(s, d, {f, 2, 0.5}, rec.upload());
    EXPECT_EQ(rec.uploads, 3);
    EXPECT_FALSE(present_frame_texture(s, d, {9999, 1, 0}, rec.upload())) << "no box, no image";
}

TEST_F(PresentImages, TwoHundredLargeFramesShownInTurnStayWithinTheBudget) {
    std::vector<NodeId> frames;
    for (int i = 0; i < 200; ++i) frames.push_back(frame("F" + std::to_string(i), i * 2100.0, 0, 2000, 2000));
    PresentState s = present_new(frames.front(), engine_build_services());
    present_sync_document(s, shared(), 0);
    const Document d = *present_display_document(s);
    std::uint64_t most = 0;
    for (NodeId f : frames) {
        // The frame has to become current before its image is made, because trimming spares the
        // images on screen and may drop others.
        s.current_frame = f;
        ASSERT_TRUE(present_frame_texture(s, d, {f, 1, 0}, rec.upload()));
        // Takes the peak after each step, so a brief overrun in the middle of the run would show
        // as well.
        most = std::max(most, present_image_cache_bytes(s));
        ASSERT_TRUE(s.frame_image_cache.contains(f)) << "the frame on screen keeps its image";
    }
    EXPECT_LE(most, kPresentImageBudget);
    // Guards against a cache that meets the budget by emptying itself for each new frame.
    EXPECT_GE(s.frame_image_cache.size(), 2u) << "recent frames stay while they fit";
    // A new generation lets every image but the ones on screen go.
    ++s.generation;
    present_trim_image_cache(s);
    EXPECT_EQ(s.frame_image_cache.size(), 1u);
    EXPECT_TRUE(s.frame_image_cache.contains(frames.back()));
}

struct PresentSnapshot : ::testing::Test, test::PlayerDoc {
    NodeId home = frame("Home", 0, 0, 400, 300), next = frame("Next", 500, 0);
    PresentState s = present_new(home, engine_build_services());
    void SetUp() override {
        // The overflow and the wide layer have to be in place before the sync. The layer is 700
        // wide in a frame of 400, which gives the horizontal scroll range of 300 used below.
        node(home).overflow = Overflow::horizontal;
        add(home, "Wide", 0, 0, 700, 50);
        present_sync_document(s, shared(), 0);
    }
};

TEST_F(PresentSnapshot, EveryKeyAndRestart) {
    Json j = present_state_json(s);
    for (const char* key : {"current", "name", "start", "history", "overlays", "scroll", "scrollRange", "device",
                            "landscape", "viewport", "scale", "deviceFrame", "comments", "hotspotHints", "hotspots",
                            "hotspotFlash", "waiting", "inspect", "inspected", "deviceColor", "responsive", "frameSize",
                            "pan", "panRange", "zoom", "flinging", "gamepad"})
        EXPECT_TRUE(j.contains(key)) << key;
    // The count fails when a key is added without being listed above.
    EXPECT_EQ(j.size(), 27u);
    EXPECT_EQ(j["name"], "Home");
    EXPECT_EQ(j["scrollRange"], (Json::array({300.0, 0.0})));
    EXPECT_EQ(j["device"], nullptr);
    EXPECT_EQ(j["viewport"], nullptr);
    EXPECT_EQ(j["scale"], "fit");
    EXPECT_EQ(j["frameSize"], (Json::array({400.0, 300.0})));

    present_go_to(s, next, 0, 0, 0, EasingLinear{}, 1, true, false);
    s.window_scroll_range = {40, 0};
    s.window_scroll = Vec2{3, 0};
    // JSON has no number for infinity, so the snapshot has to write null.
    s.zoom = std::numeric_limits<double>::infinity();
    j = present_state_json(s);
    EXPECT_EQ(j["history"], (Json::array({home})));
    EXPECT_EQ(j["zoom"], nullptr) << "not finite: null";
    present_restart(s, home, 2);
    j = present_state_json(s);
    EXPECT_EQ(j["history"], Json::array());
    EXPECT_EQ(j["overlays"], Json::array());
    EXPECT_EQ(j["current"], j["start"]);
    // The restart drops the pan of 3. With none set, the window starts in the middle of its range,
    // 40 / 2 = 20, and at the top.
    EXPECT_EQ(j["pan"], (Json::array({20.0, 0.0})));
}

TEST_F(PresentSnapshot, ScrollToStaysInTheRangeAndIgnoresNonFiniteOffsets) {
    const std::uint64_t g = s.generation;
    present_scroll_to(s, 5000, -20);
    EXPECT_EQ(present_state_json(s)["scroll"], (Json::array({300.0, 0.0})));
    // Scrolling raises the generation, which also makes cached frame images stale.
    EXPECT_GT(s.generation, g);
    present_scroll_to(s, std::nan(""), 10);
    // One bad coordinate rejects the whole call: x stays at 300 and does not move to 10.
    present_scroll_to(s, 10, std::numeric_limits<double>::infinity());
    EXPECT_EQ(present_state_json(s)["scroll"], (Json::array({300.0, 0.0})));
    present_scroll_to(s, 120.5, 0);
    EXPECT_EQ(present_state_json(s)["scroll"], (Json::array({120.5, 0.0})));
}

}  // namespace
}  // namespace zelto::shell
