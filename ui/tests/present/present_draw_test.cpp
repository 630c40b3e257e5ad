// What the presentation draws while screens and overlays change, and when it asks to be drawn again:
// the order and place of each frame's image, the overlay's dim, the hotspot flash and the timers.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "player/player_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/player/transitions.hpp"
#include "zelto/ui/present/view.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::shell {
namespace {

constexpr std::uintptr_t kFirstImage = 100;  // below: the toolkit's own font texture

// The id is a plain number stored as a pointer. It is compared and cast back but not dereferenced,
// so no real texture is needed.
struct TaggedImage final : PresentImage {
    void* id = nullptr;
    void* toolkit_id() const override { return id; }
};

// One image as the frame drew it: the texture's name, its left edge and the clip it was drawn in.
struct DrawnImage {
    std::string name;
    float left = 0;
    ImVec4 clip;
};

// Runs the real view on a headless toolkit and reads back what it put into the draw list. Tests
// change the state or the document, call view with a time of their choice and then ask order,
// drawn or has_colour about that one frame.
struct PresentDraw : ::testing::Test, test::PlayerDoc {
    zelto::test::HeadlessToolkit tk{1200, 800};
    UiContext ctx{tk.context()};
    std::vector<std::string> uploaded;  // texture names, by id − kFirstImage
    NodeId home = frame("Home", 0, 0), next = frame("Next", 500, 0), menu = frame("Menu", 1000, 0, 200, 100);
    NodeId other = frame("Other", 1000, 400, 200, 100);
    PresentState s = present_new(home, engine_build_services());
    std::vector<DrawnImage> images;
    std::vector<ImU32> colours;  // of every vertex the frame drew

    void SetUp() override {
        present_image_sink(ctx) = PresentImageSink{[this](const std::string& name, const UiColorImage& image) {
                                                       auto made = std::make_shared<TaggedImage>();
                                                       // The id is taken from the size before the name is
                                                       // pushed, so the first upload gets 100 and index 0.
                                                       // Pushing first would shift each name by one.
                                                       made->id = reinterpret_cast<void*>(kFirstImage + uploaded.size());
                                                       made->width = image.width;
                                                       made->height = image.height;
                                                       uploaded.push_back(name);
                                                       return made;
                                                   },
                                                   4096};
    }
    // Hands the current document to the state. A test that edits the document afterwards has to
    // call this again before the view can see the change.
    void start() { present_sync_document(s, shared(), 0); }
    std::string name_of(NodeId frame) const { return "present-" + std::to_string(frame); }
    PresentViewResult view(double now) {
        ui_frame_begin(ctx, 0, now, false);
        tk.begin();
        // The draw list belongs to the window that is open now, so it is read between begin and
        // end. The lists from the previous frame are cleared first.
        const PresentViewResult r = present_view(s, ctx, {0, 0, 1200, 800}, now, PresentViewOptions{});
        const ImDrawList& list = *ImGui::GetWindowDrawList();
        images.clear();
        colours.clear();
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const auto id = reinterpret_cast<std::uintptr_t>(cmd.TextureId);
            // Skips empty commands and textures outside the range handed out by the sink, such as
            // the font texture, which would otherwise index past the names.
            if (cmd.ElemCount == 0 || id < kFirstImage || id - kFirstImage >= uploaded.size()) continue;
            // The left edge is the smallest x of the vertices that the command uses. Its indices
            // count from the command's own vertex offset, which therefore has to be added.
            float left = INFINITY;
            for (unsigned k = cmd.IdxOffset; k < cmd.IdxOffset + cmd.ElemCount; ++k)
                left = std::min(left, list.VtxBuffer[static_cast<int>(list.IdxBuffer[static_cast<int>(k)] + cmd.VtxOffset)].pos.x);
            images.push_back({uploaded[id - kFirstImage], left, cmd.ClipRect});
        }
        for (const ImDrawVert& v : list.VtxBuffer) colours.push_back(v.col);
        tk.end();
        return r;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const DrawnImage& d : images) out.push_back(d.name);
        return out;
    }
    // The pointer leads into images and is dead after the next view call, so a value needed longer
    // has to be copied first. Null means that the frame was not drawn.
    const DrawnImage* drawn(NodeId frame) const {
        for (const DrawnImage& d : images)
            if (d.name == name_of(frame)) return &d;
        return nullptr;
    }
    bool has_colour(ImU32 c) const { return std::find(colours.begin(), colours.end(), c) != colours.end(); }
    static PresentOverlay overlay(NodeId frame, double opened_at, double duration) {
        PresentOverlay o;
        o.frame = frame;
        o.opened_at = opened_at;
        o.duration = duration;
        o.easing = EasingLinear{};
        return o;
    }
};

