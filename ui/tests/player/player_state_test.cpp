/*
 * Drives the player's state machine on a small document, with times in seconds passed in by hand.
 * The fixture owns the editor's document; a sync hands the player a shared handle, from which it
 * makes a working document that actions may change and a live document it plays. Interactions are
 * run directly by layer and index, so neither hit testing nor a real clock takes part. Results are
 * read from the state itself: frame, history, overlays, scroll offsets and the generation counter,
 * which tells when something drawn may have changed. An interaction has to be in the document
 * before the sync that should make it playable.
 */
#include "zelto/ui/player/present.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "player_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/player/transitions.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::shell {
namespace {

// The state stores a transition's type as a plain byte, so the enumerators are cast once here for
// the comparisons below.
constexpr auto kMoveIn = static_cast<std::uint8_t>(PresentTransition::moveIn);
constexpr auto kMoveOut = static_cast<std::uint8_t>(PresentTransition::moveOut);

// Member order matters: the PlayerDoc base is built first, then the frames, then the button inside
// home, and last the state, which needs home's id. The state starts without a document, so each
// test can finish its edits before it calls start().
struct Player : ::testing::Test, test::PlayerDoc {
    NodeId home = frame("Home", 0, 0), next = frame("Next", 500, 0), menu = frame("Menu", 1000, 0, 200, 100);
    NodeId button = add(home, "Button", 10, 10, 80, 30);
    PresentState s = present_new(home, engine_build_services());

