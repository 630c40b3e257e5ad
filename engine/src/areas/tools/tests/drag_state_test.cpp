/*
 * Exercises the variant that holds the pointer drag in progress, together with small helpers for
 * comparing pointer samples, choosing cursors, passing the drag threshold, locking an axis and
 * panning. Drag states are built by hand and read back through queries that tell whether a drag is
 * busy, holds a gesture and under which name. The copy test requires that a copied state shares no
 * storage with its source. Expected values are literals worked out from the inputs, so no engine
 * or document takes part.
 */
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/vector/drag.hpp"
#include "zelto/engine/tools/tool_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelto {
namespace {

TEST(DragState, VariantsTakeAndGestures) {
    DragState d;
    EXPECT_FALSE(drag_busy(d));
    d = drag::RotationOriginDrag{};
    EXPECT_TRUE(drag_busy(d));
    // Taking hands the drag over and leaves the slot idle, so the state already reads as not busy
    // while the taken value is still in use.
    DragState taken = drag_take(d);
    EXPECT_FALSE(drag_busy(d));
    EXPECT_TRUE(std::holds_alternative<drag::RotationOriginDrag>(taken));

    // Scaling uses the same alternative as resizing; the flag alone turns the gesture's name from
    // Resize into Scale.
    drag::Resize scale;
    scale.scale = true;
    // A vector drag holds a gesture only when its press opened one.
    drag::VectorEdit vector_open{VectorDragBox(VectorDrag{vdrag::BendSegment{}, 1, GestureToken{1, 1, true}})};
    // The index is the alternative's position in the variant, so inserting or reordering
    // alternatives shifts the expected numbers.
    struct Case {
        DragState drag;
        std::size_t index;
        bool gesture;
        std::string_view name;
    };
    // An empty name doesn't mean that there is no gesture: DrawShape and the opened vector edit
    // hold one without a name here, while RotationOriginDrag and ShapeBuilderDrag have neither.
    const Case cases[] = {
        {drag::Idle{}, 0, false, ""},
        {drag::Marquee{}, 1, false, ""},
        {drag::Move{{}, {}, {}, true, false, std::nullopt, std::nullopt}, 2, true, "Duplicate"},
        {drag::Move{}, 2, true, "Move"},
        {scale, 3, true, "Scale"},
        {drag::Resize{}, 3, true, "Resize"},
        {drag::Rotate{}, 4, true, "Rotate"},
        {drag::DrawShape{}, 5, true, ""},  // named after the drawing tool by its press
        {drag::Pan{}, 6, false, ""},
        {drag::Pencil{}, 7, false, ""},
        {drag::TextSelect{}, 8, false, ""},
        {drag::PenHandle{}, 9, false, ""},
        {drag::VectorEdit{}, 10, false, ""},
        {drag::VectorEdit{VectorDragBox(VectorDrag{vdrag::Marquee{}, 1, std::nullopt})}, 10, false, ""},
        {vector_open, 10, true, ""},
        {drag::ArcHandle{}, 11, true, "Arc"},
        {drag::ShapeHandle{}, 12, true, "Corner radius"},
        {drag::RotationOriginDrag{}, 13, false, ""},
        {drag::ShapeBuilderDrag{}, 14, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.drag.index(), c.index);
        EXPECT_EQ(drag_holds_gesture(c.drag), c.gesture) << c.index;
        EXPECT_EQ(drag_gesture_name(c.drag), c.name) << c.index;
    }
}

TEST(DragState, CopiesOwnTheirRecordsWhole) {
    drag::Resize a;
    a.start->layers.push_back({Affine{}, 7, 10, 10});
    a.start->layers.push_back({Affine{}, 8, 20, 5});
    a.start->box.width = 30;
    a.start->handle_kind = HandleKind::Edge;
    a.start->handle_index = 2;
    DragState d = a;
    DragState copy = d;
    // The start record is reached by dereferencing, so a shared record would be easy to miss:
    // writing 99 and 1 through the copy must leave 10 and 30 in d.
    auto& mine = *std::get<drag::Resize>(copy).start;
    ASSERT_EQ(mine.layers.size(), 2u);
    EXPECT_EQ(mine.layers[1].id, 8u);
    EXPECT_EQ(mine.handle_kind, HandleKind::Edge);
    EXPECT_EQ(mine.handle_index, 2);
    mine.layers[0].width = 99;
    mine.box.width = 1;
    EXPECT_EQ(std::get<drag::Resize>(d).start->layers[0].width, 10);
    EXPECT_EQ(std::get<drag::Resize>(d).start->box.width, 30);

    // Each pressure pairs a presence flag with a value, so {1, 0.5} is a sample with pressure and
    // {0, 0} one without.
    drag::Pencil p{{{0, 0}, {1, 1}}, {{1, 0.5f}, {0, 0}}};
    DragState pd = p;
    DragState pc = pd;
    std::get<drag::Pencil>(pc).points.push_back({2, 2});
    EXPECT_EQ(std::get<drag::Pencil>(pd).points.size(), 2u);
    EXPECT_EQ(std::get<drag::Pencil>(pc).pressures[0].present, 1u);

    vdrag::Lasso lasso;
    lasso.points = {{0, 0}, {4, 0}};
    // The vector drag sits in a box of its own, and copying has to reach through it: vc grows to
    // three lasso points while vd keeps two.
    DragState vd = drag::VectorEdit{VectorDragBox(VectorDrag{lasso, 3, std::nullopt})};
    DragState vc = vd;
    std::get<vdrag::Lasso>(vec_drag_of(vc)->kind).points.push_back({4, 4});
    EXPECT_EQ(std::get<vdrag::Lasso>(vec_drag_of(vd)->kind).points.size(), 2u);
    EXPECT_EQ(std::get<vdrag::Lasso>(vec_drag_of(vc)->kind).points.size(), 3u);
    // Once the copy is idle, vec_drag_of gives null for it, and the source still holds its drag on
    // node 3.
    vc = DragState{};
    EXPECT_EQ(vec_drag_of(vc), nullptr);
    EXPECT_EQ(vec_drag_of(vd)->node, 3u);
}

TEST(DragState, RepeatedSamples) {
    PointerEvent a;
    a.x = 1;
    a.y = 2;
    a.kind = PointerKind::Move;
    PointerEvent b = a;
    EXPECT_TRUE(pointer_event_same(a, b));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        void (*change)(PointerEvent&);
    };
    // Each row changes one field of a, since a single difference makes a new sample, modifier keys
    // and zoom included.
    const Case differ[] = {
        {"pressure present", [](PointerEvent& e) { e.pressure = 0.5f; }},
        {"screen x", [](PointerEvent& e) { e.screen_x = 1; }},
        {"zoom", [](PointerEvent& e) { e.zoom = 2; }},
        {"shift", [](PointerEvent& e) { e.shift = true; }},
        {"ctrl", [](PointerEvent& e) { e.ctrl = true; }},
    };
    for (const Case& c : differ) {
        PointerEvent x = a;
        c.change(x);
        EXPECT_FALSE(pointer_event_same(a, x)) << c.what;
    }
    // When both samples carry a pressure the values decide: 0.25 matches 0.25 and differs from
    // 0.5.
    PointerEvent p = a, q = a;
    p.pressure = 0.25f;
    q.pressure = 0.25f;
    EXPECT_TRUE(pointer_event_same(p, q));
    q.pressure = 0.5f;
    EXPECT_FALSE(pointer_event_same(p, q));
    // A value that is not a number never matches, not even itself.
    PointerEvent n = a;
    n.x = nan;
    EXPECT_FALSE(pointer_event_same(n, n));
}