TEST_F(PresentDraw, MoveOutSlidesTheOldScreenAwayOverTheNewOneAndAPushMovesBoth) {
    start();
    view(0);  // the screen's image, which the transition takes along
    const DrawnImage* rest = drawn(home);
    ASSERT_TRUE(rest);
    // Copied out because the view calls below clear the list that rest points into.
    const float at_rest = rest->left;
    struct Case {
        PresentTransition type;
        std::vector<NodeId> order;  // bottom first
        bool incoming_moves;
    };
    // Each case starts 10 s after the last, long after the earlier transition of 1 s has ended.
    double t = 10;
    for (const Case& c : {Case{PresentTransition::moveOut, {next, home}, false},
                          Case{PresentTransition::push, {home, next}, true}}) {
        present_restart(s, home, t);
        view(t);
        present_go_to(s, next, static_cast<std::uint8_t>(c.type), 0, 1, EasingLinear{}, t, true, false);
        // Half of the 1 s transition has passed. With a linear easing and direction 0, the old
        // screen has moved half a step to the left.
        view(t + 0.5);
        const int type = static_cast<int>(c.type);
        EXPECT_EQ(order(), (std::vector<std::string>{name_of(c.order[0]), name_of(c.order[1])})) << type;
        const DrawnImage* old_screen = drawn(home);
        const DrawnImage* new_screen = drawn(next);
        ASSERT_TRUE(old_screen && new_screen) << type;
        EXPECT_LT(old_screen->left, at_rest - 100) << type << ": the old screen moves out to the left";
        if (c.incoming_moves) EXPECT_GT(new_screen->left, at_rest + 100) << type << ": the new one comes in from the right";
        else EXPECT_FLOAT_EQ(new_screen->left, at_rest) << type << ": the new one waits underneath";
        view(t + 1.5);
        EXPECT_EQ(order(), (std::vector<std::string>{name_of(next)})) << type << ": done, only the new screen";
        t += 10;
    }
}

TEST_F(PresentDraw, ADissolveShowsBothFramesWholeWithoutADeviceAndOnlyTheScreenWithOne) {
    const NodeId phone = frame("Phone", 0, 1000, 375, 812), wide = frame("Wide", 1000, 1000, 1440, 900);
    for (const bool device : {false, true}) {
        // The device is a setting of the page, so it has to be written before start passes the
        // document on.
        node(page).as_mut<PageKind>()->prototype.device = device ? "iPhone 16" : "None";
        s = present_new(wide, engine_build_services());
        start();
        view(0);
        present_go_to(s, phone, static_cast<std::uint8_t>(PresentTransition::dissolve), 0, 1, EasingLinear{}, 0, true,
                      false);
        view(0.5);
        const DrawnImage* old_screen = drawn(wide);
        const DrawnImage* new_screen = drawn(phone);
        ASSERT_TRUE(old_screen && new_screen) << device;
        // A clip rectangle holds left, top, right and bottom, so z less x is its width.
        const float width = old_screen->clip.z - old_screen->clip.x;
        // The wide frame, shown at the phone's zoom, is far wider than the phone's screen.
        if (device) EXPECT_LT(width, 500) << "the cross-fade stays on the device's screen";
        else EXPECT_GT(width, 1000) << "both frames show whole";
        EXPECT_EQ(new_screen->clip.x, old_screen->clip.x);
        EXPECT_EQ(new_screen->clip.z, old_screen->clip.z);
    }
}

