// The main window's layout: where the panels go, what is drawn in which case, and the floating parts.
#include <gtest/gtest.h>

#include "fixtures/frame_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/layers.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/player/snapshot.hpp"
#include "zelto/ui/present/hosts.hpp"
#include "zelto/ui/present/view.hpp"
#include "zelto/document/tree_edit.hpp"
#include "canvas/toolbar.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "current_tab_steps.hpp"

namespace zelto::shell {
namespace {

using test::FrameFixture;

// Checks the main window from its layout arithmetic up to whole frames. PanelRectangles passes
// plain numbers to main_layout_rects, while the FrameFixture cases change the UI state, run
// frame() and then look at which windows were drawn or what the frame asked for. PresentMode
// builds a small prototype, queues an effect, applies it to open the presentation or the preview,
// and then drives it with input events. A frame turns state and events into drawing and new state,
// so the checks follow the frame whose result they read.
TEST(MainLayout, PanelRectangles) {
    const UiRect screen{0, 0, 1600, 1000};
    // The panels and the canvas start below the tab bar, which stays even when the interface is
    // hidden.
    const float top = kTabBarHeight;
    struct Case {
        const char* name;
        UiRect screen;
        bool hidden, collapsed;
        float left, right;
        std::optional<UiRect> rail, left_rect, right_rect;
        UiRect canvas;
    };
    // The rail is 56 wide and the canvas keeps at least 160. On the 656 screen the right panel
    // gets its 240 first, leaving the left one 656 - 56 - 240 - 160 = 200 of the 240 it asked for.
    // With the left panel collapsed on the 696 screen, 696 - 56 - 160 = 480 is left for the right
    // one.
    const Case cases[] = {
        {"both panels", screen, false, false, 240, 240, UiRect{0, top, 56, 1000}, UiRect{56, top, 296, 1000},
         UiRect{1360, top, 1600, 1000}, {296, top, 1360, 1000}},
        {"narrow: the right panel first", {0, 0, 656, 800}, false, false, 240, 240, UiRect{0, top, 56, 800},
         UiRect{56, top, 256, 800}, UiRect{416, top, 656, 800}, {256, top, 416, 800}},
        {"left collapsed: the right may take 480", {0, 0, 696, 800}, false, true, 240, 480, UiRect{0, top, 56, 800},
         std::nullopt, UiRect{216, top, 696, 800}, {56, top, 216, 800}},
        {"interface hidden: the canvas alone", screen, true, false, 240, 240, std::nullopt, std::nullopt, std::nullopt,
         {0, top, 1600, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MainLayout l = main_layout_rects(c.screen, c.hidden, c.collapsed, c.left, c.right);
        EXPECT_EQ(l.tab_bar, (UiRect{c.screen.x0, c.screen.y0, c.screen.x1, top}));
        EXPECT_EQ(l.rail, c.rail);
        EXPECT_EQ(l.left, c.left_rect);
        EXPECT_EQ(l.right, c.right_rect);
        EXPECT_EQ(l.canvas, c.canvas);
    }
}

TEST_F(FrameFixture, PanelsAreDrawnInTheThemeColours) {
    struct Case {
        const char* theme;
        UiColor panel, canvas;
    };
    const Case cases[] = {{"light", ui_rgb(0xFFFFFF), ui_rgb(0xF5F5F5)}, {"dark", ui_rgb(0x2C2C2C), ui_rgb(0x1E1E1E)}};
    started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        // The theme is changed in the preferences alone; the next frame has to pick it up before
        // it paints.
        engine_prefs(ui.engine).theme = c.theme;
        frame();
        for (const char* w : {"left_rail", "left_panel", "right_panel"}) EXPECT_TRUE(has_colour(w, c.panel)) << w;
        EXPECT_TRUE(has_colour("central_panel", c.canvas));
    }
    // 296 is the rail's 56 plus a panel of 240, and 1360 is 1600 - 240.
    EXPECT_EQ(ui.main_window.canvas.canvas_rect, (UiRect{296, kTabBarHeight, 1360, 1000}));
    // The regions: rail and left panel together, the right panel alone.
    EXPECT_EQ(ui.main_window.layout.left_region_rect, (UiRect{0, kTabBarHeight, 296, 1000}));
    EXPECT_EQ(ui.main_window.layout.right_region_rect, (UiRect{1360, kTabBarHeight, 1600, 1000}));
}

TEST_F(FrameFixture, WhatIsDrawnInEachCase) {
    started();
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and must work on the state
        // handed to them.
        void (*set)(UiState&);
        bool home, rail, left, right, toolbar;
    };
    const Case cases[] = {
        {"document", [](UiState&) {}, false, true, true, true, true},
        {"left collapsed", [](UiState& u) { u.main_window.layers->collapsed = true; }, false, true, false, true, true},
        {"interface hidden", [](UiState& u) { u.engine.active_tab()->viewport.ui_hidden = true; }, false, false, false,
         false, false},
        {"home asked for", [](UiState& u) { u.main_window.home_view.home = true; }, true, false, false, false, false},
        // (An active index past the end is made valid by the close pass, so the documents go.)
        {"no document", [](UiState& u) { engine_drop_tabs(u.engine); }, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework sets a fixture up once per test, not per case. Without this call a
        // collapsed panel or the dropped documents would carry over into the next case.
        FrameFixture::SetUp();  // a fresh state for each case
        started();
        c.set(ui);
        frame();
        EXPECT_EQ(drawn("home"), c.home);
        EXPECT_EQ(drawn("left_rail"), c.rail);
        EXPECT_EQ(drawn("left_panel"), c.left);
        EXPECT_EQ(drawn("right_panel"), c.right);
        EXPECT_EQ(drawn("toolbar"), c.toolbar);
        // The canvas and the home view exclude each other, and the canvas stays when the interface
        // is hidden.
        EXPECT_EQ(drawn("central_panel"), !c.home);
    }
}

TEST_F(FrameFixture, TheToastShowsOverTheLayoutAndAsksForItsEnd) {
    started();
    set_status(ui, "Saved Menu");
    frame();
    EXPECT_TRUE(drawn("toast"));
    // Without a timed repaint an idle window would draw no new frame, and the toast would stay
    // after its time.
    ASSERT_TRUE(ui.repaint.after.has_value());
    EXPECT_LE(*ui.repaint.after, kToastSeconds);
    // Moves the test clock on by the toast's full time, so the next frame must already leave it
    // out.
    time += kToastSeconds;
    frame();
    EXPECT_FALSE(drawn("toast"));
}

TEST_F(FrameFixture, ARenameWaitingForFocusAsksForFramesWhileTheLayersShow) {
    // The layer must have a row: the list drops a rename whose layer it does not show.
    const NodeId layer = add(RectangleKind{}, 0, 0, 10, 10);
    started();
    ui.main_window.layers->rename = {layer, RenameStage::WaitingForFocus};
    frame();
    EXPECT_TRUE(ui.repaint.now);
    // The Assets tab hides the layer list, so a rename that still waits for focus must not keep
    // the window repainting.
    ui.main_window.layers->tab = LeftTab::Assets;
    frame();
    EXPECT_FALSE(ui.repaint.now);
}

TEST_F(FrameFixture, EscapeClosesOneThingAndIsTakenFromLaterHandlers) {
    started();
    // This compare window names no layer; it is there to give the press one thing to close.
    ui.main_window.dev->dev_compare = CompareWindow{};
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(ui.main_window.dev->dev_compare.has_value());
    EXPECT_FALSE(ui_escape_pressed(ctx));  // the keyboard handling after it does not see the press

    // An open flyout, drawn with the canvas, takes the press first; the compare window (on a layer the
    // document holds, else it closes by itself) stays.
    const NodeId frame_layer = add(FrameKind{}, 0, 0, 100, 100);
    ui.main_window.dev->dev_compare = CompareWindow{frame_layer, 0.5f, false, std::nullopt, nullptr};
    // Two things are now open and one press arrives, so the checks show both the order and that a
    // single press closes just one.
    ui.main_window.menus.open_flyout = "shape";
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(ui.main_window.menus.open_flyout.has_value());
    EXPECT_TRUE(ui.main_window.dev->dev_compare.has_value());
}

TEST_F(FrameFixture, TheToastTextWrapsWithTheWindow) {
    struct Case {
        float screen;
        float wrap;
    };
    // The text keeps 64 clear of the window width, within 120 to 480: 400 gives 336, 1000 gives
    // 936 cut to 480, and 150 gives 86 raised to 120.
    const Case cases[] = {{1000, 480}, {400, 336}, {150, 120}, {0, 120}};
    for (const Case& c : cases) EXPECT_EQ(toast_wrap_width(c.screen), c.wrap) << c.screen;
}

// Present mode through whole frames: a two-frame prototype, a click on its hotspot, Right, R, Escape.
struct PresentMode : FrameFixture {
    NodeId first = 0, second = 0, hot = 0;
    int uploads = 0;
    void SetUp() override {
        // The base set-up comes first, since the layers below are added to the document it opens.
        FrameFixture::SetUp();
        first = add(FrameKind{}, 0, 0, 400, 300);
        second = add(FrameKind{}, 500, 0, 400, 300);
        hot = add(RectangleKind{}, 20, 20, 100, 50, first);
        Interaction i;
        i.trigger = TriggerOnClick{};
        ActionNavigate go;
        go.dest = second;
        i.actions = {go};
        // An instant change leaves no animation to wait for, so the tests can read the new frame
        // right after the click.
        i.transition = TransitionInstant{};
        (*doc_node_mut(doc_mut(tab()), hot))->interactions_mut().push_back(i);
        PresentImageSink& sink = present_image_sink(ctx);
        // Stands in for a texture upload: it counts the calls and returns a new image object, so
        // the presentation can be drawn without a graphics device.
        sink.upload = [this](const std::string&, const UiColorImage&) {
            ++uploads;
            return std::make_shared<PresentImage>();
        };
        sink.texture_side = 4096;
        // Comes last, so the layers and the upload function are in place before frames run.
        started();
    }
    // The presentation must be open, because the pointer is dereferenced without a check.
    Json presenter() { return present_state_json(*ui.main_window.present.presentation); }
};

TEST_F(PresentMode, ClickRightRestartAndEscape) {
    // Keeps the document handle itself; the later comparison is by handle, so even an equal copy
    // put in its place would fail.
    const DocPtr before = tab().document;
    // The effect is only queued here. Applying it on the next line opens the presentation, and the
    // frames after that draw it.
    effect("present", Json{{"start", first}});
    shell_apply_effects(main_window_frame(ui));
    frame();
    frame();
    ASSERT_TRUE(ui.main_window.present.presentation);
    Json p = presenter();
    ASSERT_EQ(p["hotspots"].size(), 1u);
    EXPECT_EQ(p["hotspots"][0]["id"], hot);
    EXPECT_GT(uploads, 0) << "the frame was drawn from an image";
    // The rectangle is stored as left, top, right, bottom, so the mean of opposite edges gives the
    // centre to click.
    const Json r = p["hotspots"][0]["rect"];
    const UiVec2 at{(r[0].get<float>() + r[2].get<float>()) / 2, (r[1].get<float>() + r[3].get<float>()) / 2};
    // Move, press and release come in separate frames, as with a real pointer.
    frame(at, false, {zelto::test::moved(at)});
    frame(at, true, {zelto::test::button(UiButton::primary, true, at)});
    frame(at, false, {zelto::test::button(UiButton::primary, false, at, 1)});
    p = presenter();
    EXPECT_EQ(p["current"], second);
    // The click put the frame it left into the history, which is what ArrowLeft goes back to.
    EXPECT_EQ(p["history"], (Json::array({first})));
    frame(std::nullopt, false, {zelto::test::key("ArrowLeft")});
    EXPECT_EQ(presenter()["current"], first);
    frame(std::nullopt, false, {zelto::test::key("ArrowRight")});
    EXPECT_EQ(presenter()["current"], second);
    // R returns to the starting frame and also empties the history, so there is nothing left to
    // step back to.
    frame(std::nullopt, false, {zelto::test::key("R")});
    EXPECT_EQ(presenter()["current"], first);
    EXPECT_EQ(presenter()["history"], Json::array());
    EXPECT_EQ(tab().document, before) << "playing never changes the editor's document";
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(ui.main_window.present.presentation);
}

TEST_F(PresentMode, TheInspectPanelStandsBesideTheNarrowerPrototypeOnlyWhileInspecting) {
    effect("present", Json{{"start", first}});
    shell_apply_effects(main_window_frame(ui));
    frame();
    ASSERT_TRUE(ui.main_window.present.presentation);
    // Inspecting is switched on directly in the state, since the case is about the layout and not
    // about the control that starts it.
    ui.main_window.present.presentation->inspect = true;
    ui.main_window.present.presentation->inspected_layer = hot;
    frame();
    frame();
    ASSERT_TRUE(drawn("present_inspect"));
    ASSERT_TRUE(drawn("present_mode"));
    const ImGuiWindow* side = ImGui::FindWindowByName("present_inspect");
    const ImGuiWindow* mode = ImGui::FindWindowByName("present_mode");
    EXPECT_FLOAT_EQ(side->Size.x, kPresentInspectWidth);
    // The two windows must meet exactly: a gap would show what lies behind, and an overlap would
    // cover part of the prototype.
    EXPECT_FLOAT_EQ(mode->Pos.x + mode->Size.x, side->Pos.x) << "the prototype ends where the panel starts";
    EXPECT_FLOAT_EQ(side->Pos.x + side->Size.x, ImGui::GetIO().DisplaySize.x);
    ASSERT_TRUE(ui.main_window.present.presentation);
    ui.main_window.present.presentation->inspect = false;
    frame();
    frame();
    EXPECT_FALSE(drawn("present_inspect"));
    // Once the panel is gone the prototype takes the full width back.
    EXPECT_FLOAT_EQ(ImGui::FindWindowByName("present_mode")->Size.x, ImGui::GetIO().DisplaySize.x);
}

// A frame scrolled in the presentation moves its hotspots with its contents: the row scrolled to where
// the card was takes the click there, and the card scrolled off above offers no hotspot.
TEST_F(PresentMode, HotspotsFollowAScrolledFrame) {
    // A destination different from the card's, so the final check can tell which of the two
    // hotspots took the click.
    const NodeId third = add(FrameKind{}, 1000, 0, 400, 300);
    {
        // The block keeps these references short-lived; the document is changed again by the calls
        // that follow.
        Document& d = doc_mut(tab());
        Node& f = **doc_node_mut(d, first);
        // Vertical overflow together with clipping makes the frame scroll its contents inside its
        // own 300 height.
        f.overflow = Overflow::vertical;
        f.clip = true;
    }
    // The card at (20, 20) as the fixture has it; the row 196 below it, and more list below the row.
    const NodeId row = add(RectangleKind{}, 20, 216, 100, 50, first);
    (void)add(RectangleKind{}, 20, 400, 100, 100, first);
    Interaction i;
    i.trigger = TriggerOnClick{};
    ActionNavigate go;
    go.dest = third;
    i.actions = {go};
    i.transition = TransitionInstant{};
    (*doc_node_mut(doc_mut(tab()), row))->interactions_mut().push_back(i);
    effect("present", Json{{"start", first}});
    shell_apply_effects(main_window_frame(ui));
    frame();
    frame();
    ASSERT_TRUE(ui.main_window.present.presentation);
    // Takes a fresh copy of the presenter's state at each call, so the same lambda serves before
    // and after the scroll. No value means that the layer has no hotspot at the moment.
    auto rect_of = [&](NodeId id) -> std::optional<Json> {
        const Json p = presenter();
        for (const Json& h : p["hotspots"])
            if (h["id"] == id) return h["rect"];
        return std::nullopt;
    };
    // The card's place is kept from before the scroll as the position the row should reach.
    const std::optional<Json> card = rect_of(hot);
    ASSERT_TRUE(card);
    ASSERT_TRUE(rect_of(row));

    // The contents reach down to y 500 in a frame 300 high, so up to 200 can be scrolled and 196
    // is not cut short. It moves the row from y 216 to 20, where the card was.
    present_scroll_to(*ui.main_window.present.presentation, 0, 196);
    frame();
    EXPECT_EQ(presenter()["scroll"], (Json::array({0.0, 196.0})));
    EXPECT_FALSE(rect_of(hot)) << "the card scrolled off above the frame";
    const std::optional<Json> moved = rect_of(row);
    ASSERT_TRUE(moved) << presenter()["hotspots"].dump();
    // Card and row are both 100 by 50, so the four edges must agree and not just the top left
    // corner.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((*moved)[k].get<double>(), (*card)[k].get<double>(), 0.01) << k;

    const UiVec2 at{((*moved)[0].get<float>() + (*moved)[2].get<float>()) / 2,
                    ((*moved)[1].get<float>() + (*moved)[3].get<float>()) / 2};
    frame(at, false, {zelto::test::moved(at)});
    frame(at, true, {zelto::test::button(UiButton::primary, true, at)});
    frame(at, false, {zelto::test::button(UiButton::primary, false, at, 1)});
    EXPECT_EQ(presenter()["current"], third) << "the row's interaction, not the card's";
}

TEST_F(PresentMode, ThePreviewFollowsANewlySelectedTopLevelFrame) {
    // The layer selected at the start lies inside the first frame, so the preview opens there with
    // nothing new to follow.
    engine_set_selection(ui.engine, {hot});
    effect("preview", Json{{"start", first}});
    shell_apply_effects(main_window_frame(ui));
    frame();
    ASSERT_TRUE(ui.main_window.present.preview);
    EXPECT_EQ(ui.main_window.present.preview->player.current_frame, first);
    // The selection changes while the preview is open, and no effect is queued: the next frame has
    // to notice it by itself.
    engine_set_selection(ui.engine, {second});
    frame();
    ASSERT_TRUE(ui.main_window.present.preview);
    EXPECT_EQ(ui.main_window.present.preview->player.current_frame, second);
    // The frame last followed is stored next to the player's current frame, and here the two
    // agree.
    EXPECT_EQ(ui.main_window.present.preview->followed, second);
}

}  // namespace
}  // namespace zelto::shell
