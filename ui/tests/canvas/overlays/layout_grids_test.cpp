// Layout grids on the canvas: drawn for the layers that have them and show on the canvas, found from
// an index that follows each edit by the records it wrote, stacked as the page stacks them, and added
// again unchanged while neither the document nor the view moves.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {
namespace {

using Kind = CanvasShape::Kind;

// Two stretched columns over the whole frame, in a colour of the frame's own (its red channel).
LayoutGrid columns(std::uint8_t tag) {
    LayoutGrid g;
    g.kind = GridKind::columns;
    g.count = 2;
    g.gutter = 0;
    g.color = Color{static_cast<float>(tag) / 255.0f, 0, 0, 1};
    return g;
}

struct CanvasGrids : test::ShellFixture {
    CanvasOutlineCache cache;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
    }
    void set_grids(NodeId id, std::vector<LayoutGrid> g) { (*doc_node_mut(doc_mut(tab()), id))->set_grids(std::move(g)); }
    // The red channels of the grid bands drawn, in drawing order; through the kept index unless `fresh`.
    std::vector<int> bands(bool fresh = false) {
        CanvasPainter p(canvas_measure_fixed);
        canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), main_window_frame(ui).win.canvas.canvas_rect,
                              0, {}, fresh ? nullptr : &cache);
        std::vector<int> out;
        for (const CanvasShape& s : p.shapes())
            if (s.kind == Kind::rect_fill && s.color.a == 255 && s.color.g == 0 && s.color.b == 0 && s.color.r >= 10 &&
                s.color.r < 20)
                out.push_back(s.color.r);
        return out;
    }
    std::vector<int> each_once(bool fresh = false) {
        std::vector<int> b = bands(fresh);
        b.erase(std::unique(b.begin(), b.end()), b.end());
        return b;
    }
    std::vector<NodeId> indexed() { return {cache.grids.with_grids.begin(), cache.grids.with_grids.end()}; }
};

TEST_F(CanvasGrids, OnlyLayersWithGridsOnTheCanvasAreDrawnAndTheIndexFollowsEdits) {
    const NodeId a = add(FrameKind{}, 20, 20, 200, 200);
    const NodeId plain = add(FrameKind{}, 260, 20, 200, 200);
    const NodeId far = add(FrameKind{}, 5000, 20, 200, 200);
    const NodeId section = add(SectionKind{}, 500, 300, 280, 280);
    const NodeId in_section = add(FrameKind{}, 10, 10, 100, 100, section);
    const NodeId nested = add(FrameKind{}, 10, 10, 50, 50, a);
    set_grids(a, {columns(10)});
    set_grids(far, {columns(11)});
    set_grids(in_section, {columns(12)});
    set_grids(nested, {columns(13)});
    EXPECT_EQ(bands(), (std::vector<int>{10, 10, 12, 12})) << "two columns each; off the canvas and nested: none";
    EXPECT_EQ(bands(true), bands()) << "the index draws what a walk of every record finds";
    EXPECT_EQ(indexed(), (std::vector<NodeId>{a, far, in_section, nested}));
    const std::size_t walks = cache.grids.walks;

    // Edits change the index by the records they wrote.
    set_grids(plain, {columns(14)});
    set_grids(a, {});
    EXPECT_EQ(each_once(), (std::vector<int>{14, 12}));
    (*doc_node_mut(doc_mut(tab()), in_section))->visible = false;
    EXPECT_EQ(each_once(), (std::vector<int>{14}));
    (*doc_node_mut(doc_mut(tab()), in_section))->visible = true;
    (*doc_node_mut(doc_mut(tab()), section))->as_mut<SectionKind>()->contents_hidden = true;
    EXPECT_EQ(each_once(), (std::vector<int>{14})) << "a section's hidden contents show no grids";
    ASSERT_TRUE(doc_remove_node(doc_mut(tab()), far));
    (void)bands();
    EXPECT_EQ(indexed(), (std::vector<NodeId>{plain, in_section, nested}));
    EXPECT_EQ(cache.grids.walks, walks) << "small edits read only what they wrote";

    // Grids switched off in the view draw nothing.
    tab().viewport.layout_grids = false;
    EXPECT_TRUE(bands().empty());
}

TEST_F(CanvasGrids, OverlappingGridsStackAsTheirLayersDoAndAnIdleFrameAddsTheKeptShapes) {
    const NodeId under = add(FrameKind{}, 20, 20, 300, 300);
    const NodeId over = add(FrameKind{}, 100, 100, 300, 300);
    set_grids(under, {columns(10)});
    set_grids(over, {columns(11)});
    EXPECT_EQ(each_once(), (std::vector<int>{10, 11}));
    // The later layer brought to the back: its bands now come first.
    Node& p = **doc_node_mut(doc_mut(tab()), page);
    std::ranges::reverse(p.children);
    EXPECT_EQ(each_once(), (std::vector<int>{11, 10}));
    EXPECT_EQ(each_once(true), (std::vector<int>{11, 10}));

    // The same document and view again: the kept shapes, not a new drawing.
    ASSERT_TRUE(cache.grids.drawn);
    const CanvasPainter* kept = &cache.grids.drawn->shapes;
    EXPECT_EQ(bands().size(), 4u);
    EXPECT_EQ(&cache.grids.drawn->shapes, kept);
    EXPECT_EQ(cache.grids.drawn->doc, tab().document);
    // A pan draws afresh where the frames now are.
    tab().viewport.cx += 5000;
    EXPECT_TRUE(bands().empty());
}

}  // namespace
}  // namespace zelto::shell
