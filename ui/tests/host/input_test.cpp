// Queries of the frame's input over the per-window event list: what they see, what they remove.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "fixtures/ui_events.hpp"
#include "zelto/ui/host/input.hpp"
#include "i18n/script_classes.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Feeds hand-built events into a UiContext and asks the input queries what they see. Pushed events
// wait under their window's number until ui_frame_begin makes them the current frame's list; the
// queries then read that list, and the consume calls also take the matching events out of it. The
// order of calls inside a test therefore matters: a read after a consume proves what was removed,
// and a read before it proves that reading removes nothing. The table tests build a new context
// for each row, so no held button or leftover event passes from one row to the next.
TEST(UiInput, ConsumingRemovesForLaterReadersOnly) {
    UiContext ctx;
    frame(ctx, key("Escape"), key("Escape"));
    EXPECT_TRUE(ui_escape_pressed(ctx));  // an earlier reader that does not remove
    EXPECT_TRUE(ui_escape_pressed(ctx));
    EXPECT_TRUE(ui_consume_escape(ctx, 1));  // both presses go at once
    EXPECT_FALSE(ui_escape_pressed(ctx));
    // The return value says whether this call removed something, so a second consumer in the same
    // frame gets false and must not act on the key.
    EXPECT_FALSE(ui_consume_escape(ctx, 1));
    // The next frame starts from fresh input.
    frame(ctx, key("Escape"));
    EXPECT_TRUE(ui_escape_pressed(ctx));
}

TEST(UiInput, EscapeAndModifierRules) {
    // The flags in the rows are given in the order Ctrl, Shift, Alt.
    struct Case {
        UiMods m;
        bool consumed;
    };
    for (auto [m, consumed] : std::to_array<Case>({
             {mods(), true},
             {mods(false, true), true},         // Shift may be held
             {mods(false, false, true), true},  // Alt may be held
             {mods(true), false},               // Ctrl must not
         })) {
        UiContext ctx;
        frame(ctx, key("Escape", m));
        // On a failure the three flags print side by side in that order, so 100 points at the row
        // with Ctrl held.
        EXPECT_EQ(ui_consume_escape(ctx, 1), consumed) << m.ctrl << m.shift << m.alt;
    }
    UiWantMods ctrl;
    // A Ctrl press sets both ctrl and command, so the wanted set names both; with only one of them
    // set, the exact check below could fail for that reason instead of for the extra Shift.
    ctrl.ctrl = ctrl.command = true;
    // Loose matching forgives a modifier that was not asked for, here Shift, while exact matching
    // refuses it. Loose still needs the wanted ones: the last check holds no modifier and fails.
    EXPECT_TRUE(ui_mods_match_loose(mods(true, true), ctrl));
    EXPECT_FALSE(ui_mods_match_exact(mods(true, true), ctrl));
    EXPECT_FALSE(ui_mods_match_loose(mods(), ctrl));
    UiWantMods shift;
    shift.shift = true;
    UiContext ctx;
    // Two presses of one key in one frame, differing only in Shift, so the checks below can tell
    // which of them was matched and which was removed.
    frame(ctx, key("K", mods()), key("K", mods(false, true)));
    EXPECT_TRUE(ui_shortcut_pressed(ctx, "K", shift));
    // This succeeds only because the shortcut query before it left the Shift press in the list.
    EXPECT_TRUE(ui_consume_key_shift(ctx, true, "K", 1));
    EXPECT_TRUE(ui_key_pressed(ctx, "K"));  // the press without Shift stays
}

TEST(UiInput, EnterAndCommit) {
    {
        // Shift+Enter stays with the editor; without a Tab nothing commits.
        UiContext ctx;
        frame(ctx, key("Enter", mods(false, true)));
        EXPECT_FALSE(ui_consume_enter(ctx, 1));
        EXPECT_FALSE(ui_consume_commit(ctx, 1));
        // Both refusals above left the event in place, and this plain query does not mind the
        // Shift.
        EXPECT_TRUE(ui_enter_pressed(ctx));
    }
    {
        UiContext ctx;
        frame(ctx, key("Tab", mods(false, true)));
        EXPECT_TRUE(ui_consume_commit(ctx, 1));  // Shift+Tab commits
    }
    {
        UiContext ctx;
        frame(ctx, key("Enter"));
        EXPECT_TRUE(ui_consume_commit(ctx, 1));
        // A commit takes its Enter with it, so a later reader in the frame cannot act on the same
        // press again.
        EXPECT_FALSE(ui_enter_pressed(ctx));
    }
    {
        UiContext ctx;
        frame(ctx, key("Enter", mods(true)));  // Ctrl+Enter never commits
        EXPECT_FALSE(ui_consume_commit(ctx, 1));
        auto ee = ui_enter_escape_pressed(ctx);
        // The enter flag is set with Ctrl held too; a caller that wants only the plain key has to
        // look at enter_command as well.
        EXPECT_TRUE(ee.enter);
        EXPECT_TRUE(ee.enter_command);
        EXPECT_FALSE(ee.escape);
    }
}

