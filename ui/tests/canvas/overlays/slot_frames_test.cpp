// Slot frames on the canvas: which components the selection stands for, the dashed purple outline of
// each slot frame, its label only where the top edge has room, frames off the canvas left out, and a
// slot frame under a drag.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/overlays/slot_frames.hpp"
#include "current_tab_steps.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto::shell {
namespace {

using Kind = CanvasShape::Kind;

// A card component at (100, 100), 300 x 200, holding a "Body" slot frame (10, 10)-(210, 110), a
// 30-wide "Icon" slot frame below it and a plain text layer; an instance of it at (500, 100).
struct SlotOverlay : test::ShellFixture {
    UiRect rect{0, 0, 800, 600};
    NodeId card = 0, body = 0, narrow = 0, label = 0, instance = 0;

    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        card = add(ComponentKind{}, 100, 100, 300, 200);
        body = add(FrameKind{}, 10, 10, 200, 100, card);
        narrow = add(FrameKind{}, 10, 130, 30, 30, card);
        label = add(TextData{}, 250, 10, 40, 20, card);
        make_slot(body, "Body");
        make_slot(narrow, "Icon");
        auto made = engine_execute(ui_engine(ui), "instance.create", Json{{"component", card}, {"x", 450}, {"y", 100}});
        ASSERT_TRUE(made) << made.error().text;
        instance = (*made)["id"].get<NodeId>();
    }
    void make_slot(NodeId frame, const char* name) {
        auto r = engine_execute(ui_engine(ui), "component.makeSlot", Json{{"id", frame}, {"name", name}});
        ASSERT_TRUE(r) << r.error().text;
    }
    // Through the frame-to-frame cache, as the program paints, unless `fresh`.
    CanvasOutlineCache cache;
    std::vector<CanvasShape> paint(bool fresh = false) {
        CanvasPainter p(canvas_measure_fixed);
        canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), rect, 0, {}, fresh ? nullptr : &cache);
        return p.shapes();
    }
    static std::vector<const CanvasShape*> of(const std::vector<CanvasShape>& shapes, auto pred) {
        std::vector<const CanvasShape*> out;
        for (const CanvasShape& s : shapes)
            if (pred(s)) out.push_back(&s);
        return out;
    }
    static auto texts(const std::vector<CanvasShape>& shapes, std::string_view t) {
        return of(shapes, [&](const CanvasShape& s) { return s.kind == Kind::text && s.text == t; });
    }
    // The 1-point purple dashes, each a segment.
    static auto dashes(const std::vector<CanvasShape>& shapes) {
        return of(shapes, [](const CanvasShape& s) {
            return s.kind == Kind::segment && s.color == kCanvasPurple && s.width == 1;
        });
    }
    // Whether purple dashes run along the screen box's edges, the first from its top-left corner.
    static bool dashed_around(const std::vector<CanvasShape>& shapes, UiRect box) {
        auto on_edge = [&](UiVec2 p) {
            const bool on_x = (p.x == box.x0 || p.x == box.x1) && p.y >= box.y0 && p.y <= box.y1;
            const bool on_y = (p.y == box.y0 || p.y == box.y1) && p.x >= box.x0 && p.x <= box.x1;
            return on_x || on_y;
        };
        const auto all = dashes(shapes);
        const auto along = std::ranges::count_if(all, [&](const CanvasShape* s) {
            return on_edge(s->points[0]) && on_edge(s->points[1]);
        });
        const bool from_corner = std::ranges::any_of(all, [&](const CanvasShape* s) {
            return s->points[0] == UiVec2{box.x0, box.y0};
        });
        // Dash 4, gap 3: a period of 7 along the perimeter.
        const double perimeter = 2.0 * (box.x1 - box.x0 + box.y1 - box.y0);
        return from_corner && static_cast<double>(along) >= perimeter / 7 - 1;
    }
};

