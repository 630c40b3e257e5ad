// The canvas's pointer routing: wheel and pinch zoom, scrolling, panning, the zoom tool, the overlays'
// first chance, the context click and the events the tools receive.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/ui/canvas/canvas.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/pinch.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

// This is 1000 × 800 points with its corner at (100, 50), the size SetUp gives the viewport. With
// the centre at 0, 0 and zoom 1, screen (600, 450) is page (0, 0), so a screen point maps to the
// page as x - 600, y - 450. The expected numbers in the tests below rest on this.
constexpr UiRect kRect{100, 50, 1100, 850};

// Feeds hand-made input frames through the real routing and records what comes out. `events` holds
// what the tools were sent, `calls` holds which overlays were asked. State stays in `ui` and `ctx`
// from one route() to the next, so a press, its drags and its release must be routed in order, and
// a press left open changes what the next frame does.
struct ViewFixture : test::ShellFixture {
    UiContext ctx;
    CanvasHooks hooks;
    std::vector<PointerEvent> events;
    std::vector<std::string> calls;  // overlay hooks and context clicks, in call order
    bool pins_take = false, guides_take = false, handles_take = false;
    std::optional<CmdError> tool_error;

    // The base SetUp has to run first, because `ui` and the tab changed below come from it. The
    // hooks capture `this` and read the flags when they are called, so a test can change
    // `pins_take` or `tool_error` between frames without installing the hooks again.
    void SetUp() override {
        ShellFixture::SetUp();
        ui.main_window.canvas.canvas_rect = kRect;
        Viewport& vp = tab().viewport;
        vp.vw = 1000;
        vp.vh = 800;
        vp.cx = 0;
        vp.cy = 0;
        vp.zoom = 1;
        // The event is recorded before the error is returned, so a test that sets `tool_error`
        // still finds the event in `events`.
        hooks.tool_pointer = [this](Engine&, TabId, const PointerEvent& ev) -> CmdStatus {
            events.push_back(ev);
            if (tool_error) return std::unexpected(*tool_error);
            return {};
        };
        // An overlay is logged whether or not it takes the pointer. That makes `calls` show how
        // far the asking went, while the returned flag decides whether it goes on.
        hooks.comment_pins_pointer = [this](WindowFrame, UiContext&, UiVec2) {
            calls.push_back("pins");
            return pins_take;
        };
        hooks.guides_pointer = [this](WindowFrame, UiContext&, UiVec2) {
            calls.push_back("guides");
            return guides_take;
        };
        hooks.handles_pointer = [this](WindowFrame, UiContext&, UiVec2) {
            calls.push_back("handles");
            return handles_take;
        };
        // The position is written as a whole number to keep the expected strings simple: a click
        // at x 300 with Ctrl held gives "context 300 ctrl".
        hooks.context_click = [this](WindowFrame, UiContext&, UiVec2 p, bool ctrl) {
            calls.push_back("context " + std::to_string(int(p.x)) + (ctrl ? " ctrl" : ""));
        };
    }
    // One frame of routing with the canvas hovered when the pointer is inside it.
    bool route(CanvasInput in) {
        // The edges of the canvas count as inside, and a frame without a pointer is not hovered.
        const bool hovered = in.pointer && in.pointer->x >= kRect.x0 && in.pointer->x <= kRect.x1 &&
                             in.pointer->y >= kRect.y0 && in.pointer->y <= kRect.y1;
        // Arming sees the same input and canvas state just before the routing, so Space held in
        // the very frame of the press already makes that press a pan.
        canvas_arm_space_pan(ui.main_window.canvas, in);
        // The result is true when an overlay took the pointer, and false when a press went on to
        // the tools.
        return canvas_route_pointer(main_window_frame(ui), ctx, in, hovered, kRect, hooks);
    }
    static CanvasInput at(float x, float y) {
        CanvasInput in;
        in.pointer = UiVec2{x, y};
        return in;
    }
    // The pressed flags mark the one frame in which the button goes down, and the down flags stay
    // set while it is held. drag() therefore sets just the down flags, and release() sets none of
    // them.
    static CanvasInput press(float x, float y, bool twice = false) {
        CanvasInput in = at(x, y);
        in.any_pressed = in.primary_pressed = in.primary_down = in.any_down = true;
        in.primary_double_pressed = twice;
        return in;
    }
    static CanvasInput drag(float x, float y) {
        CanvasInput in = at(x, y);
        in.primary_down = in.any_down = true;
        return in;
    }
    static CanvasInput release(float x, float y) {
        CanvasInput in = at(x, y);
        in.primary_released = true;
        return in;
    }
    std::vector<PointerKind> kinds() const {
        std::vector<PointerKind> k;
        for (const auto& e : events) k.push_back(e.kind);
        return k;
    }
    // Uses the main window's viewport as it is at the call. A page point that is to be compared
    // across a zoom has to be taken before the frame that changes the view.
    std::pair<double, double> page_at(float x, float y) { return screen_to_page(main_window_frame(ui), x, y); }
};