TEST(UiInput, TabDirection) {
    // The wanted result is a code: 1 for Shift+Tab, 0 for Tab, 2 for neither. Since 0 stands for a
    // real press, the result must not be tested as a truth value.
    struct Case {
        bool shift_tab, tab;
        int want;
        bool tab_left;
    };
    // In the first row both presses are in the frame: the call answers 1 for Shift+Tab and a Tab
    // press is still there afterwards, so one call does not clear every Tab.
    for (auto [shift_tab, tab, want, tab_left] : std::to_array<Case>({
             {true, true, 1, true},
             {false, true, 0, false},
             {false, false, 2, false},
         })) {
        UiContext ctx;
        if (shift_tab) ui_push_event(ctx, 1, key("Tab", mods(false, true)));
        if (tab) ui_push_event(ctx, 1, key("Tab"));
        // Without this call the events pushed above would still be waiting and the queries would
        // not see them.
        ui_frame_begin(ctx, 1, 0, false);
        EXPECT_EQ(ui_consume_tab_dir(ctx), want);
        EXPECT_EQ(ui_key_pressed(ctx, "Tab"), tab_left);
    }
    UiContext ctx;
    frame(ctx, key("Tab", mods(false, true)), key("Tab"), key("Tab", mods(true)));
    ui_consume_tab(ctx);
    EXPECT_TRUE(ui_key_pressed(ctx, "Tab"));  // Ctrl+Tab is not a Tab press
}

TEST(UiInput, ArrowNudge) {
    // An empty result means that no arrow was pressed, which a caller can tell apart from a step
    // of a given size.
    struct Case {
        std::vector<UiEvent> events;
        std::optional<double> want;
    };
    // Up counts as positive and Down as negative; the first step passed, 10, applies with Shift
    // and the second, 1, without it. The last row has both arrows in one frame and wants -1: one
    // press decides, and the two are not added up to 0.
    const auto cases = std::to_array<Case>({
        {{key("ArrowUp")}, 1},
        {{key("ArrowUp", mods(false, true))}, 10},
        {{key("ArrowDown")}, -1},
        {{key("ArrowDown", mods(false, true))}, -10},
        {{key("A")}, std::nullopt},
        {{key("ArrowDown"), key("ArrowUp")}, -1},
    });
    for (const Case& c : cases) {
        UiContext ctx;
        for (const UiEvent& e : c.events) ui_push_event(ctx, 1, e);
        ui_frame_begin(ctx, 1, 0, false);
        EXPECT_EQ(ui_arrow_nudge_step(ctx, 10, 1), c.want);
        EXPECT_EQ(ui_arrow_nudge_step(ctx, 10, 1), c.want);  // nothing removed
    }
}