    void start(double now = 0) { present_sync_document(s, shared(), now); }
    bool click(NodeId layer, std::size_t index, double now) {
        // The rectangle stands for the trigger's place on screen. Its size plays no part in these
        // clicks, but its presence does: a hover run without one leaves no restore point.
        return present_run_interaction(s, layer, index, PresentRect{0, 0, 10, 10}, now);
    }
};

TEST_F(Player, NewStateAndFirstSync) {
    EXPECT_EQ(s.current_frame, home);
    EXPECT_EQ(s.start_frame, home);
    EXPECT_EQ(s.entered_at, -1.0);
    EXPECT_EQ(s.zoom, 1.0);
    EXPECT_TRUE(s.device_frame && s.hotspot_hints);
    EXPECT_FALSE(s.comments_shown || s.inspect);
    EXPECT_EQ(s.generation, 0u);
    EXPECT_FALSE(present_display_document(s));
    EXPECT_FALSE(click(button, 0, 0));  // nothing to play yet
    start(2.5);
    EXPECT_EQ(s.entered_at, 2.5);
    ASSERT_TRUE(s.live_document);
    const std::uint64_t g = s.generation;
    // Passing back the handle the state already holds must be a cheap no-op, or an idle player
    // would rebuild its copies on each sync.
    present_sync_document(s, s.shared_source, 3);  // the same handle changes nothing
    EXPECT_EQ(s.generation, g);
}

// A refresh after an edit makes the live document a whole making makes, whatever the edit touched:
// a plain layer's edit keeps what the making did to the others; instances, mains, fixed layers and
// controller keys make it anew.
TEST_F(Player, ARefreshAfterAnEditMakesWhatAWholeRefreshMakes) {
    const NodeId main = add(page, "Main", 0, 600, 100, 50, ComponentKind{});
    on(main, TriggerOnClick{}, {ActionNavigate{next, false}});
    const NodeId inst = add(home, "Inst", 20, 100, 100, 50, InstanceKind{main, {}});
    const NodeId bar = add(home, "Bar", 0, 250, 400, 50);
    node(bar).scroll_position = ScrollPosition::fixed;
    const NodeId after = add(home, "After", 0, 0, 10, 10);  // the fixed bar goes after it
    start();
    // Edits go straight into the player's working document, not the fixture's, so that
    // present_refresh alone has to carry them into the live one.
    const auto mut = [&](NodeId id) -> Node& { return **doc_node_mut(*s.working_document, id); };
    Interaction pad;
    pad.trigger = TriggerKeyPress{"Gamepad A"};
    pad.actions.push_back(ActionBack{});
    const struct Case {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        {"a plain layer renamed", [&] { mut(button).name = "Go"; }},
        {"a plain layer hidden", [&] { mut(button).visible = false; }},
        {"a controller key added", [&] { mut(button).interactions_mut().push_back(pad); }},
        {"a plain layer moved", [&] { mut(after).transform = Affine::translate(5, 5); }},
        {"the controller key removed", [&] { mut(button).interactions_mut().clear(); }},
        {"a layer fixed", [&] { mut(button).scroll_position = ScrollPosition::fixed; }},
        {"a fixed layer let scroll", [&] { mut(bar).scroll_position = ScrollPosition::scrolls; }},
        {"the main's interactions", [&] { mut(main).interactions_mut().push_back(pad); }},
        {"the instance renamed", [&] { mut(inst).name = "Copy"; }},
        {"a layer removed", [&] { ASSERT_TRUE(doc_remove_node(*s.working_document, after)); }},
    };
    // The cases build on each other and their order counts: the controller key is added before it
    // is removed, and the bar is fixed from the start before it is let scroll. Each refresh
    // therefore starts from a live document that earlier partial refreshes have already shaped.
    for (const Case& c : cases) {
        c.edit();
        const std::uint64_t g = s.generation;
        present_refresh(s);
        EXPECT_GT(s.generation, g) << c.what;
        // A fresh state has no earlier live document to reuse, so its refresh builds everything
        // from the same working document. An empty difference shows that the shortcut taken by the
        // long-lived state gave the same nodes.
        PresentState whole = present_new(home, engine_build_services());
        whole.working_document = s.working_document;
        present_refresh(whole);
        EXPECT_EQ(doc_diff_node_ids(*s.live_document, whole.live_document->nodes, 1000), std::vector<NodeId>{})
            << c.what;
        // The flag is derived from the document too, so it must follow both the adding and the
        // removing of a controller key instead of keeping its old value.
        EXPECT_EQ(s.uses_gamepad, whole.uses_gamepad) << c.what;
    }
}

TEST_F(Player, PlayingNeverChangesTheEditorsDocument) {
    on(button, TriggerOnClick{}, {ActionNavigate{next, false}}, TransitionMoveIn{Direction::left}, 300);
    const std::size_t back = on(add(next, "Back", 0, 0, 10, 10), TriggerOnClick{}, {ActionBack{}});
    const std::size_t open = on(button, TriggerOnClick{}, {overlay_to(menu)});
    const auto editor = shared();
    // A copy by value, taken before the player sees the handle, gives the comparison at the end a
    // baseline that playing cannot reach.
    const Document before = *editor;
    present_sync_document(s, editor, 0);
    const NodeId back_layer = doc_node(*s.live_document, next)->children.front();
    // Each round ends where it began, on home with no overlay open, so the same clicks work again.
    // The round * 10.0 offset keeps time moving forward: 1 to 4, 11 to 14, 21 to 24.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(click(button, 0, round * 10.0 + 1));
        EXPECT_TRUE(click(back_layer, back, round * 10.0 + 2));
        EXPECT_TRUE(click(button, open, round * 10.0 + 3));
        present_close_top_overlay(s, round * 10.0 + 4);
    }
    EXPECT_EQ(s.shared_source, editor);
    EXPECT_EQ(doc_diff_node_ids(*editor, before.nodes, 100), std::vector<NodeId>{});
    // Node differences would not reveal an id handed out and dropped again, so the id counter is
    // compared as well.
    EXPECT_EQ(editor->next_id, before.next_id);
}