// Keeping the page point still means moving the centre. In the first case the pointer is 300
// points left of the middle, over page x 40 - 300 = -260. At zoom 1.1 the centre must become -260
// + 300 / 1.1, about 12.7. The large and small factors show the zoom held between 0.02 and 256.
TEST_F(ViewFixture, WheelAndPinchZoomKeepThePagePointUnderThePointer) {
    struct Case {
        float factor;
        double zoom_before, expected_zoom;
    };
    for (const Case& c : {Case{1.1f, 1, 1.1}, Case{0.5f, 2, 1}, Case{1e6f, 1, 256}, Case{1e-6f, 1, 0.02},
                          Case{1.1f, 256, 256}}) {
        SCOPED_TRACE(c.factor);
        tab().viewport.zoom = c.zoom_before;
        tab().viewport.cx = 40;
        const auto before = page_at(300, 200);
        const auto rev = tab().revision;
        CanvasInput in = at(300, 200);
        in.zoom_factor = c.factor;
        route(in);
        EXPECT_NEAR(tab().viewport.zoom, c.expected_zoom, 1e-6);
        const auto after = page_at(300, 200);
        EXPECT_NEAR(after.first, before.first, 1e-6);
        EXPECT_NEAR(after.second, before.second, 1e-6);
        // The last case starts at the upper limit and cannot zoom further, yet it still counts as
        // one view change.
        EXPECT_EQ(tab().revision, rev + 1);
    }
    // A factor within 1e-4 of 1 is a scroll frame.
    CanvasInput in = at(300, 200);
    // The factor is off by 0.00005, so the zoom stays at the 256 left by the last case and the
    // scroll is applied in its place: the centre moves by 50 / 256, about 0.2 page units.
    in.zoom_factor = 1.00005f;
    in.scroll = UiVec2{0, 50};
    const double zoom = tab().viewport.zoom, cy = tab().viewport.cy;
    route(in);
    EXPECT_EQ(tab().viewport.zoom, zoom);
    EXPECT_NEAR(tab().viewport.cy, cy - 50 / zoom, 1e-9);
}

