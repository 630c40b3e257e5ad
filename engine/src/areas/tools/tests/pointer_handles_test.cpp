// The ellipse's arc handles, the distance measure on hover and what a resize by handle keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "pointer_fixture.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/arc_handles.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "current_tab_tools.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

constexpr double kPi = std::numbers::pi;

// Two absent points agree. If just one is present, the ASSERT leaves the helper before anything is
// dereferenced.
void expect_point(std::optional<Point> got, std::optional<Point> want, const std::string& what, double tol = 1e-9) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (!got) return;
    EXPECT_NEAR(got->x, want->x, tol) << what;
    EXPECT_NEAR(got->y, want->y, tol) << what;
}

struct ArcFixture : PointerFixture {
    // Angles are in radians, and the default arc is a whole turn without a hole. The layer is
    // written straight into the document, so it adds no undo step and the labels checked later
    // come from the gestures alone.
    NodeId ellipse(double x, double y, double w, double h, ArcParams arc = {0, 2 * kPi, 0}) {
        EllipseKind k;
        k.start = arc.start;
        k.sweep = arc.sweep;
        k.inner = arc.ratio;
        return test::add_node(doc_mut(tab()), k, "Ellipse", x, y, w, h);
    }
    // The id must belong to an ellipse, because the result of as is dereferenced unchecked.
    const EllipseKind& arc_of(NodeId id) { return *node(id).as<EllipseKind>(); }
    // The point at `degrees` on a circle of radius `r` about (cx, cy), in the layer's own turn.
    static Point at(double cx, double cy, double r, double degrees) {
        // Page y grows downward, so angles run clockwise on screen: at(50, 50, 50, 90) is (50,
        // 100), the bottom of the circle.
        const double t = degrees * kPi / 180;
        return {cx + r * std::cos(t), cy + r * std::sin(t)};
    }
};

// ---- where the handles are

TEST_F(ArcFixture, HandlesShowForOneLargeEnoughVisibleUnlockedEllipse) {
    struct Case {
        const char* what;
        double w, h, zoom;
        ArcParams arc;
        // An empty point means that the handle must not be offered, not that its place is left
        // unchecked.
        std::optional<Point> sweep, start, ratio;
    };
    // The 100 x 100 rows have their centre at (50, 50) and a radius of 50. A quarter ends at (50,
    // 100) on the rim, and 10 pixels of pull give (50, 90); at zoom 4 those pixels are 10 / 4 =
    // 2.5 units, giving 97.5. The inner handle sits at the middle of the sweep, at ratio times
    // radius: for the whole ring that is 180 degrees and 25 units, so (25, 50). The 40 wide row
    // has its rim at x 40 and its handle at 30.
    for (const Case& c : std::vector<Case>{
             {"a whole ellipse: the sweep end only", 100, 100, 1, {0, 2 * kPi, 0}, Point{90, 50}, {}, {}},
             {"a whole ring adds the inner handle", 100, 100, 1, {0, 2 * kPi, 0.5}, Point{90, 50}, {}, Point{25, 50}},
             {"a quarter: the end pulled 10 in", 100, 100, 1, {0, kPi / 2, 0}, Point{50, 90}, Point{90, 50},
              Point{50, 50}},
             {"at zoom 4 the pull is 2.5", 100, 100, 4, {0, kPi / 2, 0}, Point{50, 97.5}, Point{97.5, 50},
              Point{50, 50}},
             {"a quarter ring: the inner handle mid-arc", 100, 100, 1, {0, kPi / 2, 0.5}, Point{50, 90},
              Point{90, 50}, Point{50 + 25 / std::sqrt(2.0), 50 + 25 / std::sqrt(2.0)}},
             {"40 pixels is enough", 40, 100, 1, {0, 2 * kPi, 0}, Point{30, 50}, {}, {}},
         }) {
        // Each row starts on a fresh page, so no ellipse of an earlier row is left over.
        SetUp();
        const NodeId id = ellipse(0, 0, c.w, c.h, c.arc);
        auto h = tool_ellipse_arc_handles(doc(), {id}, c.zoom);
        ASSERT_TRUE(h) << c.what;
        EXPECT_EQ(h->id, id);
        expect_point(h->sweep, c.sweep, c.what);
        expect_point(h->start, c.start, c.what);
        expect_point(h->ratio, c.ratio, c.what);
    }

    SetUp();
    // Size is judged in screen pixels, and one short side is enough to refuse: the height of 100
    // does not make up for a width of 30. The row of 40 above passes, and so does 30 at zoom 2,
    // which is 60 pixels.
    const NodeId narrow = ellipse(0, 0, 30, 100), other = ellipse(200, 0, 100, 100);
    const NodeId hidden = ellipse(400, 0, 100, 100), locked = ellipse(600, 0, 100, 100);
    edit(hidden).visible = false;
    edit(locked).locked = true;
    const NodeId r = rect(0, 200, 100, 100);
    EXPECT_FALSE(tool_ellipse_arc_handles(doc(), {narrow}, 1)) << "30 pixels wide";
    EXPECT_TRUE(tool_ellipse_arc_handles(doc(), {narrow}, 2)) << "60 pixels wide at zoom 2";
    // The second ellipse is large enough by itself, so the number of selected layers is what
    // refuses here.
    EXPECT_FALSE(tool_ellipse_arc_handles(doc(), {other, narrow}, 1)) << "two selected";
    EXPECT_FALSE(tool_ellipse_arc_handles(doc(), {hidden}, 1));
    EXPECT_FALSE(tool_ellipse_arc_handles(doc(), {locked}, 1));
    EXPECT_FALSE(tool_ellipse_arc_handles(doc(), {r}, 1)) << "not an ellipse";
    // The same ellipse gets its handles at zoom 1 in the snapshot check below, so the zoom is the
    // sole reason for these refusals.
    for (double zoom : {0.0, -1.0, std::numeric_limits<double>::infinity(), kNaN})
        EXPECT_FALSE(tool_ellipse_arc_handles(doc(), {other}, zoom)) << zoom;

    // The interface snapshot reports them for the selection at the view's zoom.
    select({other});
    // The ellipse is 100 units wide, so it measures 100 pixels at this zoom and 30 at the next,
    // which falls under the limit.
    tab().viewport.zoom = 1;
    EXPECT_EQ(tool_snapshot(e, tab().id)["arcHandles"]["id"], other);
    tab().viewport.zoom = 0.3;
    EXPECT_TRUE(tool_snapshot(e, tab().id)["arcHandles"].is_null()) << "30 pixels across";
}