TEST_F(Player, NavigateAndBackReverseTheTransition) {
    on(button, TriggerOnClick{}, {ActionNavigate{next, false}}, TransitionMoveIn{Direction::left}, 300);
    const NodeId back_layer = add(next, "Back", 0, 0, 10, 10);
    // The back interaction gets a transition and a duration unlike the navigate's, so that the
    // checks below can tell which of the two was used.
    on(back_layer, TriggerOnClick{}, {ActionBack{}}, TransitionDissolve{}, 900);
    start();
    ASSERT_TRUE(click(button, 0, 1));
    EXPECT_EQ(s.current_frame, next);
    ASSERT_EQ(s.history.size(), 1u);
    EXPECT_EQ(s.history[0].frame, home);
    ASSERT_TRUE(s.outgoing);
    EXPECT_EQ(s.outgoing->frame_left, home);
    EXPECT_EQ(s.entered_at, 1);
    ASSERT_TRUE(click(back_layer, 0, 2));
    EXPECT_EQ(s.current_frame, home);
    EXPECT_TRUE(s.history.empty());
    // The navigate's own transition, reversed, with its duration; not the back interaction's.
    ASSERT_TRUE(s.outgoing);
    EXPECT_EQ(s.outgoing->type, kMoveOut);
    EXPECT_EQ(s.outgoing->direction, 1);
    EXPECT_DOUBLE_EQ(s.outgoing->duration, 0.3);
    EXPECT_FALSE(click(back_layer, 0, 3));  // the way back is empty now
}

TEST_F(Player, NavigateToTheShownFrame) {
    on(button, TriggerOnClick{}, {ActionNavigate{home, false}});
    const std::size_t open = on(button, TriggerOnClick{}, {overlay_to(menu)});
    start();
    // Home is already shown and nothing lies over it, so the click has no effect and must not
    // leave a history entry that would make a later back appear to do nothing.
    EXPECT_FALSE(click(button, 0, 1));
    EXPECT_TRUE(s.history.empty());
    ASSERT_TRUE(click(button, open, 2));
    EXPECT_TRUE(click(button, 0, 3));  // with an overlay open it closes it and pushes history
    EXPECT_TRUE(s.overlays.empty());
    EXPECT_EQ(s.history.size(), 1u);
}

TEST_F(Player, OverlaysOpenSwapCloseAndBack) {
    const std::size_t open = on(button, TriggerOnClick{}, {overlay_to(menu, OverlayPosition::topLeft, false)},
                                TransitionDissolve{}, 1000);
    const std::size_t swap = on(button, TriggerOnClick{}, {ActionSwapOverlay{next}});
    const std::size_t back = on(button, TriggerOnClick{}, {ActionBack{}});
    const std::size_t close = on(button, TriggerOnClick{}, {ActionCloseOverlay{}});
    start();
    EXPECT_FALSE(click(button, close, 0.5));
    // Swap with nothing open opens the destination centred, closing on outside clicks, without background.
    ASSERT_TRUE(click(button, swap, 1));
    ASSERT_EQ(s.overlays.size(), 1u);
    EXPECT_EQ(s.overlays[0].frame, next);
    EXPECT_EQ(s.overlays[0].position, static_cast<std::uint8_t>(OverlayPosition::center));
    EXPECT_TRUE(s.overlays[0].close_on_outside);
    EXPECT_FALSE(s.overlays[0].background);
    ASSERT_TRUE(click(button, open, 10));
    ASSERT_EQ(s.overlays.size(), 2u);
    // Closed half-way through its opening: the closing animation starts half-way.
    ASSERT_TRUE(click(button, close, 10.5));
    ASSERT_EQ(s.closing_overlays.size(), 1u);
    // The overlay opened at 10 over 1 second and is half open at 10.5. Its closing is dated back
    // by the missing half, 10.5 - 0.5 = 10.0, so the animation carries on from the visible state
    // without a jump.
    EXPECT_DOUBLE_EQ(s.closing_overlays[0].close_start, 10.0);
    // Back with an overlay open closes only the top one and leaves history alone.
    ASSERT_TRUE(click(button, back, 11));
    EXPECT_TRUE(s.overlays.empty());
    EXPECT_TRUE(s.history.empty());
    // With no overlay left and an empty history, back has nothing to undo and reports that it did
    // not run.
    EXPECT_FALSE(click(button, back, 12));
}