// The delta is in screen points and the centre in page units, so at zoom 2 a wheel delta of 50
// moves the centre by 25, with the opposite sign.
TEST_F(ViewFixture, WheelScrollMovesTheCentreAgainstTheDelta) {
    struct Case {
        const char* name;
        UiVec2 delta;
        bool shift;
        double dcx, dcy;  // at zoom 2
        bool revision;
    };
    // Shift turns the wheel sideways when the horizontal part is zero; with 30 and 50 both parts
    // keep their own axis. One NaN drops the whole step, including its finite 10, but the revision
    // still rises.
    const Case cases[] = {
        {"vertical", {0, 50}, false, 0, -25, true},
        {"shift turns a vertical wheel sideways", {0, 50}, true, -25, 0, true},
        {"both components: diagonal whatever shift says", {30, 50}, true, -15, -25, true},
        {"horizontal", {-40, 0}, false, 20, 0, true},
        {"not finite: no move, still a view change", {NAN, 10}, false, 0, 0, true},
        {"none", {0, 0}, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default viewport has its centre at 0, 0, so the centre after the frame is itself the
        // distance moved. The default size is not that of the canvas here, which is why both sides
        // are set again.
        tab().viewport = Viewport{};
        tab().viewport.vw = 1000;
        tab().viewport.vh = 800;
        tab().viewport.zoom = 2;
        const auto rev = tab().revision;
        CanvasInput in = at(500, 400);
        in.scroll = c.delta;
        in.shift = c.shift;
        route(in);
        EXPECT_DOUBLE_EQ(tab().viewport.cx, c.dcx);
        EXPECT_DOUBLE_EQ(tab().viewport.cy, c.dcy);
        EXPECT_EQ(tab().revision, rev + (c.revision ? 1 : 0));
    }
    // Outside the canvas the wheel does nothing.
    CanvasInput out = at(50, 400);
    // x 50 lies left of the canvas, which starts at 100. The last case left the centre at 0, and
    // it has to stay there.
    out.scroll = UiVec2{0, 50};
    route(out);
    EXPECT_DOUBLE_EQ(tab().viewport.cy, 0);
}

// Each frame moves the centre by the pointer's step divided by the zoom, against the motion. From
// (500, 400) to (560, 380) the step is 60 and -20, which at zoom 2 gives -30 and 10. Going on to x
// 1300 adds 740 / 2 = 370, hence -400.
TEST_F(ViewFixture, MiddleDragPansWithoutReachingTheToolsAndEndsWhenButtonsAreUp) {
    tab().viewport.zoom = 2;
    CanvasInput in = at(500, 400);
    in.middle_down = in.any_down = in.any_pressed = true;
    route(in);
    EXPECT_TRUE(ui.main_window.canvas.pan_active);
    // The button went down in the frame before, so from here on it is held and no longer newly
    // pressed.
    in.any_pressed = false;
    in.pointer = UiVec2{560, 380};
    route(in);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, -30);
    EXPECT_DOUBLE_EQ(tab().viewport.cy, 10);
    // The pan follows the pointer out of the canvas and ends on the frame with no button down.
    in.pointer = UiVec2{1300, 380};
    route(in);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, -400);
    // This input has no button flags set, and that is what ends the pan, even though the pointer
    // is outside the canvas.
    CanvasInput up = at(1300, 380);
    route(up);
    EXPECT_FALSE(ui.main_window.canvas.pan_active);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(ViewFixture, SpacePanNeedsAFreeKeyboardAndGoesOnWhenSpaceIsLetGo) {
    CanvasInput busy = press(500, 400);
    busy.space_held = true;
    busy.keyboard_busy = true;
    route(busy);
    EXPECT_FALSE(ui.main_window.canvas.pan_active);
    EXPECT_EQ(kinds(), (std::vector<PointerKind>{PointerKind::Press}));  // the tools got the press
    // The first press went to the tools and is still open. It has to be released, and its events
    // dropped, so that the second half starts with no press held and an empty log.
    route(release(500, 400));
    events.clear();

    CanvasInput in = press(500, 400);
    in.space_held = true;
    route(in);
    EXPECT_TRUE(ui.main_window.canvas.pan_active);
    // drag() leaves `space_held` false. Space is needed to start the pan but not to keep it going,
    // and the 20 points moved at zoom 1 still shift the centre by -20.
    CanvasInput held = drag(520, 400);  // Space let go, the primary button still down
    route(held);
    EXPECT_TRUE(ui.main_window.canvas.pan_active);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, -20);
    route(at(520, 400));
    EXPECT_FALSE(ui.main_window.canvas.pan_active);
    EXPECT_TRUE(events.empty());
}

