/*
 * Drives the player's input handling frame by frame on a clock the tests own. The Input fixture
 * holds a document and a PresentState; start() hands the state a snapshot, and helpers such as
 * move, press and release each run one InputFrame through present_input_frame with a simple
 * layout. Tests then read the state: the frame shown, overlays, scroll offsets, pending triggers,
 * URLs to open. Edits made to doc after start() reach the state through another
 * present_sync_document. A gesture spans several calls, so the order of move, press, drag_to and
 * release matters.
 */
#include "zelto/ui/player/input.hpp"

#include <gtest/gtest.h>

#include "player_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/player/transitions.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::shell {
namespace {

// The current frame drawn at scale 1 with its top-left at the screen's origin.
struct Input : ::testing::Test, test::PlayerDoc {
    // PlayerDoc is a base class and so is built before these members, which call its frame() and
    // add(); s comes after home because it starts there. The frames are 400 by 300 and lie apart
    // on the page, and card covers 100 to 200 on both axes of home.
    NodeId home = frame("Home", 0, 0), next = frame("Next", 500, 0), other = frame("Other", 1000, 0);
    NodeId card = add(home, "Card", 100, 100, 100, 100);
    PresentState s = present_new(home, engine_build_services());
    double now = 0;

    // Plays the part of the view and reads the snapshot in s, so start() must have run. The active
    // screen is mapped with its own top-left at the origin, so a point means the same place in
    // whichever frame is shown: (150, 150) on next is page (650, 150). An open overlay is laid out
    // at the origin too, whatever its position setting says.
    PresentInputLayout layout() const {
        PresentInputLayout l;
        const Node* f = doc_node(*s.live_document, present_active_screen(s));
        const Rect box = *doc_node_world_bounds(*s.live_document, f->id);
        l.active = {box.x0, box.y0, 1, 0, 0};
        l.active_rect = {0, 0, static_cast<float>(box.width()), static_cast<float>(box.height())};
        const Rect frame_box = *doc_node_world_bounds(*s.live_document, s.current_frame);
        l.frame = {frame_box.x0, frame_box.y0, 1, 0, 0};
        l.device_screen = {0, 0, 400, 300};
        if (!s.overlays.empty()) l.top_overlay = l.active_rect;
        return l;
    }
    void start() { present_sync_document(s, shared(), now); }
    InputResult frame_with(InputFrame in) {
        // The clock moves on before the call, so afterwards now is the very time that frame saw.
        // Checks on flash_until and on a transition's start rely on this.
        now += 1.0 / 60;
        return present_input_frame(s, in, layout(), now, 1.0 / 60);
    }
    static InputFrame at(float x, float y) {
        InputFrame f;
        f.pointer = std::pair{x, y};
        return f;
    }
    static InputFrame wheel_at(float x, float y, float dy) {
        InputFrame f = at(x, y);
        f.wheel = {0, dy};
        return f;
    }
    static InputFrame keys(std::vector<PresentKeyPress> list) {
        InputFrame f;
        f.keys = std::move(list);
        return f;
    }
    InputResult move(float x, float y) { return frame_with(at(x, y)); }
    InputResult press(float x, float y) {
        InputFrame f = at(x, y);
        // pressed marks the frame in which the button goes down, and down that it is held. drag_to
        // sends down alone and release sends released without it, so each stage of a gesture is a
        // frame of its own.
        f.pressed = f.down = true;
        return frame_with(f);
    }
    InputResult drag_to(float x, float y) {
        InputFrame f = at(x, y);
        f.down = true;
        return frame_with(f);
    }
    InputResult release(float x, float y) {
        InputFrame f = at(x, y);
        f.released = true;
        return frame_with(f);
    }
    // The pointer arrives a frame before the press, so enter and hover triggers at that point get
    // their turn first.
    void click_at(float x, float y) {
        move(x, y);
        press(x, y);
        release(x, y);
    }
};

// The limit is inclusive: a pointer 6 px from the press still clicks, while the next test loses
// the click at 7.
TEST_F(Input, ClickNavigatesAndSixPixelsIsStillAClick) {
    on(card, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    move(150, 150);
    press(150, 150);
    drag_to(156, 150);  // exactly 6 px
    EXPECT_TRUE(release(156, 150).ended);
    EXPECT_EQ(s.current_frame, next);
    ASSERT_EQ(s.history.size(), 1u);
}

// Both interactions sit on card and lead to different frames, so current_frame tells which one
// ran. The release comes 7 px from the press, which drops the click, while mouseUp has no such
// limit.
TEST_F(Input, DragPastSixPixelsIsNoClickButMouseUpFires) {
    on(card, TriggerOnClick{}, {ActionNavigate{next, false}});
    on(card, TriggerMouseUp{}, {ActionNavigate{other, false}});
    const NodeId plain = add(home, "Plain", 300, 0, 50, 50);
    on(plain, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    move(150, 150);
    press(150, 150);
    drag_to(157, 150);
    EXPECT_TRUE(release(157, 150).ended);
    EXPECT_EQ(s.current_frame, other);  // mouseUp, not the click
    // Only the drag is gone: a click with no movement on a layer without mouseUp navigates.
    present_restart(s, home, now);
    // The pointer goes from 310 to 330 and stays inside Plain, which spans 300 to 350. It is the
    // 20 px of travel, not a release elsewhere, that keeps the click from running.
    move(310, 10);
    press(310, 10);
    drag_to(330, 10);
    release(330, 10);
    EXPECT_EQ(s.current_frame, home);
}

TEST_F(Input, TopLayerTakesTheClickAndDoingNothingFlashes) {
    // Added after card with the same rectangle, so it lies on top. It takes the click even though
    // its action changes nothing, and because nothing happened the hotspots are shown for half a
    // second.
    const NodeId over = add(home, "Over", 100, 100, 100, 100);
    on(card, TriggerOnClick{}, {ActionNavigate{next, false}});
    on(over, TriggerOnClick{}, {ActionNavigate{home, false}});  // to the frame shown: nothing
    start();
    move(150, 150);
    press(150, 150);
    EXPECT_FALSE(release(150, 150).ended);
    EXPECT_EQ(s.current_frame, home);  // the layer below gets nothing
    EXPECT_DOUBLE_EQ(s.flash_until, now + 0.5);
    s.hotspot_hints = false;
    s.flash_until = 0;
    // With the hints switched off, a click that meets no hotspot leaves flash_until at the 0 set
    // above.
    click_at(10, 250);
    EXPECT_EQ(s.flash_until, 0);
}

TEST_F(Input, ParentsOnClickRunsPastALayerWithoutOne) {
    const NodeId group = add(home, "Group", 0, 0, 300, 300, FrameKind{});
    const NodeId child = add(group, "Child", 10, 10, 50, 50);
    // The child gets a trigger of another kind, so that it has interactions but none for a click;
    // the search then goes on to its parent.
    on(child, TriggerMouseEnter{}, {ActionSetVariableMode{"none", "none"}});
    on(group, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    click_at(20, 20);
    EXPECT_EQ(s.current_frame, next);
}

TEST_F(Input, OverlayPressesOutside) {
    const std::size_t open_closing = on(card, TriggerOnClick{}, {overlay_to(other, OverlayPosition::center, true)});
    const NodeId inside = add(other, "Inside", 0, 0, 50, 50);
    on(inside, TriggerOnClick{}, {ActionCloseOverlay{}});
    start();
    // Run directly and not by a click, and twice, so that two overlays of the same frame are
    // stacked.
    ASSERT_TRUE(present_run_interaction(s, card, open_closing, std::nullopt, now));
    ASSERT_TRUE(present_run_interaction(s, card, open_closing, std::nullopt, now));
    ASSERT_EQ(s.overlays.size(), 2u);
    // Outside an overlay that closes on outside clicks: only the top one closes.
    move(900, 900);
    // (900, 900) is outside the 400 by 300 overlay. Closing happens on the press and not on the
    // release, and one press takes one overlay off the stack, although both have the flag.
    EXPECT_TRUE(press(900, 900).ended);
    EXPECT_EQ(s.overlays.size(), 1u);
    release(900, 900);
    // One that does not close is kept, and the press reaches nothing below.
    s.overlays.back().close_on_outside = false;
    on(card, TriggerOnPress{}, {ActionNavigate{next, false}});
    present_sync_document(s, shared(), now);
    // ended is true even though the overlay stays, because the press counts as used up.
    EXPECT_TRUE(press(900, 900).ended);
    EXPECT_EQ(s.overlays.size(), 1u);
    EXPECT_EQ(s.current_frame, home);
}

TEST_F(Input, HoverEnterLeaveAndRestore) {
    on(card, TriggerOnHover{}, {ActionNavigate{next, false}}, TransitionMoveIn{Direction::left}, 200);
    // Lies at the same place in next as card in home, with a hover of its own. If the first hover
    // did not hold, the pointer at rest would be passed straight on to other.
    const NodeId there = add(next, "There", 100, 100, 100, 100);
    on(there, TriggerOnHover{}, {ActionNavigate{other, false}});
    start();
    move(10, 10);
    EXPECT_TRUE(move(150, 150).ended);
    EXPECT_EQ(s.current_frame, next);
    // The hover stores the way back here, and it is cleared once the earlier screen has returned.
    ASSERT_TRUE(s.restore_point);
    // Still inside the trigger rectangle: the hover holds, and no other hover interaction is offered.
    EXPECT_FALSE(move(160, 160).ended);
    EXPECT_EQ(s.current_frame, next);
    // Leaving it (or the view) brings the screen before back, with the transition reversed.
    EXPECT_TRUE(frame_with(InputFrame()).ended);
    EXPECT_EQ(s.current_frame, home);
    EXPECT_FALSE(s.restore_point);
    ASSERT_TRUE(s.outgoing);
    // Coming back plays the move in to the left as a move out with direction 1, to the right, and
    // next is the frame that leaves.
    EXPECT_EQ(s.outgoing->type, static_cast<std::uint8_t>(PresentTransition::moveOut));
    EXPECT_EQ(s.outgoing->direction, 1);
    EXPECT_EQ(s.outgoing->frame_left, next);
}

TEST_F(Input, DelayedEnterIsDroppedWhenTheScreenChanges) {
    on(card, TriggerMouseEnter{}, {ActionNavigate{other, false}}, TransitionInstant{}, 0, 500);
    const NodeId side = add(home, "Side", 300, 0, 50, 50);
    on(side, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    move(150, 150);
    ASSERT_EQ(s.pending_triggers.size(), 1u);
    // The click takes three frames, 0.05 s in all, so the 500 ms delay is still running when the
    // screen changes. The second added afterwards is well past it: an entry still queued would
    // lead to other.
    click_at(310, 10);
    ASSERT_EQ(s.current_frame, next);
    now += 1;
    frame_with(InputFrame());
    EXPECT_EQ(s.current_frame, next);
    EXPECT_TRUE(s.pending_triggers.empty());
}

TEST_F(Input, AfterDelayOncePerFrameAndNotDuringATransition) {
    // Both timers are due together once the second has passed. They run in list order, one per
    // frame, so the second is put off and not lost.
    on(card, TriggerAfterDelay{100}, {ActionOpenUrl{"a"}});
    on(card, TriggerAfterDelay{100}, {ActionOpenUrl{"b"}});
    start();
    now += 1;
    frame_with(InputFrame());
    EXPECT_EQ(s.urls_to_open, std::vector<std::string>{"a"});
    frame_with(InputFrame());
    EXPECT_EQ(s.urls_to_open, (std::vector<std::string>{"a", "b"}));
    frame_with(InputFrame());
    EXPECT_EQ(s.urls_to_open.size(), 2u);  // each fires once on this screen

    // With a delay of 0 it is due as soon as next is shown, so the 2 s dissolve is what holds it
    // back.
    const NodeId timed = add(next, "Timed", 0, 0, 10, 10);
    on(timed, TriggerAfterDelay{0}, {ActionOpenUrl{"c"}});
    on(card, TriggerOnClick{}, {ActionNavigate{next, false}}, TransitionDissolve{}, 2000);
    // The new snapshot does not make the old timers fire again: the click's first frames still run
    // on home, and the list of URLs stays at two.
    present_sync_document(s, shared(), now);
    click_at(150, 150);
    ASSERT_EQ(s.current_frame, next);
    ASSERT_TRUE(s.outgoing);
    frame_with(InputFrame());
    EXPECT_EQ(s.urls_to_open.size(), 2u);
    s.outgoing.reset();  // the view ends the transition
    frame_with(InputFrame());
    EXPECT_EQ(s.urls_to_open.back(), "c");
}

TEST_F(Input, KeysMatchBothArrowSpellingsAndRepeatsNeverCount) {
    on(card, TriggerKeyPress{"ArrowRight"}, {ActionNavigate{next, false}});
    start();
    // The trigger is stored as "ArrowRight" and the key arrives as "Right", which still match in
    // the next call. The third field marks a repeat, so here nothing runs and the key goes on as
    // unmatched.
    InputResult r = frame_with(keys({{"Right", {}, true}}));
    EXPECT_EQ(s.current_frame, home);
    EXPECT_EQ(r.unmatched.size(), 1u);
    EXPECT_FALSE(r.consumed) << "a repeat is nobody's";
    r = frame_with(keys({{"N", {}, false}, {"Right", {}, false}, {"R", {}, false}}));
    EXPECT_EQ(s.current_frame, next);
    ASSERT_TRUE(r.consumed) << "the trigger takes its key out of the frame";
    EXPECT_EQ(r.consumed->key, "Right");
    ASSERT_EQ(r.unmatched.size(), 2u);  // N before the match and R after it go to the view
    EXPECT_EQ(r.unmatched[0].key, "N");
    EXPECT_EQ(r.unmatched[1].key, "R");
    // Controller buttons queued by the host match without modifiers.
    const NodeId pad = add(next, "Pad", 0, 0, 10, 10);
    on(pad, TriggerKeyPress{"Gamepad A"}, {ActionNavigate{other, false}});
    // uses_gamepad is brought up to date by the sync, from the triggers in the new snapshot. The
    // queued name is used up by the frame that handles it, so one push counts as one press.
    present_sync_document(s, shared(), now);
    EXPECT_TRUE(s.uses_gamepad);
    s.queued_key_names.push_back("Gamepad A");
    EXPECT_TRUE(frame_with(InputFrame()).ended);
    EXPECT_EQ(s.current_frame, other);
    EXPECT_TRUE(s.queued_key_names.empty());
}

TEST_F(Input, WheelScrollsTheInnerFrameUntilItsEndThenTheOuter) {
    // Home shows 300 of 1000 and can scroll by 700; the list shows 100 of 150 and can scroll by
    // 50.
    node(home).overflow = Overflow::vertical;
    add(home, "Long", 0, 0, 400, 1000);
    const NodeId list = add(home, "List", 0, 0, 200, 100, FrameKind{});
    node(list).overflow = Overflow::vertical;
    add(list, "Rows", 0, 0, 200, 150);
    start();
    const ScrollTarget inner{ScrollTargetKind::frame, list}, outer{ScrollTargetKind::frame, home};
    frame_with(wheel_at(50, 50, -30));
    EXPECT_EQ(present_scroll_offset(s, inner), (Vec2{0, 30}));
    // 30 + 30 would be 60, but the list ends at 50 and the other 10 are lost. The wheel frame
    // after that finds the list at its end and gives its whole 30 to home.
    frame_with(wheel_at(50, 50, -30));
    EXPECT_EQ(present_scroll_offset(s, inner), (Vec2{0, 50}));
    EXPECT_EQ(present_scroll_offset(s, outer), (Vec2{0, 0}));  // the rest of the delta is not passed on
    s.wheel_velocity.reset();
    frame_with(wheel_at(50, 50, -30));
    EXPECT_EQ(present_scroll_offset(s, outer), (Vec2{0, 30}));
    // The coast after the wheel stops hard at the edge and never overshoots.
    s.momentum = ScrollMomentum{inner, {0, 5000}, 8.0, now, false};
    // The pointer is parked at (500, 500), outside the frame, so these moves do nothing but let
    // time pass.
    for (int i = 0; i < 200 && s.momentum; ++i) move(500, 500);
    EXPECT_FALSE(s.momentum);
    EXPECT_EQ(present_scroll_offset(s, inner), (Vec2{0, 50}));
}

TEST_F(Input, DragScrollFlingsBackFromBeyondTheEdge) {
    node(home).overflow = Overflow::vertical;
    add(home, "Long", 0, 0, 400, 600);
    start();
    const ScrollTarget t{ScrollTargetKind::frame, home};
    // Home shows 300 of 600, so its offset ends at 300. The offset follows the pointer's travel
    // since the press: from 250 to 100 is 150.
    move(50, 250);
    press(50, 250);
    drag_to(50, 200);
    ASSERT_TRUE(s.drag_scroll);
    drag_to(50, 100);
    EXPECT_EQ(present_scroll_offset(s, t), (Vec2{0, 150}));
    drag_to(50, -300);  // past the end: resisted
    // Without resistance the offset would be 250 + 300 = 550, that is 250 past the end. The upper
    // bound of 540 fails if the excess is passed on in full.
    const double beyond = present_scroll_offset(s, t).second;
    EXPECT_GT(beyond, 300);
    EXPECT_LT(beyond, 300 + 240);
    InputFrame fling = at(50, -300);
    fling.released = true;
    // The pointer is still moving up, which drives the content further past its end, so the way
    // back has to come from the spring.
    fling.velocity = {0, -100};
    frame_with(fling);
    ASSERT_TRUE(s.momentum);
    EXPECT_TRUE(s.momentum->rubber_band);
    // At most ten seconds of frames; by then the offset must be exactly on the edge and the
    // momentum gone.
    for (int i = 0; i < 600 && s.momentum; ++i) move(500, 500);
    EXPECT_FALSE(s.momentum);
    EXPECT_EQ(present_scroll_offset(s, t), (Vec2{0, 300}));
}

TEST_F(Input, DragWithPushLeftFiresOnlyForALeftwardDrag) {
    // A push to the left ties the trigger to that direction. 20 px straight down does nothing,
    // while 20 px left with 2 px down counts as leftward because x outweighs y.
    on(card, TriggerOnDrag{}, {ActionNavigate{next, false}}, TransitionPush{Direction::left}, 400);
    start();
    move(150, 150);
    press(150, 150);
    drag_to(150, 170);  // downward
    EXPECT_EQ(s.current_frame, home);
    release(150, 170);
    move(150, 150);
    press(150, 150);
    drag_to(130, 152);
    EXPECT_EQ(s.current_frame, next);
    ASSERT_TRUE(s.outgoing && s.outgoing->drag);
    EXPECT_EQ(s.outgoing->drag->axis_x, -1);
    // The extent is home's width, the distance the pointer has to travel for a full transition.
    EXPECT_EQ(s.outgoing->drag->extent, 400);
    // The transition follows the pointer while the button stays down.
    drag_to(50, 152);
    // 100 px from the press at 150 is 100 / 400 = 0.25 of the way. The start is set back by that
    // share of the 0.4 s duration, so progress worked out from the time matches the pointer.
    EXPECT_NEAR(s.outgoing->start, now - 0.25 * 0.4, 1e-9);
}

TEST_F(Input, HotspotsAndHitTest) {
    const NodeId clipper = add(home, "Clip", 0, 0, 120, 120, FrameKind{});
    node(clipper).clip = true;
    const NodeId wide = add(clipper, "Wide", 50, 50, 200, 20);
    on(wide, TriggerOnClick{}, {ActionBack{}});
    on(card, TriggerOnClick{}, {ActionBack{}});
    start();
    // The view has scale 2, puts the page's origin at screen (10, 0) and is cut at y 230. Wide
    // spans x 50 to 250, but its parent ends at 120, so it comes to 50 * 2 + 10 = 110 up to 120 *
    // 2 + 10 = 250. The card would reach y 400 without the cut.
    const auto rects = present_hotspot_rects(*s.live_document, home, {0, 0, 2, 10, 0}, {0, 0, 1000, 230});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].first, card);
    EXPECT_EQ(rects[0].second, (PresentRect{210, 200, 410, 230}));  // cut by the view's clip
    EXPECT_EQ(rects[1].second, (PresentRect{110, 100, 250, 140}));  // cut by the clipping frame
    EXPECT_EQ(present_hit_test(*s.live_document, home, {0, 0, 1, 0, 0}, 60, 60), wide);
    // No layer lies at this point, so the frame itself is the hit and the result is not empty.
    EXPECT_EQ(present_hit_test(*s.live_document, home, {0, 0, 1, 0, 0}, 390, 290), home);
    node(card).visible = false;
    // Asked of doc directly, because the snapshot in s was taken before the card was hidden. A
    // hidden layer is passed over.
    EXPECT_EQ(present_hit_test(doc, home, {0, 0, 1, 0, 0}, 150, 150), home);
}

// The screen's hotspots and triggers are walked once per document and screen: every edit, screen
// change and overlay brings its own.
TEST_F(Input, TheScreensHotspotsAndTriggersFollowEveryEditAndScreen) {
    on(card, TriggerOnClick{}, {ActionNavigate{next, false}});
    start();
    // hotspot_rects is brought up to date while a frame runs, so a move comes before each check.
    const auto ids = [&] {
        std::vector<NodeId> out;
        for (const auto& [id, rect] : s.hotspot_rects) out.push_back(id);
        return out;
    };
    move(5, 5);
    EXPECT_EQ(ids(), std::vector<NodeId>{card});
    move(6, 6);
    EXPECT_EQ(ids(), std::vector<NodeId>{card}) << "unchanged";
    // An edit in the editor: a new hotspot and a key trigger on this screen.
    const NodeId more = add(home, "More", 200, 200, 50, 50);
    on(more, TriggerOnClick{}, {ActionBack{}});
    // The trigger sits on the frame itself, which makes home a hotspot and puts it in the list
    // ahead of its children.
    on(home, TriggerKeyPress{"K"}, {ActionNavigate{other, false}});
    present_sync_document(s, shared(), now);
    move(5, 5);
    EXPECT_EQ(ids(), (std::vector<NodeId>{home, card, more})) << "the frame has an interaction now too";
    // A click moves to the next screen, whose layers have no hotspot; back, then the new key trigger.
    click_at(150, 150);
    ASSERT_EQ(s.current_frame, next);
    move(5, 5);
    EXPECT_TRUE(ids().empty());
    present_restart(s, home, now);
    // K was added after start(), so a trigger list kept from the first snapshot, or from next,
    // would miss it.
    frame_with(keys({{"K", {}, false}}));
    EXPECT_EQ(s.current_frame, other);
}

// The order of the list decides, not the rectangles. The first id is not in the document and is
// skipped, a has no press trigger, and b comes before card. The 2 is the index in b's own list:
// click 0, mouse down 1, press 2, so mouse down does not count as a press.
TEST_F(Input, PressHotspotIsTheFirstListedOnPress) {
    const NodeId a = add(home, "A", 0, 0, 10, 10), b = add(home, "B", 0, 0, 10, 10);
    on(a, TriggerOnClick{}, {ActionBack{}});
    on(b, TriggerOnClick{}, {ActionBack{}});
    on(b, TriggerMouseDown{}, {ActionBack{}});
    on(b, TriggerOnPress{}, {ActionBack{}});
    on(card, TriggerOnPress{}, {ActionBack{}});
    const std::vector<std::pair<NodeId, PresentRect>> list{
        {987654, {0, 0, 1, 1}}, {a, {0, 0, 2, 2}}, {b, {1, 1, 3, 3}}, {card, {5, 5, 6, 6}}};
    EXPECT_EQ(present_find_press_hotspot(list, doc), (PressHotspot{b, 2, {1, 1, 3, 3}}));
    EXPECT_EQ(present_find_press_hotspot({{a, {0, 0, 2, 2}}}, doc), std::nullopt);
}

TEST_F(Input, OverlayPlacement) {
    const NodeId sheet = frame("Sheet", 2000, 0, 200, 100);
    PresentOverlay o;
    o.frame = sheet;
    const PresentRect area{0, 0, 600, 400};
    // At scale 1.5 the 200 by 100 sheet is 300 by 150, so centring it in 600 by 400 gives x = (600
    // - 300) / 2 = 150 and y = (400 - 150) / 2 = 125. Manual gives the same while the overlay has
    // no trigger rectangle.
    const struct {
        OverlayPosition position;
        PresentRect want;
    } cases[] = {
        {OverlayPosition::center, {150, 125, 450, 275}},   {OverlayPosition::topLeft, {0, 0, 300, 150}},
        {OverlayPosition::topCenter, {150, 0, 450, 150}},  {OverlayPosition::topRight, {300, 0, 600, 150}},
        {OverlayPosition::bottomLeft, {0, 250, 300, 400}}, {OverlayPosition::bottomCenter, {150, 250, 450, 400}},
        {OverlayPosition::bottomRight, {300, 250, 600, 400}}, {OverlayPosition::manual, {150, 125, 450, 275}},
    };
    for (const auto& c : cases) {
        o.position = static_cast<std::uint8_t>(c.position);
        const auto got = present_place_overlay(doc, 1.5, area, o);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->rect, c.want) << int(c.position);
        // The mapping comes along with the rectangle: the sheet's left edge on the page, 2000, is
        // drawn at the rectangle's left edge.
        EXPECT_EQ(got->page_x, 2000);
        EXPECT_EQ(got->screen_x, c.want.x0);
    }
    // Manual: below the hotspot, or at its top-left moved by the offset at scale; centred without one.
    o.position = static_cast<std::uint8_t>(OverlayPosition::manual);
    o.offset = Vec2{10, -20};
    EXPECT_EQ(present_place_overlay(doc, 1.5, area, o)->rect, (PresentRect{150, 125, 450, 275}));
    o.trigger_rect = PresentRect{50, 60, 150, 90};
    // The offset is in page units and grows with the scale: 50 + 10 * 2 = 70 and 60 - 20 * 2 = 20,
    // with a size of 400 by 200.
    EXPECT_EQ(present_place_overlay(doc, 2, area, o)->rect, (PresentRect{70, 20, 470, 220}));
    o.offset.reset();
    // With the offset gone, the sheet hangs from the hotspot's lower left corner, (50, 90).
    EXPECT_EQ(present_place_overlay(doc, 1, area, o)->rect, (PresentRect{50, 90, 250, 190}));
    // Larger than the area: not clamped. Not in the document: not placed.
    o.position = 0;
    // Position 0 centres, and the trigger rectangle that is still set plays no part. At scale 4
    // the sheet is 800 by 400, so x = (600 - 800) / 2 = -100.
    EXPECT_EQ(present_place_overlay(doc, 4, area, o)->rect, (PresentRect{-100, 0, 700, 400}));
    o.frame = 987654;
    EXPECT_EQ(present_place_overlay(doc, 1, area, o), std::nullopt);
}

TEST_F(Input, EnterFiresOnLayerAndParentUnlessTheLayerDidSomething) {
    const NodeId box = add(home, "Box", 0, 0, 300, 300, FrameKind{});
    const NodeId inner = add(box, "Inner", 10, 10, 50, 50);
    on(inner, TriggerMouseEnter{}, {ActionOpenUrl{"inner"}});
    on(box, TriggerMouseEnter{}, {ActionOpenUrl{"box"}});
    start();
    EXPECT_TRUE(move(20, 20).ended);
    EXPECT_EQ(s.urls_to_open, std::vector<std::string>{"inner"});
    // Both entered at once, the layer first: the parent is offered only when the layer did nothing.
    node(inner).interactions_mut().at(0).actions = {ActionNavigate{home, false}};
    present_sync_document(s, shared(), now);
    // The pointer first leaves the 300 by 300 box, because an enter trigger needs a fresh entry.
    move(350, 350);
    s.urls_to_open.clear();
    EXPECT_TRUE(move(20, 20).ended);
    EXPECT_EQ(s.urls_to_open, std::vector<std::string>{"box"});
}

TEST_F(Input, TwoDelayedTriggersDueTogetherRunOnlyTheFirstThatActs) {
    const NodeId a = add(home, "A", 0, 0, 50, 50), b = add(home, "B", 0, 0, 50, 50);
    on(a, TriggerMouseEnter{}, {ActionNavigate{next, false}}, TransitionInstant{}, 0, 200);
    on(b, TriggerMouseEnter{}, {ActionNavigate{other, false}}, TransitionInstant{}, 0, 200);
    start();
    move(10, 10);
    // A delayed enter is merely queued, so the upper layer does not keep the one below from
    // queuing its own.
    ASSERT_EQ(s.pending_triggers.size(), 2u);
    // After a second both 200 ms delays have run out in the same frame. The first to run changes
    // the screen, and the other is dropped instead of leading on to next.
    now += 1;
    EXPECT_TRUE(frame_with(InputFrame()).ended);
    EXPECT_EQ(s.current_frame, other);  // b is on top, so it entered first
    EXPECT_TRUE(s.pending_triggers.empty());
}

TEST_F(Input, OverlayTimersCountFromItsOpeningEachTime) {
    const NodeId inside = add(other, "Inside", 0, 0, 10, 10);
    on(inside, TriggerAfterDelay{500}, {ActionOpenUrl{"timer"}});
    const std::size_t open = on(card, TriggerOnClick{}, {overlay_to(other)});
    start();
    now = 10;
    ASSERT_TRUE(present_run_interaction(s, card, open, std::nullopt, now));
    frame_with(InputFrame());
    EXPECT_TRUE(s.urls_to_open.empty());  // the frame has been shown for 10 s, the overlay only just
    // The frame before has already added 1/60 s, so at the next check the overlay has been open
    // for 0.5 + 2 / 60 s, past the 500 ms.
    now += 0.5;
    frame_with(InputFrame());
    EXPECT_EQ(s.urls_to_open.size(), 1u);
    present_close_top_overlay(s, now);
    // A timer's having fired holds for one opening. Opened again, the same overlay counts its 500
    // ms from the new opening, and 0.6 s later the URL is queued a second time.
    ASSERT_TRUE(present_run_interaction(s, card, open, std::nullopt, now));
    now += 0.6;
    frame_with(InputFrame());
    EXPECT_EQ(s.urls_to_open.size(), 2u);
}

TEST_F(Input, ClicksOnPluginWidgetsAreQueuedForThePluginHost) {
    const NodeId widget = add(home, "Widget", 0, 0, 100, 80, FrameKind{});
    // Two entries work together: this one makes the frame a widget, and the one on the layer
    // inside names the handler. The queued click carries the widget's id with the handler from
    // knob.
    node(widget).plugin_data_mut()["zelto.widget"] = "{}";
    const NodeId knob = add(widget, "Knob", 10, 10, 30, 30);
    node(knob).plugin_data_mut()[kWidgetTargetKey] = "turn";
    start();
    click_at(20, 20);
    ASSERT_EQ(s.widget_clicks.size(), 1u);
    EXPECT_EQ(s.widget_clicks[0].widget, widget);
    EXPECT_EQ(s.widget_clicks[0].handler, "turn");
    // The click was used, though it ran no interaction, so the hotspots do not flash.
    EXPECT_EQ(s.flash_until, 0);
    // Beside the target nothing is queued and the hotspots flash.
    click_at(70, 60);
    EXPECT_EQ(s.widget_clicks.size(), 1u);
    EXPECT_GT(s.flash_until, 0);
    // Mapped through the view: screen (110, 120) at scale 2 from offset (70, 90) is page (20, 15).
    EXPECT_EQ(present_widget_click_target(doc, {0, 0, 2, 70, 90}, 110, 120, knob), (WidgetTarget{widget, "turn"}));
    // The layer passed in matters too: card belongs to no widget, so the same point gives nothing.
    EXPECT_EQ(present_widget_click_target(doc, {0, 0, 2, 70, 90}, 110, 120, card), std::nullopt);
}

}  // namespace
}  // namespace zelto::shell