TEST_F(SlotOverlay, TheSelectionStandsForItsComponentsEachOnce) {
    const Document& d = *tab().document;
    const NodeId loose = add(RectangleKind{}, 700, 500, 10, 10);
    const NodeId in_instance = doc_node(d, instance)->children.front();
    struct Case {
        const char* what;
        std::vector<NodeId> selection;
        std::vector<NodeId> want;
    };
    const std::vector<Case> cases{
        {"a component", {card}, {card}},
        {"an instance", {instance}, {instance}},
        {"a layer in a component", {label}, {card}},
        {"a layer in an instance", {in_instance}, {instance}},
        {"a component and its layers", {body, card, label}, {card}},
        {"a layer outside any", {loose}, {}},
        {"a missing id", {987654}, {}},
        {"both, in selection order", {instance, body}, {instance, card}},
    };
    for (const Case& c : cases) EXPECT_EQ(canvas_slot_components(*tab().document, c.selection), c.want) << c.what;
}

TEST_F(SlotOverlay, ASelectedComponentOutlinesItsSlotFramesAndNamesTheWideOnes) {
    engine_set_selection(ui_engine(ui), {card});
    const auto shapes = paint();
    // Body: page (110, 110)-(310, 210), one to one on this canvas.
    EXPECT_TRUE(dashed_around(shapes, {110, 110, 310, 210}));
    EXPECT_TRUE(dashed_around(shapes, {110, 230, 140, 260}));
    // Its label: h = max(text 10, icon 11) = 11, the top 13 above the corner; the name 14 right of it.
    const auto name = texts(shapes, "Body");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0]->points[0], (UiVec2{124, 97.5f}));
    EXPECT_EQ(name[0]->font_size, 10);
    EXPECT_EQ(name[0]->color, kCanvasPurple);
    const auto icons = of(shapes, [](const CanvasShape& s) { return s.kind == Kind::icon && s.icon == Icon::Slot; });
    ASSERT_EQ(icons.size(), 1u) << "the narrow frame has no label";
    EXPECT_EQ(icons[0]->points, (std::vector<UiVec2>{{110, 97}, {121, 108}}));
    // "Icon" is 24 wide at the fixed measure: 30 < 24 + 14, so no label.
    EXPECT_TRUE(texts(shapes, "Icon").empty());
}

TEST_F(SlotOverlay, AnInstanceOrALayerInItShowsTheInstancesSlotFrames) {
    const NodeId in_instance = doc_node(*tab().document, instance)->children.front();
    for (NodeId picked : {instance, in_instance}) {
        engine_set_selection(ui_engine(ui), {picked});
        const auto shapes = paint();
        // The instance's copy of Body: (450 + 10, 100 + 10) on the page.
        EXPECT_TRUE(dashed_around(shapes, {460, 110, 660, 210})) << picked;
        EXPECT_EQ(texts(shapes, "Body").size(), 1u) << picked;
        // The main's own frames are not this selection's.
        EXPECT_FALSE(dashed_around(shapes, {110, 110, 310, 210})) << picked;
    }
}

TEST_F(SlotOverlay, FramesOffTheCanvasAndAnEmptySelectionDrawNothing) {
    engine_set_selection(ui_engine(ui), {});
    EXPECT_TRUE(dashes(paint()).empty());
    // Far off to the right: the component and its frames lie outside the canvas.
    show_canvas_800x600(1);
    tab().viewport.cx = 5000;
    engine_set_selection(ui_engine(ui), {card});
    const auto shapes = paint();
    EXPECT_TRUE(dashes(shapes).empty());
    EXPECT_TRUE(texts(shapes, "Body").empty());
    // Zoomed out, the wide frame's top edge is too short for its name: outline only.
    show_canvas_800x600(0.1);
    const auto small = paint();
    EXPECT_FALSE(dashes(small).empty());
    EXPECT_TRUE(texts(small, "Body").empty());
}

