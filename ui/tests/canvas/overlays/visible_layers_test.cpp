// The layers the page overlays walk: a section whose contents are hidden is listed, its contents are
// not, so the canvas draws no title or outline for what it does not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "canvas/overlays/visible_layers.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// Builds small page trees and checks which layers the walk over a container's children yields,
// then checks that the painted overlays agree with it. Tests here compare the raw list and the
// single-layer query, while the fixture derived from this one paints a real canvas and searches
// the result for titles, click areas and frame outlines. The helpers change the live document, so
// a list or a painting taken earlier does not follow a later change and has to be taken again.
struct VisibleLayers : test::ShellFixture {
    NodeId named(NodeId id, std::string name) {
        (*doc_node_mut(doc_mut(tab()), id))->name = std::move(name);
        return id;
    }
    void show_contents(NodeId section, bool shown) {
        (*doc_node_mut(doc_mut(tab()), section))->as_mut<SectionKind>()->contents_hidden = !shown;
    }
    std::vector<NodeId> listed(NodeId container, std::uint32_t depth = 0) {
        std::vector<NodeId> out;
        // The walk appends to the list it is given, so starting from an empty one makes the result
        // exactly what this container contributes.
        canvas_visible_children(*tab().document, container, depth, out);
        return out;
    }
};

TEST_F(VisibleLayers, TheListLooksIntoSectionsWhoseContentsShowOnly) {
    const NodeId rect = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId open = add(SectionKind{}, 0, 300, 300, 300);
    const NodeId in_open = add(RectangleKind{}, 10, 10, 10, 10, open);
    const NodeId hidden_in_open = add(RectangleKind{}, 30, 10, 10, 10, open);
    (*doc_node_mut(doc_mut(tab()), hidden_in_open))->visible = false;
    const NodeId nested = add(SectionKind{}, 50, 50, 100, 100, open);
    const NodeId deep = add(FrameKind{}, 10, 10, 20, 20, nested);
    (void)add(RectangleKind{}, 2, 2, 5, 5, deep);  // a frame's contents are its own overlays' business
    const NodeId shut = add(SectionKind{true}, 400, 300, 300, 300);
    (void)add(RectangleKind{}, 10, 10, 10, 10, shut);
    // Parents come before their contents: open is followed by in_open, nested and then deep from
    // inside nested. Left out are the invisible rectangle, the rectangle inside the frame and the
    // one inside the shut section, while shut itself stays.
    EXPECT_EQ(listed(page), (std::vector<NodeId>{rect, open, in_open, nested, deep, shut}));
    EXPECT_TRUE(listed(424242).empty()) << "a missing container adds nothing";
    EXPECT_TRUE(listed(rect).empty()) << "nor one without children";
    // At the depth limit sections are listed, not entered.
    EXPECT_EQ(listed(page, 32), (std::vector<NodeId>{rect, open, shut}));
    // Starting at 31 leaves one level to go: nested is still entered, at depth 32, which is how
    // deep gets listed. Starting at 32 would stop at nested.
    EXPECT_EQ(listed(open, 31), (std::vector<NodeId>{in_open, nested, deep}));
    // One layer asked about answers as the list does.
    const std::vector<NodeId> all = listed(page);
    // Runs over the document's whole node table, so layers the list leaves out must be refused as
    // well as listed ones accepted.
    for (const auto& [id, ref] : tab().document->nodes)
        EXPECT_EQ(canvas_visible_child_of(*tab().document, id, page), std::ranges::find(all, id) != all.end()) << id;
    EXPECT_FALSE(canvas_visible_child_of(*tab().document, 424242, page));
}