TEST_F(ArcFixture, AHandleOfASmallEllipseIsPulledHalfWayAtMost) {
    const NodeId id = ellipse(0, 0, 24, 24);
    // The points follow the arc passed in, not the one stored in the layer, which is still a whole
    // turn. The handle numbers are 0 for the sweep end, 1 for the start and 2 for the inner ratio.
    const ArcParams arc{0, kPi, 0.5};
    // The radius is 12, so the pull stops at 6: the start moves from (24, 12) to (18, 12).
    expect_point(tool_arc_handle_point(doc(), id, 1, arc, 1), Point{18, 12}, "start: 6 in, not 10");
    // Half a turn ends at (0, 12), and the same pull of 6 brings the handle to (6, 12).
    expect_point(tool_arc_handle_point(doc(), id, 0, arc, 1), Point{6, 12}, "sweep end");
    // The middle of the sweep is 90 degrees and the ratio 0.5 gives 6 units, so the handle is 6
    // below the centre at (12, 18).
    expect_point(tool_arc_handle_point(doc(), id, 2, arc, 1), Point{12, 18}, "inner, unpulled");
    expect_point(tool_arc_handle_point(doc(), id, 1, arc, kNaN), Point{18, 12}, "a zoom that is no number is 1");
    // There is no handle 3, and a layer that is not an ellipse has none at all; both give an empty
    // result.
    EXPECT_FALSE(tool_arc_handle_point(doc(), id, 3, arc, 1));
    EXPECT_FALSE(tool_arc_handle_point(doc(), rect(0, 0, 10, 10), 0, arc, 1));
}