// The shorter side decides between an area and a step: 5 × 5 is an area, while 4 × 100 is a step
// despite its length. Z is needed at the press alone, so the last case lets it go before the drag
// frame and the drag still completes.
TEST_F(ViewFixture, ZoomToolDragZoomsToTheAreaOrStepsAtTheRelease) {
    struct Case {
        const char* name;
        UiVec2 from, to;
        bool alt;
        bool release_z_first;
        bool area;
    };
    const Case cases[] = {
        {"5 × 5 zooms to the area", {400, 300}, {405, 305}, false, false, true},
        {"4 × 100 steps in at the release point", {400, 300}, {404, 400}, false, false, false},
        {"Alt steps out", {400, 300}, {401, 301}, true, false, false},
        {"Z let go before the button still completes", {400, 300}, {600, 500}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab().viewport = Viewport{};
        tab().viewport.vw = 1000;
        tab().viewport.vh = 800;
        CanvasInput p = press(c.from.x, c.from.y);
        p.z_held = true;
        p.alt = c.alt;
        route(p);
        ASSERT_TRUE(ui.main_window.canvas.zoom_drag_active);
        CanvasInput d = drag(c.to.x, c.to.y);
        d.z_held = !c.release_z_first;
        d.alt = c.alt;
        route(d);
        EXPECT_TRUE(ui.main_window.canvas.zoom_drag_active);
        // These page points are taken before the release is routed, because the release changes
        // the viewport and the same screen points would then map elsewhere.
        const auto release_page = page_at(c.to.x, c.to.y);
        // The smaller and larger coordinates are picked per axis, so the corners come out right
        // whichever way a case drags.
        const auto lo = page_at(std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y));
        const auto hi = page_at(std::max(c.from.x, c.to.x), std::max(c.from.y, c.to.y));
        CanvasInput r = release(c.to.x, c.to.y);
        r.z_held = !c.release_z_first;
        r.alt = c.alt;
        route(r);
        EXPECT_FALSE(ui.main_window.canvas.zoom_drag_active);
        const Viewport& vp = tab().viewport;
        if (c.area) {
            // For the 5 × 5 case the drag covers page x -200 to -195 and y -150 to -145, so the
            // new centre is (-197.5, -147.5).
            EXPECT_NEAR(vp.cx, (lo.first + hi.first) / 2, 1e-6);
            EXPECT_NEAR(vp.cy, (lo.second + hi.second) / 2, 1e-6);
            EXPECT_GT(vp.zoom, 1);
        } else {
            // A step keeps the page point under the release where it was, as wheel zoom does, and
            // Alt turns the step from in to out.
            EXPECT_EQ(vp.zoom > 1, !c.alt);
            const auto now = page_at(c.to.x, c.to.y);
            EXPECT_NEAR(now.first, release_page.first, 1e-6);
            EXPECT_NEAR(now.second, release_page.second, 1e-6);
        }
        EXPECT_TRUE(events.empty());  // the tools never see a zoom drag
    }
    // Holding Z with Ctrl, or while typing, leaves the zoom tool off: the press reaches the tools.
    for (bool ctrl : {true, false}) {
        CanvasInput p = press(400, 300);
        p.z_held = true;
        p.ctrl = ctrl;
        // The two passes test one cause each: first Ctrl without typing, then typing without Ctrl.
        p.keyboard_busy = !ctrl;
        route(p);
        EXPECT_EQ(ui.main_window.canvas.zoom_tool_mode, ZoomToolMode::off);
        EXPECT_FALSE(ui.main_window.canvas.zoom_drag_active);
        route(release(400, 300));
    }
    // The zoom drags above sent nothing to the tools, so these four events come from the two
    // passes of the loop alone.
    EXPECT_EQ(kinds(), (std::vector<PointerKind>{PointerKind::Press, PointerKind::Release, PointerKind::Press,
                                                 PointerKind::Release}));
}

// A quick second press that drags is a drag: its release ends the drag the press began, whether the
// pointer comes back or not; one that stays within the drag distance is still the double click.
TEST_F(ViewFixture, ASecondPressThatDragsEndsWithARelease) {
    // `drift` is how far the second press is dragged to the right, and `back` is where the button
    // comes up, both measured from the press at x 300.
    struct Case {
        float drift, back;
        PointerKind last;
    };
    // The middle case goes 40 points out and returns to the very place of the press. It still ends
    // in a Release, so it is the farthest point of the drag that counts and not where the button
    // comes up. At 5 points the double click survives.
    for (const Case& c : {Case{40, 40, PointerKind::Release}, Case{40, 0, PointerKind::Release},
                          Case{5, 5, PointerKind::DoubleClick}}) {
        SCOPED_TRACE(c.drift);
        events.clear();
        route(press(300, 300));
        route(release(300, 300));
        route(press(300, 300, true));
        route(drag(300 + c.drift, 300));
        route(release(300 + c.back, 300));
        // The tools get a Move even in the 5 point case, so a DoubleClick can follow a Move.
        EXPECT_EQ(kinds(), (std::vector<PointerKind>{PointerKind::Press, PointerKind::Release, PointerKind::Press,
                                                     PointerKind::Move, c.last}));
        EXPECT_FALSE(ui.main_window.canvas.canvas_press);
    }
}

// A double click is five events: Press, Release, Press, here a release 5 points away, and
// DoubleClick standing in for the second Release. A tool therefore must not wait for a Release
// after its second Press.
TEST_F(ViewFixture, ToolsSeePressDragReleaseHoverAndOneDoubleClickInPlaceOfTheSecondRelease) {
    route(at(300, 300));
    route(press(300, 300));
    route(drag(310, 305));
    route(release(310, 305));
    route(press(310, 305, true));
    route(release(315, 305));
    // The double click records no last page point: the second press did.
    EXPECT_EQ(ui.main_window.canvas.last_pointer_page, (std::optional<std::pair<double, double>>{{-290, -145}}));
    route(at(320, 305));
    EXPECT_EQ(kinds(), (std::vector<PointerKind>{PointerKind::Hover, PointerKind::Press, PointerKind::Move,
                                                 PointerKind::Release, PointerKind::Press, PointerKind::DoubleClick,
                                                 PointerKind::Hover}));
    // Events carry the page point, the screen point, the zoom and the modifiers.
    const PointerEvent& moved = events[2];
    // Index 2 is the Move, after the Hover and the first Press. The terms are the canvas's left
    // edge and half its width, with the centre at 0 and zoom 1.
    EXPECT_DOUBLE_EQ(moved.x, 310 - 100 - 500);
    EXPECT_DOUBLE_EQ(moved.y, 305 - 50 - 400);
    EXPECT_DOUBLE_EQ(moved.screen_x, 310);
    EXPECT_DOUBLE_EQ(moved.zoom, 1);
    EXPECT_FALSE(ui.main_window.canvas.canvas_press);
}