// The kept frames are found again for a new document value or selection, never shown stale.
TEST_F(SlotOverlay, KeptFramesFollowEditsAndSelectionChanges) {
    const auto same = [&](const char* what) {
        const auto kept = paint(), fresh = paint(true);
        ASSERT_EQ(kept.size(), fresh.size()) << what;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].points, fresh[i].points) << what << " " << i;
            EXPECT_EQ(kept[i].text, fresh[i].text) << what << " " << i;
        }
    };
    engine_set_selection(ui_engine(ui), {instance});
    same("first frame");
    EXPECT_TRUE(dashed_around(paint(), {460, 110, 660, 210}));
    // The instance moves: its slot frame moves with it on the next frame.
    auto moved = engine_execute(ui_engine(ui), "node.set", Json{{"ids", {instance}}, {"props", {{"x", 460}}}});
    ASSERT_TRUE(moved) << moved.error().text;
    same("after a move");
    EXPECT_TRUE(dashed_around(paint(), {470, 110, 670, 210}));
    // The main's slot frame grows: the instance's copy follows.
    auto grown = engine_execute(ui_engine(ui), "node.set", Json{{"ids", {body}}, {"props", {{"width", 220}}}});
    ASSERT_TRUE(grown) << grown.error().text;
    same("after a resize");
    engine_set_selection(ui_engine(ui), {card});
    same("another selection");
    EXPECT_TRUE(dashed_around(paint(), {110, 110, 330, 210}));
    engine_set_selection(ui_engine(ui), {});
    EXPECT_TRUE(dashes(paint()).empty());
    // The view moves without an edit: the kept corners are mapped anew.
    engine_set_selection(ui_engine(ui), {card});
    tab().viewport.cx += 50;
    same("a panned view");
    // The shapes are kept for the view too: added again as drawn while it stays, drawn anew when the
    // zoom, the canvas or the slot frame under a drag changes.
    same("the same view again");
    EXPECT_TRUE(dashed_around(paint(), {60, 110, 280, 210}));
    tab().viewport.zoom = 2;
    same("a zoomed view");
    rect = {0, 0, 400, 300};
    same("a smaller canvas");
    rect = {0, 0, 800, 600};
    tab().viewport = {};
    show_canvas_800x600(1);
    engine_set_selection(ui_engine(ui), {instance});
    engine_tools(ui_engine(ui)).overlay.drop_target = body;
    same("a drag over the main's slot frame");
    EXPECT_EQ(texts(paint(), "Body").size(), 2u) << "the instance's and the main's";
    engine_tools(ui_engine(ui)).overlay.drop_target.reset();
    same("the drag ended");
    EXPECT_EQ(texts(paint(), "Body").size(), 1u);
}

TEST_F(SlotOverlay, ASlotFrameUnderADragIsOutlinedPurpleAndShownWithoutASelection) {
    engine_set_selection(ui_engine(ui), {});
    engine_tools(ui_engine(ui)).overlay.drop_target = body;
    const auto shapes = paint();
    const auto solid = of(shapes, [](const CanvasShape& s) { return s.kind == Kind::polyline && s.closed; });
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0]->color, kCanvasPurple);
    EXPECT_EQ(texts(shapes, "Body").size(), 1u);
    // Listed once when its component is selected too.
    engine_set_selection(ui_engine(ui), {card});
    EXPECT_EQ(texts(paint(), "Body").size(), 1u);
    // A plain frame under a drag stays accent and gets no dashes.
    const NodeId plain = add(FrameKind{}, 500, 400, 100, 100);
    engine_set_selection(ui_engine(ui), {});
    engine_tools(ui_engine(ui)).overlay.drop_target = plain;
    const auto other = paint();
    const auto box = of(other, [](const CanvasShape& s) { return s.kind == Kind::polyline && s.closed; });
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0]->color, kCanvasAccent);
    EXPECT_TRUE(dashes(other).empty());
}

}  // namespace
}  // namespace zelto::shell