TEST_F(ArcFixture, HandleFollowsThePointer) {
    struct Case {
        const char* what;
        std::uint8_t handle;
        // The arc as it was when the drag began. Results are worked out from it, so the same
        // pointer position can give different arcs for different presses.
        ArcParams press;
        double degrees, radius;  // where the pointer is, about the centre of a 100 x 100 circle
        bool snap;
        ArcParams want;
    };
    // A quarter turn, so 3 * q below is 270 degrees and 4 * q is a whole turn.
    const double q = kPi / 2;
    // Ratios are the distance over the radius of 50: 20 gives 0.4, and 21.5 gives 0.43, which
    // snaps to 0.45. For an arc from 0 to 270 degrees, 315 lies in the gap, so the result is the
    // gap itself, starting at 270 with a sweep of 90; at a distance of 5 the arc stays as it was.
    // Angles snap in steps of 15 degrees, so 22 becomes 15 and 100 becomes 105. The last two rows
    // both end 3 degrees from the start: a sweep that was already 270 closes to a whole turn,
    // while one of 45 shrinks to 3.
    for (const Case& c : std::vector<Case>{
             {"start follows the angle", 1, {0, q, 0}, 100, 50, false, {100 * kPi / 180, q, 0}},
             {"start at 22 degrees snaps to 15", 1, {0, q, 0}, 22, 50, true, {kPi / 12, q, 0}},
             {"start above is taken into 0..360", 1, {0, q, 0}, -90, 50, false, {3 * q, q, 0}},
             {"ratio follows the distance", 2, {0, 3 * q, 0}, 45, 20, false, {0, 3 * q, 0.4}},
             {"ratio 0.43 snaps to 0.45", 2, {0, 3 * q, 0}, 45, 21.5, true, {0, 3 * q, 0.45}},
             {"ratio at the centre is 0", 2, {0, 3 * q, 0.5}, 45, 0, false, {0, 3 * q, 0}},
             {"ratio past the rim stops at 0.99", 2, {0, 3 * q, 0}, 45, 100, false, {0, 3 * q, 0.99}},
             {"the missing wedge flips to the complement", 2, {0, 3 * q, 0}, 315, 40, false, {3 * q, q, 0.8}},
             {"near the centre no flip", 2, {0, 3 * q, 0}, 315, 5, false, {0, 3 * q, 0.1}},
             {"a whole turn never flips", 2, {0, 4 * q, 0}, 315, 40, false, {0, 4 * q, 0.8}},
             {"sweep follows", 0, {0, q, 0}, 135, 50, false, {0, 3 * kPi / 4, 0}},
             {"sweep back across the start turns negative", 0, {0, kPi / 4, 0}, -22.5, 50, false,
              {0, -kPi / 8, 0}},
             {"sweep snaps to 15 degrees", 0, {0, q, 0}, 100, 50, true, {0, 7 * kPi / 12, 0}},
             {"sweep near its start after half a turn closes", 0, {0, 3 * q, 0}, -3, 50, false, {0, 2 * kPi, 0}},
             {"the same near the start before half a turn does not", 0, {0, kPi / 4, 0}, 3, 50, false,
              {0, 3 * kPi / 180, 0}},
         }) {
        SetUp();
        const NodeId id = ellipse(0, 0, 100, 100, c.press);
        // The ellipse is stored with the press arc as well, so the layer and the argument agree,
        // as they do when a real drag begins.
        auto got = tool_arc_handle_drag(doc(), id, c.handle, c.press, at(50, 50, c.radius, c.degrees), c.snap, 1);
        ASSERT_TRUE(got) << c.what;
        EXPECT_NEAR(got->start, c.want.start, 1e-9) << c.what;
        EXPECT_NEAR(got->sweep, c.want.sweep, 1e-9) << c.what;
        EXPECT_NEAR(got->ratio, c.want.ratio, 1e-9) << c.what;
    }
    SetUp();
    const NodeId id = ellipse(0, 0, 100, 100);
    // A pointer position that is no number gives no angle, so the result is empty instead of an
    // arc holding NaN.
    EXPECT_FALSE(tool_arc_handle_drag(doc(), id, 0, {0, q, 0}, {kNaN, 5}, false, 1));
    EXPECT_FALSE(tool_arc_handle_drag(doc(), id, 3, {0, q, 0}, {5, 5}, false, 1));
    EXPECT_FALSE(tool_arc_handle_drag(doc(), rect(0, 0, 10, 10), 0, {0, q, 0}, {5, 5}, false, 1));
}

TEST_F(ArcFixture, ThePropsAreInDegreesAndNullWhenNotANumber) {
    const Json props = tool_arc_props({kPi / 2, kPi, 0.25});
    // The size check catches an extra property, which the lookups below would miss.
    EXPECT_EQ(props.size(), 3u);
    EXPECT_NEAR(props.at("arcStart").get<double>(), 90, 1e-12);
    EXPECT_NEAR(props.at("arcSweep").get<double>(), 180, 1e-12);
    EXPECT_EQ(props.at("arcInner").get<double>(), 0.25);
    // JSON has no way to write NaN, so the test looks at the written text, which must be null.
    EXPECT_EQ(tool_arc_props({kNaN, kPi, 0}).at("arcStart").dump(), "null");
}