// Once a press has begun on the canvas, its moves and its release reach the tools wherever the
// pointer is. A tool that lost the release would be left in the middle of its drag.
TEST_F(ViewFixture, ADragFollowsThePointerOutOfTheCanvasAndItsReleaseIsNotLost) {
    route(press(300, 300));
    route(drag(1300, 300));  // over a side panel
    route(release(1300, 300));
    EXPECT_EQ(kinds(), (std::vector<PointerKind>{PointerKind::Press, PointerKind::Move, PointerKind::Release}));
    EXPECT_FALSE(ui.main_window.canvas.canvas_press);
    route(at(1300, 300));  // now outside with nothing open: nothing reaches the tools
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ViewFixture, OverlaysGetThePointerFirstInOrderAndTheFirstThatTakesItEndsTheRouting) {
    struct Case {
        const char* name;
        bool pins, guides, handles;
        std::vector<std::string> asked;
        bool tools;
    };
    // The order is pins, guides, handles, then the tools. `asked` ends with the overlay that took
    // the pointer, since those after it are not called.
    const Case cases[] = {
        {"none takes it", false, false, false, {"pins", "guides", "handles"}, true},
        {"pins", true, false, false, {"pins"}, false},
        {"guides", false, true, false, {"pins", "guides"}, false},
        {"handles", false, false, true, {"pins", "guides", "handles"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are cleared for each case, because the release that closes a case also goes
        // through the routing and can add to them.
        calls.clear();
        events.clear();
        pins_take = c.pins;
        guides_take = c.guides;
        handles_take = c.handles;
        const bool took = route(press(300, 300));
        EXPECT_EQ(calls, c.asked);
        EXPECT_EQ(took, !c.tools);
        EXPECT_EQ(events.size(), c.tools ? 1u : 0u);
        // The case must end with no press held, since an open tool drag skips the overlays and the
        // next case would find nobody asked.
        route(release(300, 300));
    }
    // While a tool drag is open the overlays are not asked.
    pins_take = guides_take = handles_take = false;
    route(press(300, 300));
    calls.clear();
    route(drag(320, 300));
    EXPECT_TRUE(calls.empty());
}

// A secondary click and a long touch take the same path: the overlays are asked first, and the
// context click comes when none of them takes the pointer.
TEST_F(ViewFixture, SecondaryClickOpensTheContextMenuAndNeverReachesTheTools) {
    CanvasInput in = at(300, 300);
    in.secondary_clicked = true;
    in.ctrl = true;
    route(in);
    CanvasInput touch = at(400, 300);
    touch.long_touch = true;
    route(touch);
    EXPECT_EQ(calls, (std::vector<std::string>{"pins", "guides", "handles", "context 300 ctrl", "pins", "guides",
                                               "handles", "context 400"}));
    EXPECT_TRUE(events.empty());
}

// One press clears four separate pieces of window state: the selection area, the keyboard focus of
// the layers, the context menu and the open flyout.
TEST_F(ViewFixture, APressOnTheCanvasClosesWhatBelongsToTheKeyboardAndMenus) {
    ui.main_window.canvas.select_area = PageBox{0, 0, 10, 10};
    ui.main_window.layers->keyboard_focus = true;
    ui.main_window.menus.context_menu = ContextMenu{1, 2, std::nullopt};
    ui.main_window.menus.open_flyout = "shapes";
    route(press(300, 300));
    EXPECT_FALSE(ui.main_window.canvas.select_area);
    EXPECT_FALSE(ui.main_window.layers->keyboard_focus);
    EXPECT_FALSE(ui.main_window.menus.context_menu);
    EXPECT_FALSE(ui.main_window.menus.open_flyout);
}

// The last pressure seen is kept for frames that report none, which is why the release, built
// without a force, still carries 1. The next press starts afresh: without a force of its own it
// has no pressure.
TEST_F(ViewFixture, PenPressureIsKeptThroughTheDragAndDroppedAfterTheRelease) {
    CanvasInput p = press(300, 300);
    p.force = 0.4f;
    route(p);
    CanvasInput d = drag(310, 300);
    d.force = 1.7f;  // clamped to 1
    route(d);
    route(release(310, 300));
    route(press(300, 300));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].pressure, std::optional<float>(0.4f));
    EXPECT_EQ(events[1].pressure, std::optional<float>(1.0f));
    EXPECT_EQ(events[2].pressure, std::optional<float>(1.0f));  // the release still carries it
    EXPECT_FALSE(events[3].pressure.has_value());
}