TEST_F(Player, RestartUndoesButLetsClosingOverlaysFinish) {
    const std::size_t open = on(button, TriggerOnClick{}, {overlay_to(menu)}, TransitionDissolve{}, 1000);
    on(button, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    ASSERT_TRUE(click(button, open, 1));
    // The opening takes 1 second from 1, so at 3 the overlay is fully open and moves to the
    // closing list, which the restart must leave alone.
    present_close_top_overlay(s, 3);
    ASSERT_TRUE(click(button, 1, 4));
    ASSERT_EQ(s.current_frame, next);
    present_restart(s, home, 5);
    EXPECT_EQ(s.current_frame, home);
    EXPECT_TRUE(s.history.empty() && s.overlays.empty());
    EXPECT_EQ(s.closing_overlays.size(), 1u);
    EXPECT_FALSE(s.outgoing);
    EXPECT_EQ(s.entered_at, 5);
}

TEST_F(Player, EditorChangesKeepRestartOrLeaveThePlayer) {
    on(button, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    ASSERT_TRUE(click(button, 0, 1));
    // An edit elsewhere keeps the player where it is, with the edit visible.
    node(menu).name = "Renamed";
    present_sync_document(s, shared(), 2);
    EXPECT_EQ(s.current_frame, next);
    EXPECT_EQ(doc_node(*s.live_document, menu)->name, "Renamed");
    EXPECT_EQ(s.history.size(), 1u);
    // Deleting the shown frame restarts at the start frame.
    ASSERT_TRUE(doc_remove_node(doc, next));
    present_sync_document(s, shared(), 3);
    EXPECT_EQ(s.current_frame, home);
    EXPECT_TRUE(s.history.empty());
    EXPECT_EQ(s.entered_at, 3);
    // With the start frame gone as well, the player stays as it was.
    ASSERT_TRUE(click(button, 0, 4) == false);
    ASSERT_TRUE(doc_remove_node(doc, home));
    const std::uint64_t g = s.generation;
    present_sync_document(s, shared(), 5);
    EXPECT_EQ(s.current_frame, home);
    EXPECT_EQ(s.entered_at, 3);
    EXPECT_GT(s.generation, g);  // the new copies were taken
}

TEST_F(Player, DelaysAreQueuedOnceAndCut) {
    const std::size_t enter = on(button, TriggerMouseEnter{}, {ActionNavigate{next, false}}, TransitionInstant{}, 0,
                                 1000000);
    start();
    EXPECT_FALSE(present_fire_interaction(s, button, enter, std::nullopt, 1, home));
    // The false result means that nothing ran now, not that the trigger was refused. The second
    // call finds the same interaction waiting and neither adds an entry nor moves the first one's
    // time.
    EXPECT_FALSE(present_fire_interaction(s, button, enter, std::nullopt, 2, home));
    ASSERT_EQ(s.pending_triggers.size(), 1u);
    // The delay of 1000000 ms is cut to 600 seconds, counted from the first firing: 1 + 600 = 601.
    EXPECT_DOUBLE_EQ(s.pending_triggers[0].fire_time, 601);
    EXPECT_EQ(s.pending_triggers[0].root, home);
    // Other triggers run at once whatever their delay says.
    const std::size_t click_now = on(button, TriggerOnClick{}, {ActionNavigate{next, false}}, TransitionInstant{}, 0, 5000);
    // The click interaction was added after start(), so the player's copies need another sync
    // before its index means anything to them.
    present_sync_document(s, shared(), 3);
    EXPECT_TRUE(present_fire_interaction(s, button, click_now, std::nullopt, 3, home));
    EXPECT_EQ(s.current_frame, next);
}

TEST_F(Player, SpringDurationsAndUrls) {
    Interaction i;
    // Springs take their duration from their own parameters and ignore this value. The ease-out
    // case does use it: 5000 ms gives 5.0 seconds.
    i.duration_ms = 5000;
    const struct {
        Easing easing;
        double want;
    } cases[] = {{EasingGentle{}, 0.92}, {EasingQuick{}, 0.69}, {EasingBouncy{}, 0.92},
                 {EasingCustomSpring{0, 100, 15}, 0.92}, {EasingEaseOut{}, 5.0}};
    for (const auto& c : cases) {
        i.easing = c.easing;
        EXPECT_NEAR(present_interaction_duration(i), c.want, 1e-9);
    }
    i.easing = EasingSlow{};
    EXPECT_NEAR(present_interaction_duration(i), 1.664, 1e-3);

    const std::size_t blank = on(button, TriggerOnClick{}, {ActionOpenUrl{"  \t "}});
    const std::size_t url = on(button, TriggerOnClick{}, {ActionOpenUrl{" https://example.com/a "}});
    start();
    // A blank address still counts as an action that ran, so the click returns true although
    // nothing is queued to open.
    EXPECT_TRUE(click(button, blank, 1));
    EXPECT_TRUE(s.urls_to_open.empty());
    EXPECT_TRUE(click(button, url, 2));
    // Blankness is tested without altering the text: the queued address keeps its surrounding
    // spaces, and whoever opens it gets them too.
    EXPECT_EQ(s.urls_to_open, std::vector<std::string>{" https://example.com/a "});
}

TEST_F(Player, ConditionalsNestSixteenDeep) {
    const auto nested = [&](int levels) {
        Action a = ActionNavigate{next, false};
        // Each pass wraps the action in one more conditional. Its block has no condition, so it is
        // taken unconditionally and only the depth decides whether the navigate is reached.
        for (int i = 0; i < levels; ++i) a = ActionConditional{{ConditionalBlock{std::nullopt, {a}}}};
        return a;
    };
    const std::size_t deep16 = on(button, TriggerOnClick{}, {nested(16)});
    const std::size_t deep17 = on(button, TriggerOnClick{}, {nested(17)});
    const std::size_t none = on(button, TriggerOnClick{}, {ActionConditional{}});
    start();
    // The failing cases come first because the 16-level one leaves home, after which the check
    // that the frame has not changed would mean nothing.
    EXPECT_FALSE(click(button, deep17, 1));
    EXPECT_EQ(s.current_frame, home);
    EXPECT_FALSE(click(button, none, 1));
    EXPECT_TRUE(click(button, deep16, 2));
    EXPECT_EQ(s.current_frame, next);
}

TEST_F(Player, HoverRestorePointHoldsTheScreenBefore) {
    const std::size_t hover = on(button, TriggerOnHover{}, {ActionNavigate{next, false}}, TransitionMoveIn{}, 200);
    const std::size_t press = on(button, TriggerOnPress{}, {overlay_to(menu)});
    start();
    ASSERT_TRUE(click(button, hover, 1));
    ASSERT_TRUE(s.restore_point);
    // The point is taken before the navigate runs, so it names home even though the player already
    // shows next.
    EXPECT_EQ(s.restore_point->current_frame, home);
    EXPECT_EQ(s.restore_point->kind, 0);
    EXPECT_EQ(s.restore_point->type, kMoveIn);
    // A press that runs while the hover's point exists makes no second one.
    ASSERT_TRUE(click(button, press, 2));
    ASSERT_TRUE(s.restore_point);
    // The kind recorded by the hover is still there. Replacing the point would lose the way back
    // to home, since a new one would start from next.
    EXPECT_EQ(s.restore_point->kind, 0);
    EXPECT_EQ(s.restore_point->overlays.size(), 0u);
    // Without a trigger rectangle nothing could tell when the hover ends: no restore point.
    present_restart(s, home, 3);
    EXPECT_FALSE(s.restore_point);
    ASSERT_TRUE(present_run_interaction(s, button, hover, std::nullopt, 4));
    EXPECT_FALSE(s.restore_point);
}

TEST_F(Player, ScrollTargetsAndRanges) {
    const NodeId list = add(home, "List", 0, 0, 100, 100, FrameKind{});
    node(list).overflow = Overflow::vertical;
    add(list, "Tall", 0, 0, 100, 400);
    start();
    const ScrollTarget t{ScrollTargetKind::frame, list};
    // The content is 400 high in a frame of 100, which leaves 300 to scroll. Nothing can scroll
    // sideways.
    EXPECT_EQ(present_scroll_range(s, *s.live_document, t), (Vec2{0, 300}));
    const std::uint64_t g = s.generation;
    // NaN is treated as 0, which is already the offset, so the generation stays at g. That is why
    // the move to 120 below gives exactly g + 1.
    present_set_scroll(s, t, 0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(present_scroll_offset(s, t), (Vec2{0, 0}));
    present_set_scroll(s, t, 0, 120);
    EXPECT_EQ(present_scroll_offset(s, t), (Vec2{0, 120}));
    EXPECT_EQ(s.generation, g + 1);
    present_set_scroll(s, t, 0, 120);
    EXPECT_EQ(s.generation, g + 1);
    // The window's offset changes nothing drawn.
    s.window_scroll_range = {80, 40};
    // With no offset stored yet, the window starts centred across and at the top: half of 80 is
    // 40, and y is 0 despite a range of 40.
    EXPECT_EQ(present_scroll_offset(s, {ScrollTargetKind::window, 0}), (Vec2{40, 0}));
    present_set_scroll(s, {ScrollTargetKind::window, 0}, 3, 4);
    EXPECT_EQ(s.generation, g + 1);
    // The display document moves the list's children by the offset, once per generation.
    const auto d = present_display_document(s);
    ASSERT_TRUE(d);
    // Element 5 of the matrix is the vertical translation. The tall child sits at 0, and scrolling
    // down by 120 draws it at 0 - 120 = -120.
    EXPECT_EQ(doc_node(*d, doc_node(*d, list)->children.front())->transform.m[5], -120);
}

TEST_F(Player, ScrollToBringsNestedFramesAlong) {
    const NodeId outer = add(home, "Outer", 0, 0, 400, 300, FrameKind{});
    node(outer).overflow = Overflow::vertical;
    const NodeId inner = add(outer, "Inner", 0, 500, 400, 200, FrameKind{});
    node(inner).overflow = Overflow::vertical;
    // The fillers make room to scroll: 1200 - 300 = 900 for the outer frame and 900 - 200 = 700
    // for the inner. Without them the targets of 500 and 580 would be out of range and get
    // clamped.
    add(outer, "Filler", 0, 0, 400, 1200);
    const NodeId item = add(inner, "Item", 0, 600, 50, 50);
    add(inner, "InnerFiller", 0, 0, 400, 900);
    const std::size_t go = on(button, TriggerOnClick{}, {ActionScrollTo{item, {0, 20}}});
    start();
    ASSERT_TRUE(click(button, go, 1));
    // The item lies at 600 and the action asks for 20 of space above it, so the inner frame
    // scrolls to 600 - 20 = 580.
    EXPECT_EQ(present_scroll_offset(s, {ScrollTargetKind::frame, inner}), (Vec2{0, 580}));
    // Scrolling the inner frame alone would leave it below the visible part of the outer one. The
    // outer frame goes to 500, where the inner begins.
    EXPECT_EQ(present_scroll_offset(s, {ScrollTargetKind::frame, outer}), (Vec2{0, 500}));
}

TEST_F(Player, PreserveScrollCarriesTheOffsetClamped) {
    node(home).overflow = Overflow::vertical;
    add(home, "Long", 0, 0, 400, 2000);
    node(next).overflow = Overflow::vertical;
    add(next, "Short", 0, 0, 400, 500);
    const std::size_t keep = on(button, TriggerOnClick{}, {ActionNavigate{next, true}});
    start();
    present_set_scroll(s, {ScrollTargetKind::frame, home}, 0, 900);
    ASSERT_TRUE(click(button, keep, 1));
    // The offset of 900 carried over from home exceeds what next allows. Its content is 500 high
    // in a frame of 300, so the offset stops at 200.
    EXPECT_EQ(present_scroll_offset(s, {ScrollTargetKind::frame, next}), (Vec2{0, 200}));
}

TEST_F(Player, ContentRangeOfAnAutoLayoutFrame) {
    const NodeId row = add(home, "Row", 0, 0, 200, 50, FrameKind{});
    node(row).overflow = Overflow::horizontal;
    AutoLayout layout;
    // Four different paddings show which side is used. The child is placed at x 17 and y 7, the
    // left and top values.
    layout.padding = {7, 11, 13, 17};
    node(row).set_layout(layout);
    add(row, "A", 17, 7, 300, 20);
    start();
    // The right padding counts as content: 17 + 300 + 11 = 328, less the frame's 200, leaves 128.
    EXPECT_EQ(present_content_scroll_range(*s.live_document, row, std::nullopt), (Vec2{128, 0}));
    node(row).overflow = Overflow::none;
    // This asks the fixture's document, since the change to overflow was made there and has not
    // been synced. A frame that does not scroll has no range, however wide its content.
    EXPECT_EQ(present_content_scroll_range(doc, row, std::nullopt), (Vec2{0, 0}));
    EXPECT_EQ(present_page_settings(doc, 987654).device, "None");
}


TEST_F(Player, VariablesLiveOnThePlayersCopiesOnly) {
    Variables vars;
    vars.collections.push_back(Collection{"c1", "Theme", {{"m1", "Light"}}, std::nullopt});
    Variable count;
    count.id = "v1";
    count.name = "count";
    count.collection = "c1";
    count.resolvedType = VariableType::number;
    count.values = {{"m1", 2.0}};
    vars.variables = {count};
    doc.variables = std::move(vars);
    const std::size_t set = on(button, TriggerOnClick{}, {ActionSetVariable{"count", DocValue(Json(7)), std::nullopt}});
    const std::size_t bad = on(button, TriggerOnClick{}, {ActionSetVariable{"missing", DocValue(Json(7)), std::nullopt}});
    const auto editor = shared();
    present_sync_document(s, editor, 0);
    // The lookups use at(), so a missing variable or mode throws and fails the test instead of
    // passing for some default value.
    const auto value = [](const Document& d) { return d.variables->variables.at(0).values.at("m1"); };
    EXPECT_FALSE(click(button, bad, 1));
    ASSERT_TRUE(click(button, set, 1));
    // The action names the variable by its name, not its id, and the JSON integer 7 is stored as
    // the number 7.0. The live document must follow in the same step, as it is the one being
    // played.
    EXPECT_EQ(value(*s.working_document), VariableValue{7.0});
    EXPECT_EQ(value(*s.live_document), VariableValue{7.0});
    EXPECT_EQ(value(*editor), VariableValue{2.0});
    // A restart goes back to the copy taken from the editor; so does any editor change.
    present_restart(s, home, 2);
    EXPECT_EQ(value(*s.live_document), VariableValue{2.0});
    ASSERT_TRUE(click(button, set, 3));
    present_sync_document(s, shared(), 4);
    EXPECT_EQ(value(*s.live_document), VariableValue{2.0});
    // Without a working document nothing that changes it runs.
    s.working_document.reset();
    EXPECT_FALSE(click(button, set, 5));
}

}  // namespace
}  // namespace zelto::shell