TEST(DragState, CursorsAndHelpers) {
    EXPECT_EQ(cursor_pen(true).pen, PenCursor::close);
    EXPECT_EQ(cursor_pen(false).pen, PenCursor::new_);
    EXPECT_EQ(cursor_resize(45).angle, 45);
    EXPECT_EQ(cursor_rotate(-90).kind, CursorKind::rotate);

    // Travel counts in screen pixels, page distance times zoom: 2 units are 2 pixels at zoom 1,
    // too little, and 4 at zoom 2, enough. A zoom that is not a number leaves the drag unstarted.
    EXPECT_FALSE(tool_drag_past_threshold({0, 0}, {2, 0}, 1));
    EXPECT_TRUE(tool_drag_past_threshold({0, 0}, {2, 0}, 2));
    EXPECT_FALSE(tool_drag_past_threshold({0, 0}, {3, 0}, std::nan("")));
    // The component with the larger magnitude survives with its sign, and the other becomes zero.
    EXPECT_EQ(tool_drag_axis_lock({5, -2}), (Point{5, 0}));
    EXPECT_EQ(tool_drag_axis_lock({1, -2}), (Point{0, -2}));
    // The view moves against the pointer by the travel divided by zoom: (20, -10) at zoom 2 is
    // (10, -5), and the centre (10, 10) minus that gives (0, 15).
    Point c = tool_pan_centre({{100, 100}, {10, 10}}, {120, 90}, 2);
    EXPECT_EQ(c, (Point{0, 15}));
}

}  // namespace
}  // namespace zelto