TEST_F(ViewFixture, AToolErrorBecomesTheStatusLine) {
    tool_error = CmdError::message("nothing to pick here");
    route(press(300, 300));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "nothing to pick here");
    // The program's tools: a release with no drag says nothing; a press with no document says so.
    ui.status.reset();
    // From here the engine's real pointer handling replaces the recorder, so `events` no longer
    // grows and the status line is the one thing left to check.
    hooks.tool_pointer = [](Engine& e, TabId tab, const PointerEvent& ev) { return tool_pointer(e, tab, ev); };
    route(release(300, 300));
    EXPECT_FALSE(ui.status);
    // This leaves the engine with no open document, which the message below confirms.
    engine_show_tab(ui.engine, 5);
    route(press(300, 300));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "no open document");
}

TEST_F(ViewFixture, LeavingTheCanvasClearsTheVectorHover) {
    tab().vector_edit = VectorEditSession{};
    // A hover inside the canvas has to come first, because leaving clears just once after a hover
    // has been sent.
    route(at(300, 300));
    // The recording hook does not set any tool state, so the hovered node is put in by hand, after
    // the hover frame. The revision is read after that, to count the leaving frame alone.
    engine_tools(ui.engine).overlay.vector_hover_on = NodeId{5};
    const auto rev = tab().revision;
    route(at(50, 300));
    EXPECT_FALSE(ui.main_window.canvas.hover_sent);
    EXPECT_FALSE(ui.engine.tools().overlay.vector_hover_on);
    EXPECT_EQ(tab().revision, rev + 1);
    route(at(40, 300));  // already cleared: nothing more
    EXPECT_EQ(tab().revision, rev + 1);
}

// With a document, the press at (300, 300) would be page (-300, -150). Without one there is no
// view to map through, so the event falls back to page 0, 0 and zoom 1, and the scroll and the
// zoom factor have nothing to change.
TEST_F(ViewFixture, WithoutADocumentTheViewStaysAndEventsCarryPageOriginAndZoomOne) {
    engine_show_tab(ui.engine, 5);
    CanvasInput in = press(300, 300);
    in.scroll = UiVec2{0, 50};
    in.zoom_factor = 2;
    route(in);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].x, 0);
    EXPECT_EQ(events[0].y, 0);
    EXPECT_EQ(events[0].zoom, 1);
}

TEST_F(ViewFixture, TheViewTakesTheCanvasSizeAndAFreshTabIsFittedOnce) {
    // The content spans 0 to 200 across, so its middle is x 100. It would fit a 1500 wide view
    // several times enlarged, but the fit stops at zoom 1.
    add(RectangleKind{}, 0, 0, 200, 100);
    tab().viewport = Viewport{};  // 1200 × 800, as every new tab starts
    tab().viewport.cx = 999;
    canvas_fit_view_size(ui.engine, window_tab_id(ui, 0), ui.main_window.canvas, 1500, 900);
    const Viewport fitted = tab().viewport;
    EXPECT_EQ(fitted.vw, 1500);
    EXPECT_EQ(fitted.vh, 900);
    EXPECT_DOUBLE_EQ(fitted.cx, 100);  // the page's content centred
    EXPECT_DOUBLE_EQ(fitted.zoom, 1);  // at most 1
    // Later resizes keep centre and zoom; half a point or less changes nothing.
    tab().viewport.cx = 7;
    // Both sides are off by exactly half a point from 1500 × 900, the largest difference that is
    // still ignored.
    canvas_fit_view_size(ui.engine, window_tab_id(ui, 0), ui.main_window.canvas, 1500.5f, 899.5f);
    EXPECT_EQ(tab().viewport.vw, 1500);
    canvas_fit_view_size(ui.engine, window_tab_id(ui, 0), ui.main_window.canvas, 1200, 800);
    EXPECT_EQ(tab().viewport.vw, 1200);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, 7);
    // The view was just resized to 1200 × 800, the very size a new tab starts with. A fit decided
    // by that size alone would run again here and move the centre from 7 back to 100.
    canvas_fit_view_size(ui.engine, window_tab_id(ui, 0), ui.main_window.canvas, 1000, 700);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, 7);  // 1200 × 800 reached by a resize does not fit again
}