TEST_F(ArcFixture, TheNearestHandleWithinSevenPixelsTheLowerOnATie) {
    // The sweep end is at (0, 0), the start at (10, 0) and the inner handle at (5, -10). No
    // document is passed, so the id is never looked up and only distances count.
    const ArcHandles h{1, Point{0, 0}, Point{10, 0}, Point{5, -10}};
    struct Case {
        Point p;
        double zoom;
        std::optional<std::uint8_t> want;
    };
    // The reach is 7 screen pixels and includes the limit itself. At zoom 2 it is 3.5 page units,
    // so a point 3 away still hits and one 4 away does not. At (5, 0) handles 0 and 1 are equally
    // near and the lower number wins.
    for (const Case& c : std::vector<Case>{
             {{1, 0}, 1, 0},
             {{9, 0}, 1, 1},
             {{5, 0}, 1, 0},   // sweep and start both 5 away
             {{5, -8}, 1, 2},
             {{0, 7}, 1, 0},   // exactly 7
             {{0, 7.01}, 1, std::nullopt},
             {{0, 3}, 2, 0},   // 3.5 at zoom 2
             {{0, 4}, 2, std::nullopt},
         })
        EXPECT_EQ(tool_arc_handle_near(h, c.p, c.zoom), c.want) << c.p.x << "," << c.p.y << " zoom " << c.zoom;
}

TEST_F(ArcFixture, HoverPressAndDragOfAnArcHandleMakeOneArcStep) {
    // For this quarter the start handle is at (90, 50), the sweep end at (50, 90) and the inner
    // handle at (50, 50).
    const NodeId id = ellipse(0, 0, 100, 100, {0, kPi / 2, 0});
    select({id});
    // One unit away from the start handle, well inside the reach of 7 pixels.
    ASSERT_EQ(send(event(PointerKind::Hover, 90, 51)), "ok");
    EXPECT_EQ(engine_tools(e).overlay.arc_hover, ArcHandle::start);
    EXPECT_FALSE(tab().hovered) << "a handle hovers no layer";
    // More than 40 units from all three handles, so the highlight must go.
    ASSERT_EQ(send(event(PointerKind::Hover, 20, 20)), "ok");
    EXPECT_FALSE(engine_tools(e).overlay.arc_hover);

    ASSERT_EQ(press(90, 50), "ok");
    // The handle lies inside the ellipse's box, so the press must choose the handle over a move of
    // the layer.
    ASSERT_TRUE(std::holds_alternative<drag::ArcHandle>(engine_tools(e).drag));
    ASSERT_TRUE(engine_tools(e).overlay.arc);
    EXPECT_EQ(engine_tools(e).overlay.arc->label, "Start 0°");
    ASSERT_EQ(move(50, 100), "ok");  // a quarter turn on
    // The point (50, 100) is at 90 degrees about the centre. Dragging the start turns the whole
    // arc, so the sweep stays a quarter.
    EXPECT_NEAR(arc_of(id).start, kPi / 2, 1e-9);
    EXPECT_NEAR(arc_of(id).sweep, kPi / 2, 1e-9);
    ASSERT_TRUE(engine_tools(e).overlay.arc);
    EXPECT_EQ(engine_tools(e).overlay.arc->label, "Start 90°");
    EXPECT_EQ(engine_tools(e).overlay.arc_hover, ArcHandle::start);
    ASSERT_EQ(move(0, 50), "ok");
    // The point (0, 50) is at 180 degrees.
    EXPECT_NEAR(arc_of(id).start, kPi, 1e-9);
    ASSERT_EQ(release(0, 50), "ok");
    // Two moves changed the document, yet the gesture leaves a single step.
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"Arc"});
    EXPECT_FALSE(engine_tools(e).overlay.arc);
    run("edit.undo");
    // One undo goes back past both moves to the arc of the press. That also puts the sweep handle
    // back at (50, 90) for the next press.
    EXPECT_NEAR(arc_of(id).start, 0, 1e-12);

    // Shift snaps the sweep; a point that gives no arc leaves the drag running.
    ASSERT_EQ(press(50, 90), "ok");
    // 1.8 radians is about 103.1 degrees, which Shift snaps to 105, or 7 pi / 12.
    PointerEvent shift = event(PointerKind::Move, 50 + 50 * std::cos(1.8), 50 + 50 * std::sin(1.8));
    shift.shift = true;
    ASSERT_EQ(send(shift), "ok");
    EXPECT_NEAR(arc_of(id).sweep, 7 * kPi / 12, 1e-9);
    ASSERT_EQ(move(kNaN, 50), "ok");  // no angle: nothing changes
    EXPECT_TRUE(std::holds_alternative<drag::ArcHandle>(engine_tools(e).drag));
    // The label gives the sweep as a share of a whole turn: 105 / 360 is 29.2%. It is unchanged
    // because the move without an angle was ignored.
    EXPECT_EQ(engine_tools(e).overlay.arc->label, "Sweep 29.2%");
    ASSERT_EQ(release(50, 50), "ok");
    // The first drag was undone before this one, so the single label belongs to the second drag.
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"Arc"});
}