TEST_F(PresentDraw, AClosingOverlayStaysBeneathTheOneOpeningUntilItHasFinished) {
    start();
    // Both overlays run from 0 to 1, so at 0.5 each is half-way. At 1.5 the closing one has ended,
    // and the view itself removes it from the state.
    s.closing_overlays.push_back(ClosingOverlay{0, overlay(menu, 0, 1)});
    s.overlays.push_back(overlay(other, 0, 1));
    view(0.5);
    EXPECT_EQ(order(), (std::vector<std::string>{name_of(home), name_of(menu), name_of(other)}));
    view(1.5);
    EXPECT_EQ(order(), (std::vector<std::string>{name_of(home), name_of(other)}));
    EXPECT_TRUE(s.closing_overlays.empty());
}

TEST_F(PresentDraw, AnOverlaysDimFadesInLinearlyUnderASpring) {
    start();
    PresentOverlay o = overlay(menu, 0, 1);
    o.background = Color{0, 0, 0, 0.5f};
    o.easing = EasingBouncy{};
    s.overlays.push_back(o);
    // Half of 50 % black a quarter of the way in, all of it half-way, whatever the spring does.
    const struct {
        // The alpha is 0.5 × 255 × progress, rounded: 0.25 gives 31.9 and so 32, 0.5 gives 64 and
        // 1 gives 128. It follows the clock and not the overlay's easing, and at 3, past the end,
        // it stays at 128.
        double now;
        std::uint8_t alpha;
    } cases[] = {{0.25, 32}, {0.5, 64}, {1, 128}, {3, 128}};
    for (const auto& c : cases) {
        view(c.now);
        EXPECT_TRUE(has_colour(IM_COL32(0, 0, 0, c.alpha))) << c.now;
    }
}

TEST_F(PresentDraw, TheHotspotFlashFadesWithinHalfASecond) {
    const NodeId button = add(home, "Button", 10, 10, 80, 30);
    on(button, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    view(0);
    view(0.1);
    // There is one colour for each vertex, so this count is the size of a frame without a flash.
    // It serves as the measure for the frames below.
    const std::size_t still = colours.size();
    // The flash lasts 0.5 s up to this time. At 0.35 there is 0.25 left, half of it, which gives
    // the alpha of 0x80.
    s.flash_until = 0.6;
    view(0.35);  // half-way: the outline at half of the accent, the fill at an eighth
    EXPECT_TRUE(has_colour(IM_COL32(0x07, 0x4D, 0x80, 0x80)));
    EXPECT_GT(colours.size(), still);
    // The end time itself already counts as over.
    view(0.6);
    EXPECT_FALSE(has_colour(IM_COL32(0x07, 0x4D, 0x80, 0x80)));
    EXPECT_EQ(colours.size(), still) << "gone half a second after the click";
}

TEST_F(PresentDraw, RepaintsOnlyForWhatMovesOrATimerWithinAMinute) {
    start();
    view(0);
    EXPECT_FALSE(view(0.1).repaint_after) << "a still screen without timers asks for nothing";
    on(home, TriggerAfterDelay{90000}, {ActionNavigate{next, false}});
    // A second sync makes the new trigger known to the state.
    start();
    ASSERT_TRUE(view(0.2).repaint_after);
    // About 90 s remain, but a wait is cut to 60 at most. The timer has not run out by then, so
    // the next view has to ask again.
    EXPECT_DOUBLE_EQ(*view(0.2).repaint_after, 60) << "an afterDelay of 90 s asks again in 60";
    const PresentViewResult later = view(60);
    ASSERT_TRUE(later.repaint_after);
    // The delay counts from the sync at 0 and not from the first view at 0.2, so 90 - 60 = 30
    // remain.
    EXPECT_NEAR(*later.repaint_after, 30, 1e-9) << "then in 30";
}

}  // namespace
}  // namespace zelto::shell