TEST(CanvasEvents, WheelStepsTakeTheModifiersHeldWhenTheyCameAndPressesTheirOwnPlace) {
    // The event carries the modifiers as they are after the key change, so `key(true)` stands for
    // Ctrl going down and `key(false)` for Ctrl coming up.
    const auto key = [](bool ctrl) {
        UiEvent e;
        e.kind = UiEventKind::key;
        e.key = "Control";
        e.mods.ctrl = e.mods.command = ctrl;
        return e;
    };
    const auto wheel = [](float x, float y, bool ctrl) {
        UiEvent e;
        e.kind = UiEventKind::wheel;
        e.pos = {x, y};
        e.mods.ctrl = e.mods.command = ctrl;
        return e;
    };
    const auto button = [](UiButton b, bool pressed, UiVec2 at) {
        UiEvent e;
        e.kind = UiEventKind::pointer_button;
        e.button = b;
        e.pressed = pressed;
        e.pos = at;
        return e;
    };
    struct Case {
        const char* name;
        std::vector<UiEvent> events;
        bool wheel_seen;
        UiVec2 scroll;
        float zoom;
    };
    // A plain step is worth 50 points: (0, 1) and (-1, 1) add up to (-1, 2) and so scroll (-50,
    // 100). With Ctrl, a step up multiplies the zoom by `kCanvasWheelZoom`, two steps down divide
    // by it twice, and the scroll stays 0. Once a key event is in the batch, its modifiers outrank
    // those on the later wheel step.
    const Case cases[] = {
        {"nothing", {}, false, {0, 0}, 1},
        {"plain steps scroll", {wheel(0, 1, false), wheel(-1, 1, false)}, true, {-50, 100}, 1},
        {"Ctrl down, step, Ctrl up in one batch: a zoom step",
         {key(true), wheel(0, 1, false), key(false)}, true, {0, 0}, kCanvasWheelZoom},
        {"a step after Ctrl up scrolls although the platform said Ctrl", {key(false), wheel(0, 1, true)}, true,
         {0, 50}, 1},
        {"without a key event the step's own modifiers count", {wheel(0, -2, true)}, true, {0, 0},
         1 / (kCanvasWheelZoom * kCanvasWheelZoom)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasEventInput in = canvas_event_input(c.events);
        EXPECT_EQ(in.wheel_seen, c.wheel_seen);
        EXPECT_FLOAT_EQ(in.scroll.x, c.scroll.x);
        EXPECT_FLOAT_EQ(in.scroll.y, c.scroll.y);
        EXPECT_FLOAT_EQ(in.zoom_factor, c.zoom);
    }
    // The secondary press does not count, and the first of the others wins: the middle button at
    // (5, 6), not the primary that follows at (9, 9).
    const CanvasEventInput presses = canvas_event_input({button(UiButton::secondary, true, {1, 1}),
                                                         button(UiButton::middle, true, {5, 6}),
                                                         button(UiButton::primary, true, {9, 9})});
    EXPECT_EQ(presses.press_at, (std::optional<UiVec2>{{5, 6}}));
}

// The factors of one frame multiply, 1.25 × 1.2 = 1.5, so no step is lost when several arrive
// together. A step with a factor that is NaN, infinite, zero or negative is dropped along with its
// centre, which is why the last case reports (5, 5) and not (6, 6).
TEST(CanvasPinch, AFramesStepsMultiplyAboutTheNewestCentre) {
    struct Case {
        const char* name;
        std::vector<CanvasPinchStep> steps;
        std::optional<float> factor;
        UiVec2 centre;
    };
    const Case cases[] = {
        {"no pinch", {}, std::nullopt, {0, 0}},
        {"two steps multiply", {{1.25f, {10, 20}}, {1.2f, {30, 40}}}, 1.5f, {30, 40}},
        {"steps that are not a factor are dropped", {{std::nanf(""), {1, 1}}, {0, {2, 2}}, {-2, {3, 3}}},
         std::nullopt, {0, 0}},
        {"a good step among bad ones", {{0.5f, {5, 5}}, {INFINITY, {6, 6}}}, 0.5f, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = canvas_pinch_of(c.steps);
        // This has to stop the test on a mismatch, because the expected factor is dereferenced
        // below.
        ASSERT_EQ(got.has_value(), c.factor.has_value());
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->factor, *c.factor);
        EXPECT_EQ(got->centre, c.centre);
    }
    // The window's queue is handed out once, oldest first.
    UiContext ctx;
    // The queues are kept apart by the window number. Taking from 4 empties that queue, so a
    // second take finds nothing, while the step pushed for 5 is still there.
    canvas_pinch_push(ctx, 4, {2, {1, 1}});
    canvas_pinch_push(ctx, 4, {3, {2, 2}});
    canvas_pinch_push(ctx, 5, {7, {0, 0}});
    const auto steps = canvas_pinch_take(ctx, 4);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FLOAT_EQ(steps[0].factor, 2);
    EXPECT_TRUE(canvas_pinch_take(ctx, 4).empty());
    EXPECT_EQ(canvas_pinch_take(ctx, 5).size(), 1u);
}

// The pointer is already at x 560 when the frame is routed, though the button went down at 500.
// Starting from `press_at`, the pan covers all 60 points at once; starting from the pointer it
// would move by nothing in this frame.
TEST_F(ViewFixture, APanAndAPressStartWhereTheButtonWentDownWhenMotionCameInTheSameBatch) {
    CanvasInput in = at(560, 400);
    in.middle_down = in.any_down = in.any_pressed = true;
    in.press_at = UiVec2{500, 400};
    route(in);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, -60);  // moved by the whole motion in the press's own frame
    // No button is down here, which ends the pan so that the next press can reach the tools. This
    // frame sends them nothing, so the press is the one event counted below.
    route(at(560, 400));
    CanvasInput p = press(320, 300);
    p.press_at = UiVec2{300, 300};
    route(p);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0].screen_x, 300);
}

