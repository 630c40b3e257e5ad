// Multi-touch pinches from SDL: each gesture step with the finger move before it becomes one pinch step
// of the window, its factor the spread now over the spread before and its centre in window points.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/pinch.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/sdl_input.hpp"

namespace zelto {
namespace {

constexpr std::uint32_t kPinchWindow = 7;
constexpr SDL_TouchID kDevice = 3;

SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1, SDL_TouchID device = kDevice) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.windowID = kPinchWindow;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    return e;
}
SDL_Event gesture(float cx, float cy, float d_dist, SDL_TouchID device = kDevice) {
    SDL_Event e{};
    e.type = SDL_MULTIGESTURE;
    e.mgesture.touchId = device;
    e.mgesture.x = cx;
    e.mgesture.y = cy;
    e.mgesture.dDist = d_dist;
    e.mgesture.numFingers = 2;
    return e;
}

// The pointer press that the platform makes of the first finger ends a frame.
SDL_Event press() {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = kPinchWindow;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 480;
    e.button.y = 300;
    return e;
}

TEST(SdlPinch, AGestureStepGivesTheSpreadRatioAboutItsCentre) {
    struct Case {
        const char* name;
        SDL_Event moved, step;
        bool made;
        float zoom;
    };
    // Two fingers 0.2 apart about (0.5, 0.5): the moving one is 0.1 from the centre.
    const Case cases[] = {
        {"spread from 0.08 to 0.1", finger(SDL_FINGERMOTION, 0.6f, 0.5f), gesture(0.5f, 0.5f, 0.02f), true, 1.25f},
        {"pinched from 0.125 to 0.1", finger(SDL_FINGERMOTION, 0.5f, 0.6f), gesture(0.5f, 0.5f, -0.025f), true, 0.8f},
        {"no change", finger(SDL_FINGERMOTION, 0.6f, 0.5f), gesture(0.5f, 0.5f, 0), true, 1},
        {"another device's finger", finger(SDL_FINGERMOTION, 0.6f, 0.5f, 1, 9), gesture(0.5f, 0.5f, 0.02f), false, 1},
        {"from the centre itself", finger(SDL_FINGERMOTION, 0.6f, 0.5f), gesture(0.5f, 0.5f, 0.1f), false, 1},
        {"a distance before below zero", finger(SDL_FINGERMOTION, 0.6f, 0.5f), gesture(0.5f, 0.5f, 0.3f), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = ui_sdl_pinch_step(c.moved.tfinger, c.step.mgesture, UiVec2{800, 600});
        ASSERT_EQ(e.has_value(), c.made);
        if (!e) continue;
        EXPECT_NEAR(e->factor, c.zoom, 1e-5);
        EXPECT_FLOAT_EQ(e->centre.x, 400);
        EXPECT_FLOAT_EQ(e->centre.y, 300);
    }
}

// The pinch steps of a batch, frame by frame: "pinch <factor x 100> @x,y" per step in the window's pinch
// queue after the frame's events ("touch" for the finger events the host context keeps).
TEST(SdlPinch, TheQueueHandsTheStepsToTheWindowOfTheFingers) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> batch;
        std::vector<std::string> events;
        int frames;
    };
    const Case cases[] = {
        {"two fingers spread: one step per move",
         {finger(SDL_FINGERDOWN, 0.45f, 0.5f, 1), finger(SDL_FINGERDOWN, 0.55f, 0.5f, 2),
          finger(SDL_FINGERMOTION, 0.6f, 0.5f, 2), gesture(0.525f, 0.5f, 0.025f),
          finger(SDL_FINGERMOTION, 0.4f, 0.5f, 1), gesture(0.5f, 0.5f, 0.025f)},
         {"touch", "touch", "touch", "touch", "pinch 150 @420,300", "pinch 133 @400,300"}, 1},
        {"a gesture with no finger move before it is dropped", {gesture(0.5f, 0.5f, 0.02f)}, {}, 1},
        {"a step taken by a later frame than its finger move still pairs with it",
         {finger(SDL_FINGERMOTION, 0.6f, 0.5f), press(), gesture(0.5f, 0.5f, 0.02f)},
         {"touch", "other", "pinch 125 @400,300"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiContext ctx;
        ui_window_state_set(ctx, kPinchWindow, false, false, true, UiRect{0, 0, 800, 600}, 1);
        UiSdlInputQueue queue;
        for (const SDL_Event& e : c.batch) EXPECT_TRUE(queue.push(e, kPinchWindow));
        std::vector<std::string> got;
        int frames = 0;
        for (int frame = 0; frame < 10 && queue.pending(kPinchWindow); ++frame) {
            queue.take(ctx, kPinchWindow);
            ++frames;
            ui_frame_begin(ctx, kPinchWindow, 0, false);
            for (const UiEvent& e : ctx.current().events) got.push_back(e.kind == UiEventKind::touch ? "touch" : "other");
            for (const shell::CanvasPinchStep& p : shell::canvas_pinch_take(ctx, kPinchWindow))
                got.push_back("pinch " + std::to_string(static_cast<int>(p.factor * 100 + 0.5f)) + " @" +
                              std::to_string(static_cast<int>(p.centre.x + 0.5f)) + "," +
                              std::to_string(static_cast<int>(p.centre.y + 0.5f)));
        }
        EXPECT_FALSE(queue.pending(kPinchWindow));
        EXPECT_EQ(got, c.events);
        EXPECT_EQ(frames, c.frames);
    }
    // A frame that shows no canvas leaves its steps; the next frame's share drops them.
    UiContext ctx;
    UiSdlInputQueue queue;
    queue.push(finger(SDL_FINGERMOTION, 0.6f, 0.5f), kPinchWindow);
    queue.push(gesture(0.5f, 0.5f, 0.02f), kPinchWindow);
    queue.take(ctx, kPinchWindow);
    queue.take(ctx, kPinchWindow);
    EXPECT_TRUE(shell::canvas_pinch_take(ctx, kPinchWindow).empty());
}

}  // namespace
}  // namespace zelto