TEST_F(ArcFixture, TheScaleToolAndTextEditingOfferNoArcHandles) {
    const NodeId id = ellipse(0, 0, 100, 100, {0, kPi / 2, 0});
    select({id});
    // With the Move tool the point (90, 50) holds the start handle, as the test above shows, so
    // the tool alone makes the difference here.
    tool_select(e, tool_kind::Scale);
    ASSERT_EQ(send(event(PointerKind::Hover, 90, 50)), "ok");
    EXPECT_FALSE(engine_tools(e).overlay.arc_hover);
    ASSERT_EQ(press(90, 50), "ok");
    EXPECT_FALSE(std::holds_alternative<drag::ArcHandle>(engine_tools(e).drag));
    ASSERT_EQ(release(90, 50), "ok");
}

// ---- the distance measure on hover

struct HoverResizeFixture : PointerFixture {};

TEST_F(HoverResizeFixture, AltOrTheInspectTabMeasuresToTheHoveredLayer) {
    // The first layer ends at x 50 and the second begins at 100, which is where the guide label
    // "50" comes from.
    const NodeId a = rect(0, 0, 50, 50), b = rect(100, 0, 50, 50);
    select({a});
    auto hover = [&](double x, double y, bool alt, bool shift = false) {
        PointerEvent ev = event(PointerKind::Hover, x, y);
        ev.alt = alt;
        ev.shift = shift;
        return send(ev);
    };
    ASSERT_EQ(hover(120, 20, true), "ok");
    ASSERT_TRUE(engine_tools(e).overlay.measure_box);
    EXPECT_EQ(*engine_tools(e).overlay.measure_box, (OverlayQuad{100, 0, 150, 50}));
    EXPECT_TRUE(std::ranges::any_of(engine_tools(e).overlay.guides, [](const GuideLine& g) { return g.label == "50"; }))
        << "the gap between them";

    // A hover without Alt must also remove what the previous one drew, not merely add nothing.
    ASSERT_EQ(hover(120, 20, false), "ok");
    EXPECT_FALSE(engine_tools(e).overlay.measure_box);
    EXPECT_TRUE(engine_tools(e).overlay.guides.empty());

    engine_tools(e).inspect = true;
    ASSERT_EQ(hover(120, 20, false), "ok");
    EXPECT_TRUE(engine_tools(e).overlay.measure_box) << "the Inspect tab measures without Alt";
    // Switched off again so that the tool checks below depend on Alt alone.
    engine_tools(e).inspect = false;

    tool_select(e, tool_kind::Scale);
    ASSERT_EQ(hover(120, 20, true), "ok");
    EXPECT_TRUE(engine_tools(e).overlay.measure_box) << "the Scale tool measures too";
    tool_select(e, tool_kind::Rectangle);
    ASSERT_EQ(hover(120, 20, true), "ok");
    EXPECT_FALSE(engine_tools(e).overlay.measure_box) << "drawing tools do not";
    EXPECT_TRUE(engine_tools(e).overlay.guides.empty());
    tool_select(e, tool_kind::Move);

    // Alt and Shift over a child of an auto-layout frame measure to the frame.
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 300, 0, 200, 100);
    edit(frame).set_layout(AutoLayout{});
    const NodeId child = rect(10, 10, 40, 40, frame);
    // Makes sure that the child still lies under the point (315, 15), so the hover meets the child
    // and not bare frame.
    ASSERT_EQ(box(child).x0, 310);
    select({b});
    ASSERT_EQ(hover(315, 15, true, true), "ok");
    ASSERT_TRUE(engine_tools(e).overlay.measure_box);
    // This is the box of the frame. The child's own would begin at (310, 10).
    EXPECT_EQ(*engine_tools(e).overlay.measure_box, (OverlayQuad{300, 0, 500, 100}));

    // Nothing selected: nothing to measure from.
    select({});
    ASSERT_EQ(hover(120, 20, true), "ok");
    EXPECT_FALSE(engine_tools(e).overlay.measure_box);
}