TEST(UiInput, PenPressure) {
    // A force is optional because a touch need not report one; a frame with no force at all gives
    // no pressure, not zero.
    struct Case {
        std::vector<std::optional<float>> forces;
        std::optional<float> want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A force above the range is cut, so 1.7 comes back as 1. A zero or a NaN arriving after a
    // real reading does not replace it: 0.5 then 0 stays 0.5, and 0.3 then NaN stays 0.3. NaN
    // compares false with everything, so it needs care in any range check here.
    for (const Case& c : std::to_array<Case>({
             {{0.5f, 1.7f}, 1.0f},
             {{0.5f, 0.0f}, 0.5f},
             {{std::nullopt}, std::nullopt},
             {{0.3f, nan}, 0.3f},
         })) {
        UiContext ctx;
        for (auto f : c.forces) ui_push_event(ctx, 1, touch(f));
        ui_frame_begin(ctx, 1, 0, false);
        EXPECT_EQ(ui_pen_pressure(ctx), c.want);
    }
}

TEST(UiInput, ScrubDelta) {
    UiContext ctx;
    // The last argument is the scale, 2 pixels per point; it is what turns the raw motion of 6
    // into 3 below.
    ui_window_state_set(ctx, 1, false, false, true, UiRect{0, 0, 1920, 1080}, 2);
    ui_push_event(ctx, 1, moved({0.5f, 10}));
    // This frame takes in the pointer's position by itself, so the next one holds raw motion and
    // no move.
    ui_frame_begin(ctx, 1, 0, false);
    ui_push_raw_motion(ctx, 1, {6, 0});
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_EQ(ui_scrub_delta(ctx, false).dx, 3);  // held at the left edge: raw motion / pixels per point
    ui_push_event(ctx, 1, moved({400, 10}));
    // The jump from 0.5 to 400 is used up in this frame. The one measured next has only raw
    // motion, and away from the edge that is ignored, so the delta is 0.
    ui_frame_begin(ctx, 1, 0, false);
    ui_push_raw_motion(ctx, 1, {6, 0});
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_EQ(ui_scrub_delta(ctx, false).dx, 0);
    // From the press: the pointer's distance from where it was pressed.
    ui_push_event(ctx, 1, button(UiButton::primary, true, {400, 10}));
    ui_push_event(ctx, 1, moved({425, 10}));
    ui_frame_begin(ctx, 1, 0, false);
    EXPECT_EQ(ui_scrub_delta(ctx, true).dx, 25);
    // Measured per frame the answer is also 425 - 400 = 25, because the pointer already stood at
    // 400 when the frame began.
    EXPECT_EQ(ui_scrub_delta(ctx, false).dx, 25);
}

TEST(UiInput, PointerQueries) {
    UiContext ctx;
    // A release that ends a drag (no click) is a release but not a click.
    frame(ctx, button(UiButton::primary, true, {5, 5}), button(UiButton::primary, false, {50, 5}));
    EXPECT_TRUE(ui_primary_pressed(ctx));
    EXPECT_TRUE(ui_primary_released(ctx));
    EXPECT_FALSE(ui_pointer_clicked(ctx, UiButton::primary));
    // The press and the release came in the same frame; down tells the state after both, while the
    // two queries above report that each happened.
    EXPECT_FALSE(ui_primary_down(ctx));
    frame(ctx, button(UiButton::secondary, true, {5, 5}), button(UiButton::secondary, false, {5, 5}, 1));
    EXPECT_TRUE(ui_secondary_clicked(ctx));
    EXPECT_TRUE(ui_pointer_any_click(ctx));
    EXPECT_FALSE(ui_pointer_clicked(ctx, UiButton::primary));
    frame(ctx, button(UiButton::primary, true, {5, 5}), button(UiButton::primary, false, {5, 5}, 3));
    // The click count is matched exactly: a release with count 3 is a triple click and not a
    // double click too.
    EXPECT_TRUE(ui_primary_triple_clicked(ctx));
    EXPECT_FALSE(ui_pointer_double_clicked(ctx, UiButton::primary));
    auto pr = ui_pointer_press_release(ctx);
    EXPECT_TRUE(pr.pressed && pr.released);
}

TEST(UiInput, PressedOutside) {
    // The numbers are two corners, not a corner and a size: y = 20.1 is already outside.
    const UiRect r{10, 10, 20, 20};
    struct Case {
        UiVec2 at;
        bool outside;
    };
    // The NaN row wants outside. A check written as "less than the minimum or more than the
    // maximum" would call NaN inside, as both comparisons are false; it has to be the negation of
    // an inside test.
    for (auto [at, outside] : std::to_array<Case>({
             {{10, 10}, false},  // on the edge is inside
             {{20, 15}, false},
             {{9.9f, 15}, true},
             {{15, 20.1f}, true},
             {{std::numeric_limits<float>::quiet_NaN(), 15}, true},
         })) {
        UiContext ctx;
        frame(ctx, button(UiButton::primary, true, at));
        EXPECT_EQ(ui_pressed_outside(ctx, r), outside) << at.x << "," << at.y;
    }
    UiContext ctx;
    frame(ctx, moved({50, 50}));
    EXPECT_FALSE(ui_pressed_outside(ctx, r));  // no press this frame
    frame(ctx, button(UiButton::primary, true, {50, 50}));
    // With no second rectangle only the first one counts. Below, the press at 50,50 lies within
    // the second, and being inside either is enough to make the answer false.
    EXPECT_TRUE(ui_pressed_outside_both(ctx, r, std::nullopt));
    EXPECT_FALSE(ui_pressed_outside_both(ctx, r, UiRect{40, 40, 60, 60}));
}

TEST(UiInput, DragCancel) {
    // One context runs through all the steps, since the answer depends on the button state carried
    // over from earlier frames as well as on the current events.
    UiContext ctx;
    frame(ctx, button(UiButton::primary, true, {1, 1}));
    EXPECT_FALSE(ui_drag_should_cancel(ctx, 1));  // held
    frame(ctx, key("Escape"));
    EXPECT_TRUE(ui_drag_should_cancel(ctx, 1));  // Escape ends it and is taken
    EXPECT_FALSE(ui_escape_pressed(ctx));
    frame(ctx, button(UiButton::primary, false, {1, 1}));
    EXPECT_FALSE(ui_drag_should_cancel(ctx, 1));  // the drop happens in this frame
    // An empty frame after the release: the button is up and no release is in the list. A drag
    // still running at this point would otherwise wait for a drop that never comes.
    frame(ctx);
    EXPECT_TRUE(ui_drag_should_cancel(ctx, 1));  // up without a release reaching the window
}

TEST(UiInput, ClipboardEventsFromCommandKeys) {
    UiContext ctx;
    // Ctrl with C or X puts a clipboard event in the list beside the key press, so one press can
    // be seen by two kinds of query.
    frame(ctx, key("C", mods(true)), key("X", mods(true)));
    EXPECT_TRUE(ui_copy_requested(ctx));
    EXPECT_TRUE(ui_cut_requested(ctx));
    EXPECT_FALSE(ui_paste_requested(ctx));
    // Only the event of the given kind is removed.
    EXPECT_TRUE(ui_consume_clipboard_event(ctx, UiEventKind::copy, 1));
    EXPECT_FALSE(ui_copy_requested(ctx));
    EXPECT_TRUE(ui_key_pressed(ctx, "C"));  // the key press itself stays
    frame(ctx, key("C"), key("V", mods(true, true)));
    EXPECT_FALSE(ui_copy_requested(ctx));  // plain C, and Ctrl+Shift+V, ask for nothing
    EXPECT_FALSE(ui_paste_requested(ctx));
    frame(ctx, key("V", mods(true)));
    EXPECT_EQ(ui_paste_requested(ctx), "");
}

TEST(UiInput, WindowState) {
    UiContext ctx;
    frame(ctx);
    EXPECT_FALSE(ui_window_maximized(ctx));
    EXPECT_FALSE(ui_window_fullscreen(ctx));
    EXPECT_FALSE(ui_window_maximized_or_fullscreen(ctx));
    ui_window_state_set(ctx, 1, false, true, true, {}, 1);
    ui_push_close_request(ctx, 1);
    EXPECT_FALSE(ui_window_close_requested(ctx));  // arrives with the next frame
    ui_frame_begin(ctx, 1, 2.5, false);
    EXPECT_TRUE(ui_window_maximized_or_fullscreen(ctx));
    EXPECT_TRUE(ui_window_focused(ctx));
    EXPECT_TRUE(ui_window_close_requested(ctx));
    EXPECT_EQ(ui_input_time(ctx), 2.5);
    // The close request lives for one frame, so a caller that does not look during that frame
    // misses it.
    ui_frame_begin(ctx, 1, 3, false);
    EXPECT_FALSE(ui_window_close_requested(ctx));
    // Events of another window are not this window's input.
    ui_push_event(ctx, 2, key("Escape"));
    ui_frame_begin(ctx, 1, 3, false);
    EXPECT_FALSE(ui_escape_pressed(ctx));
}

TEST(UiInput, TypedScripts) {
    UiContext ctx;
    UiEvent t;
    t.kind = UiEventKind::text;
    t.text = "aか";
    UiEvent ime;
    ime.kind = UiEventKind::ime;
    ime.text = "한漢";
    frame(ctx, t, ime);
    // Flags are gathered from typed text and input method text alike and joined with OR. The Latin
    // letter a adds none, as the "abc" check shows.
    EXPECT_EQ(ui_typed_scripts(ctx), kScriptKana | kScriptHangul | kScriptHan);
    EXPECT_EQ(ui_text_scripts("abc"), 0u);
    // This character and the one in the next check are neighbours, U+FF66 and U+FF65, and pin the
    // border between the two classes; moving a range limit by one breaks one of the checks.
    EXPECT_EQ(ui_text_scripts("\xEF\xBD\xA6"), kScriptKana);  // half-width kana U+FF66
    EXPECT_EQ(ui_text_scripts("\xEF\xBD\xA5"), kScriptHan);   // U+FF65 is a full-width form
}

}  // namespace
}  // namespace zelto