// The canvas of a second window routes for that window alone, with no window made current: its own
// document's view scrolls, the tools get its document, its own block holds the press.
TEST_F(ViewFixture, ASecondWindowsFrameRoutesItsOwnViewAndTools) {
    const TabId own = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Second"), std::nullopt, *ui.engine.context().services())).id;
    // tab() has to be the main window's document for the comparisons below, whatever adding a tab
    // did to the one shown.
    engine_show_tab(ui.engine, 0);
    SecondaryWindow& rec = ui.secondary_windows.emplace_back();
    rec.id = 7;
    rec.tabs = {own};
    rec.remembered_tab = own;
    rec.ui->canvas.canvas_rect = kRect;
    DocTab& theirs = *ui.engine.tab_by_id(own);
    // Both views start out equal, so one saved copy serves both checks: the second window's centre
    // has to differ from it by the scroll, the main window's not at all.
    theirs.viewport = tab().viewport;
    const WindowFrame wf = secondary_window_frame(ui, rec);
    ASSERT_EQ(wf.tab(), &theirs);
    const Viewport main_view = tab().viewport;
    ui.main_window.menus.context_menu = ContextMenu{1, 2, std::nullopt};
    rec.ui->menus.context_menu = ContextMenu{3, 4, std::nullopt};

    CanvasInput wheel = at(300, 200);
    // At zoom 1 the 50 points move the centre of the second window's view by exactly -50.
    wheel.scroll = UiVec2{0, 50};
    (void)canvas_route_pointer(wf, ctx, wheel, true, kRect, hooks);
    EXPECT_DOUBLE_EQ(theirs.viewport.cy, main_view.cy - 50);
    EXPECT_DOUBLE_EQ(tab().viewport.cy, main_view.cy);

    events.clear();  // the wheel frame's hover
    // Starts as the main window's tab, so the check below holds just when the routing passed the
    // second window's tab to the tools.
    TabId told = 0;
    hooks.tool_pointer = [&](Engine&, TabId t, const PointerEvent& ev) -> CmdStatus {
        told = t;
        events.push_back(ev);
        return {};
    };
    (void)canvas_route_pointer(wf, ctx, press(300, 200), true, kRect, hooks);
    EXPECT_EQ(told, own);
    EXPECT_EQ(kinds(), (std::vector<PointerKind>{PointerKind::Press}));
    // The press is stored in the canvas state of the window it was routed for, and it closes that
    // window's context menu alone; the one open in the main window stays.
    EXPECT_TRUE(rec.ui->canvas.canvas_press);
    EXPECT_FALSE(ui.main_window.canvas.canvas_press);
    EXPECT_FALSE(rec.ui->menus.context_menu);
    EXPECT_TRUE(ui.main_window.menus.context_menu);
}

}  // namespace
}  // namespace zelto::shell