// ---- what a resize keeps

TEST_F(HoverResizeFixture, ASectionOrAFrameWithCommandKeepsItsChildrenWhereTheyAre) {
    struct Case {
        const char* what;
        NodeKind kind;
        bool command;
        Rect child;
    };
    // The parent's left edge goes from 0 to 20. A plain frame carries the child along at its
    // offset of 10, so it lands at 30. In the other two rows the child keeps its page position of
    // 10, which now lies outside the parent.
    for (const Case& c : std::vector<Case>{
             {"a frame's child moves with its left edge", FrameKind{}, false, {30, 10, 50, 30}},
             {"with Command it stays", FrameKind{}, true, {10, 10, 30, 30}},
             {"a section's child stays", SectionKind{}, false, {10, 10, 30, 30}},
         }) {
        SetUp();
        const NodeId parent = test::add_node(doc_mut(tab()), c.kind, "P", 0, 0, 100, 100);
        const NodeId child = rect(10, 10, 20, 20, parent);
        select({parent});
        PointerEvent mods;
        mods.command = c.command;
        drag({0, 50}, {20, 50}, mods);  // the left edge 20 in
        test::expect_box(box(parent), {20, 0, 100, 100}, c.what);
        test::expect_box(box(child), c.child, c.what);
        EXPECT_EQ(undo_labels(), std::vector<std::string>{"Resize"}) << c.what;
    }
    // Two sections resized together keep their children too.
    SetUp();
    const NodeId s1 = test::add_node(doc_mut(tab()), SectionKind{}, "S1", 0, 0, 100, 100);
    const NodeId s2 = test::add_node(doc_mut(tab()), SectionKind{}, "S2", 100, 0, 100, 100);
    const NodeId kid = rect(50, 10, 20, 20, s2);
    // The child is at 50 inside a section that begins at 100, so it starts at x 150 on the page.
    const Rect kid_before = box(kid);
    select({s1, s2});
    // The joint box grows from 200 to 400 wide, so each section doubles and the second goes from
    // 100..200 to 200..400. Its child stays at 150..170, left of the section that holds it.
    drag({200, 50}, {400, 50});  // the right edge of both: twice as wide
    test::expect_box(box(s2), {200, 0, 400, 100}, "second section");
    test::expect_box(box(kid), kid_before, "its child");
}

// The sizing an edge sets becomes fixed (a plain layer keeps no other sizing anyway); a text layer's
// automatic size follows the handle.
TEST_F(HoverResizeFixture, AHandleFixesTheSizingItSets) {
    struct Case {
        const char* what;
        Point from, to;
        // False leaves that axis unchecked; it does not claim that the old sizing was kept.
        bool fixes_w, fixes_h;
        // Setting the height ends automatic sizing altogether, while setting only the width leaves
        // the height free to follow the text.
        AutoResize text;
    };
    for (const Case& c : std::vector<Case>{
             {"a corner fixes both", {100, 50}, {120, 60}, true, true, AutoResize::none},
             {"the right edge fixes the width", {100, 25}, {120, 25}, true, false, AutoResize::height},
             {"the left edge too", {0, 25}, {-20, 25}, true, false, AutoResize::height},
             {"the bottom edge fixes the height", {50, 50}, {50, 70}, false, true, AutoResize::none},
         }) {
        SetUp();
        const NodeId r = rect(0, 0, 100, 50);
        edit(r).child_layout_mut().sizing_h = Sizing::fill;
        edit(r).child_layout_mut().sizing_v = Sizing::hug;
        select({r});
        drag(c.from, c.to);
        if (c.fixes_w) {
            EXPECT_EQ(node(r).child_layout().sizing_h, Sizing::fixed) << c.what;
        }
        if (c.fixes_h) {
            EXPECT_EQ(node(r).child_layout().sizing_v, Sizing::fixed) << c.what;
        }

        // The text layer gets a page of its own with the same 100 x 50 box, so the same handle
        // points apply to it.
        SetUp();
        const NodeId t = test::add_node(doc_mut(tab()), KindBox<TextData>{}, "T", 0, 0, 100, 50);
        select({t});
        drag(c.from, c.to);
        EXPECT_EQ(node(t).as<TextData>()->auto_resize, c.text) << c.what;
    }
}

}  // namespace
}  // namespace zelto