// An 800 × 600 canvas showing the page one to one, with a section whose contents show beside one
// whose contents are hidden, each holding a frame.
struct VisibleLayerOverlays : VisibleLayers {
    NodeId open = 0, in_open = 0, nested = 0, deep = 0, shut = 0, in_shut = 0;
    void SetUp() override {
        VisibleLayers::SetUp();
        show_canvas_800x600(1);
        // The two top sections span x 0 to 380 and 400 to 780, within the 800 wide canvas, so a
        // missing title comes from hiding and not from lying off screen.
        open = named(add(SectionKind{}, 0, 20, 380, 400), "Open");
        in_open = named(add(FrameKind{}, 20, 40, 120, 80, open), "In open");
        nested = named(add(SectionKind{}, 160, 40, 200, 300, open), "Nested");
        deep = named(add(FrameKind{}, 20, 60, 120, 80, nested), "Deep");
        shut = named(add(SectionKind{true}, 400, 20, 380, 400), "Shut");
        in_shut = named(add(FrameKind{}, 20, 40, 120, 80, shut), "In shut");
    }
    std::vector<CanvasShape> shapes;
    std::vector<LabelArea> areas;
    // Replaces both the shapes and the areas of the previous painting. The queries below read only
    // these copies, so paint again after every change to the document.
    void paint() {
        CanvasPainter p(canvas_measure_fixed);
        areas = canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), main_window_frame(ui).win.canvas.canvas_rect, 0);
        shapes = p.shapes();
    }
    bool has_text(std::string_view t) const {
        // Compares the whole text, so "Open" is not found by way of "In open".
        return std::any_of(shapes.begin(), shapes.end(),
                           [&](const CanvasShape& s) { return s.kind == CanvasShape::Kind::text && s.text == t; });
    }
    bool has_area(NodeId id) const {
        return std::any_of(areas.begin(), areas.end(), [&](const LabelArea& a) { return a.id == id; });
    }
    // The frame's box on screen, as a frame outline draws it.
    std::vector<UiVec2> box(NodeId id) {
        // The world transform adds up the parents' offsets: deep starts at 0 + 160 + 20 = 180
        // across and 20 + 40 + 60 = 120 down. Page points serve as screen points here, which holds
        // only while the view is one to one and unshifted.
        const Affine w = doc_node_world_transform(*tab().document, id);
        const Node& n = *doc_node(*tab().document, id);
        std::vector<UiVec2> out;
        for (Point q : {Point{0, 0}, Point{n.width, 0}, Point{n.width, n.height}, Point{0, n.height}}) {
            const Point s = w.apply(q);
            out.push_back({static_cast<float>(s.x), static_cast<float>(s.y)});
        }
        return out;
    }
    long outlines_of(NodeId id) {
        const std::vector<UiVec2> b = box(id);
        // Matches point for point, so the corners must come in the same order, clockwise from the
        // top left, with no closing point repeated. The frames all lie at different places, so one
        // frame's outline is not counted for another.
        return std::count_if(shapes.begin(), shapes.end(), [&](const CanvasShape& s) {
            return s.kind == CanvasShape::Kind::polyline && s.points == b;
        });
    }
};

TEST_F(VisibleLayerOverlays, TitlesAndTheirClickAreasSkipWhatAHiddenSectionHolds) {
    paint();
    for (const char* shown : {"Open", "In open", "Nested", "Deep", "Shut"}) EXPECT_TRUE(has_text(shown)) << shown;
    EXPECT_FALSE(has_text("In shut"));
    EXPECT_TRUE(has_area(in_open));
    EXPECT_TRUE(has_area(deep)) << "a section inside a section shows its frames' titles too";
    EXPECT_TRUE(has_area(shut));
    EXPECT_FALSE(has_area(in_shut)) << "a title the canvas does not draw cannot be clicked";
    // Once the section shows its contents again, so does its frame's title.
    show_contents(shut, true);
    paint();
    EXPECT_TRUE(has_text("In shut"));
    EXPECT_TRUE(has_area(in_shut));
    // Hiding the outer section is enough to remove Deep as well, although nested still shows its
    // own contents: the walk never gets that far.
    show_contents(open, false);
    paint();
    for (const char* gone : {"In open", "Nested", "Deep"}) EXPECT_FALSE(has_text(gone)) << gone;
    EXPECT_TRUE(has_text("Open"));
}

TEST_F(VisibleLayerOverlays, FrameOutlinesSkipWhatAHiddenSectionHolds) {
    tab().viewport.frame_outlines = true;
    paint();
    // Exactly one, so an outline drawn twice fails too.
    EXPECT_EQ(outlines_of(in_open), 1);
    EXPECT_EQ(outlines_of(deep), 1);
    EXPECT_EQ(outlines_of(in_shut), 0);
    show_contents(shut, true);
    paint();
    EXPECT_EQ(outlines_of(in_shut), 1);
}

}  // namespace
}  // namespace zelto::shell
