/*
 * Checks layout grids, the bands and lines laid over a frame, and grid auto layout, which puts
 * children into cells. The auto layout tests follow its stages: children are assigned to cells,
 * tracks get their start and end positions, and a full run then sizes and places the children.
 * GridDoc supplies a frame in grid mode for the last two stages, and its tracks are edited between
 * calls that resolve the same document again.
 */
#include "zelto/layout/grid_layout.hpp"

#include "layout_fixture.hpp"

namespace zelto {
namespace {

using testing::LayoutDoc;

LayoutGrid grid_of(GridKind kind, double size, std::uint32_t count, double gutter, double offset, GridAlign align) {
    LayoutGrid g;
    g.kind = kind;
    g.size = size;
    g.count = count;
    g.gutter = gutter;
    g.offset = offset;
    g.align = align;
    return g;
}

TEST(LayoutGridRects, BandsAndLines) {
    struct Case {
        const char* name;
        LayoutGrid grid;
        double w, h;
        std::size_t count;
        double first_start, second_start, band;
    };
    const double third = 190.0 / 3;
    // With a count of 0, fixed bands fill the length: 8 * 100 + 7 * 20 = 940 fits in 1000 and a
    // ninth would need 1060. Stretched bands become a single one of 200 - 2 * 5 = 190. Centring
    // puts 320 of bands in 500 at 90, and max alignment measures the offset from the far end, 200
    // - 5 - 110 = 85. A negative gutter or offset counts as 0.
    for (const Case& k : std::vector<Case>{
             {"stretch columns", grid_of(GridKind::columns, 0, 12, 20, 10, GridAlign::stretch), 1000, 100, 12, 10,
              10 + 20 + (1000 - 20 - 220) / 12.0, (1000 - 20 - 220) / 12.0},
             {"as many as fit", grid_of(GridKind::columns, 100, 0, 20, 0, GridAlign::min), 1000, 100, 8, 0, 120, 100},
             {"centre ignores offset", grid_of(GridKind::columns, 100, 3, 10, 50, GridAlign::center), 500, 100, 3, 90,
              200, 100},
             {"negative gutter and size", grid_of(GridKind::rows, -5, 2, -3, -1, GridAlign::min), 100, 500, 2, 0, 60,
              60},
             {"max alignment", grid_of(GridKind::columns, 50, 2, 10, 5, GridAlign::max), 200, 10, 2, 85, 145, 50},
             {"one stretched band", grid_of(GridKind::columns, 0, 0, 10, 5, GridAlign::stretch), 200, 10, 1, 5, 0, 190},
             {"three stretched", grid_of(GridKind::columns, 0, 3, 0, 5, GridAlign::stretch), 200, 10, 3, 5,
              5 + third, third},
         }) {
        auto bands = layout_grid_rects(k.grid, k.w, k.h);
        // A fatal check, because the code below indexes the bands. With a single band second_start
        // is not compared, so its 0 in the table is a filler.
        ASSERT_EQ(bands.size(), k.count) << k.name;
        bool columns = k.grid.kind == GridKind::columns;
        EXPECT_NEAR(columns ? bands[0].x0 : bands[0].y0, k.first_start, 1e-9) << k.name;
        EXPECT_NEAR(columns ? bands[0].width() : bands[0].height(), k.band, 1e-9) << k.name;
        if (bands.size() > 1) {
            EXPECT_NEAR(columns ? bands[1].x0 : bands[1].y0, k.second_start, 1e-9) << k.name;
        }
    }
    auto lines = layout_grid_rects(grid_of(GridKind::grid, 0.5, 0, 0, 0, GridAlign::stretch), 25, 0);
    ASSERT_EQ(lines.size(), 4u);  // size 0.5 uses 10: x = 0, 10, 20 and one horizontal line
    EXPECT_EQ(lines[2], (Rect{20, 0, 20, 0}));
    // This asks for about a billion lines in each direction; the total over both is cut off at
    // 8000.
    EXPECT_EQ(layout_grid_rects(grid_of(GridKind::grid, 1, 0, 0, 0, GridAlign::stretch), 1e9, 1e9).size(), 8000u);
}

// Explicit cells are taken first, so b holds column 0 before a is placed, although a precedes it
// in the list. Automatic children then move on to columns 1 and 2, and the results keep the input
// order. With grid_rows at 0 the row count follows from the placements.
TEST(GridPlacement, ExplicitThenAutomaticWithoutBackfill) {
    LayoutDoc t;
    AutoLayout al;
    al.mode = LayoutMode::grid;
    al.grid_columns = 3;
    al.grid_rows = 0;
    NodeId f = t.frame(t.page(), 300, 300, al);
    NodeId a = t.rect(f, 10, 10), b = t.rect(f, 10, 10), c = t.rect(f, 10, 10);
    t.node_mut(b).child_layout_mut().grid_column = 0;
    t.node_mut(b).child_layout_mut().grid_row = 0;
    auto [p, rows] = layout_grid_place_children(t.doc, al, {a, b, c});
    EXPECT_EQ(p[0], (GridPlacement{a, 1, 0, 1, 1}));
    EXPECT_EQ(p[1], (GridPlacement{b, 0, 0, 1, 1}));
    EXPECT_EQ(p[2], (GridPlacement{c, 2, 0, 1, 1}));
    EXPECT_EQ(rows, 1u);

    // A wide automatic child forces a new row; later narrow ones don't go back to the hole.
    NodeId w = t.rect(f, 10, 10), n = t.rect(f, 10, 10);
    t.node_mut(w).child_layout_mut().grid_column_span = 3;
    NodeId first = t.rect(f, 10, 10);
    // Only the listed ids take cells, so the explicit cell of b is free again. With column 0
    // taken, a span of 3 does not fit in row 0 and w goes to row 1; n carries on from there to row
    // 2.
    auto [q, rows2] = layout_grid_place_children(t.doc, al, {first, w, n});
    EXPECT_EQ(q[0], (GridPlacement{first, 0, 0, 1, 1}));
    EXPECT_EQ(q[1], (GridPlacement{w, 0, 1, 3, 1}));
    EXPECT_EQ(q[2], (GridPlacement{n, 0, 2, 1, 1}));
    EXPECT_EQ(rows2, 3u);
}

TEST(GridPlacement, ClampsCellsSpansAndCounts) {
    LayoutDoc t;
    AutoLayout al;
    al.mode = LayoutMode::grid;
    al.grid_columns = 4;
    al.grid_rows = 5;
    NodeId f = t.frame(t.page(), 300, 300, al);
    NodeId far = t.rect(f, 10, 10), wide = t.rect(f, 10, 10);
    t.node_mut(far).child_layout_mut().grid_column = 7;
    t.node_mut(far).child_layout_mut().grid_row = 0;
    t.node_mut(far).child_layout_mut().grid_column_span = 2;
    al.grid_columns = 2;
    t.node_mut(wide).child_layout_mut().grid_column_span = 3;
    // Placement reads the al passed in, not the layout stored in the frame. An id that names no
    // node still yields an entry, so the results match the input one for one.
    auto [p, rows] = layout_grid_place_children(t.doc, al, {far, wide, NodeId{999999}});
    EXPECT_EQ(p[0].column, 0u);  // 2 columns now: min(2 - 2, 7)
    EXPECT_EQ(p[1].column_span, 2u);
    EXPECT_EQ(p[2].child, NodeId{999999});
    EXPECT_EQ(rows, 5u);
    al.grid_columns = 4;
    auto [p4, rows4] = layout_grid_place_children(t.doc, al, {far});
    // The start column is limited so that the span still fits: min(4 - 2, 7) = 2.
    EXPECT_EQ(p4[0].column, 2u);
    al.grid_rows = 5000;
    EXPECT_EQ(layout_grid_place_children(t.doc, al, {}).second, 1000u);
}

struct GridDoc : LayoutDoc {
    NodeId f = 0;
    explicit GridDoc(std::uint32_t columns, double w = 320, double pad = 10, double gap = 10) {
        AutoLayout al;
        al.mode = LayoutMode::grid;
        al.grid_columns = columns;
        al.grid_rows = 1;
        al.gap = gap;
        al.cross_gap = gap;
        al.padding = {pad, pad, pad, pad};
        f = frame(page(), w, 100, al);
    }
    // Returns a reference into the frame's node, so edits take effect at the next resolve. The
    // frame must have a layout, which the constructor gives it.
    AutoLayout& al() { return *node_mut(f).layout_mut(); }
};

TEST(GridResolve, TrackSizes) {
    {
        // Two paddings and two gaps leave 320 - 20 - 20 = 280 for three equal fill tracks. A
        // column is a pair of start and end, and the start includes the left padding.
        GridDoc g(3);
        g.al().column_tracks = {{Sizing::fill, 1}, {Sizing::fill, 1}, {Sizing::fill, 1}};
        auto r = layout_grid_resolve(g.doc, g.f);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->columns[0].first, 10, 1e-9);
        EXPECT_NEAR(r->columns[1].first, 10 + 280.0 / 3 + 10, 1e-9);
        EXPECT_NEAR(r->columns[2].first, 10 + 2 * (280.0 / 3 + 10), 1e-9);
    }
    {
        GridDoc g(2, 300, 0, 0);
        g.al().column_tracks = {{Sizing::fill, 2}, {Sizing::fill, 1}};
        auto r = layout_grid_resolve(g.doc, g.f);
        EXPECT_NEAR(r->columns[0].second - r->columns[0].first, 200, 1e-9);
        // By weight the columns are 200 and 100 wide, but b needs 150. Its column grows to that,
        // and the other gets what is left of 300.
        NodeId a = g.rect(g.f, 10, 10), b = g.rect(g.f, 150, 10);
        g.node_mut(a).child_layout_mut().grid_column = 0, g.node_mut(a).child_layout_mut().grid_row = 0;
        g.node_mut(b).child_layout_mut().grid_column = 1, g.node_mut(b).child_layout_mut().grid_row = 0;
        r = layout_grid_resolve(g.doc, g.f);
        EXPECT_NEAR(r->columns[0].second - r->columns[0].first, 150, 1e-9);
        EXPECT_NEAR(r->columns[1].second - r->columns[1].first, 150, 1e-9);
    }
    {
        // Spanning two hug columns whose single children need 50 each: 200 - 110 is shared out.
        GridDoc g(2, 300, 0, 10);
        g.node_mut(g.f).child_layout_mut().sizing_h = Sizing::hug;
        g.al().column_tracks = {{Sizing::hug, 0}, {Sizing::hug, 0}};
        // The first two children take one column each and w spans both on the next row. The
        // columns and their gap give 50 + 10 + 50 = 110, so w lacks 90 and each column grows by 45
        // to 95.
        NodeId a = g.rect(g.f, 50, 10), b = g.rect(g.f, 50, 10), w = g.rect(g.f, 200, 10);
        g.node_mut(w).child_layout_mut().grid_column_span = 2;
        (void)a, (void)b;
        auto r = layout_grid_resolve(g.doc, g.f);
        EXPECT_NEAR(r->columns[0].second - r->columns[0].first, 95, 1e-9);
        EXPECT_NEAR(r->columns[1].second - r->columns[1].first, 95, 1e-9);
        EXPECT_NEAR(r->content_width, 200, 1e-9);
        // Two fixed columns of 50: the spanning child changes nothing.
        g.al().column_tracks = {{Sizing::fixed, 50}, {Sizing::fixed, 50}};
        r = layout_grid_resolve(g.doc, g.f);
        EXPECT_NEAR(r->columns[1].second - r->columns[0].first, 110, 1e-9);
    }
    {
        GridDoc g(0);
        // A column count of 0 resolves as 1 and a large one stops at 1000; a frame that is not in
        // grid mode gives no result.
        EXPECT_EQ(layout_grid_resolve(g.doc, g.f)->columns.size(), 1u);
        g.al().grid_columns = 5000;
        EXPECT_EQ(layout_grid_resolve(g.doc, g.f)->columns.size(), 1000u);
        g.al().mode = LayoutMode::horizontal;
        EXPECT_FALSE(layout_grid_resolve(g.doc, g.f));
    }
}

TEST(GridFrame, FillChildAlignsInsideItsCellAndHuggingFrameSums) {
    GridDoc g(1, 100, 0, 0);
    g.al().main_align = MainAlign::center;
    g.al().row_tracks = {{Sizing::fixed, 50}};
    NodeId c = g.rect(g.f, 10, 10);
    // The child would fill a cell 100 wide but stops at its maximum of 40, and centring works
    // within the cell: (100 - 40) / 2 = 30.
    g.node_mut(c).child_layout_mut().sizing_h = Sizing::fill;
    g.node_mut(c).child_layout_mut().max_w = 40;
    g.run(g.f);
    EXPECT_DOUBLE_EQ(g.node(c).width, 40);
    EXPECT_DOUBLE_EQ(g.box(c).x0, 30);

    GridDoc h(2, 500, 5, 10);
    h.node_mut(h.f).child_layout_mut().sizing_h = Sizing::hug;
    h.node_mut(h.f).child_layout_mut().sizing_v = Sizing::hug;
    NodeId a = h.rect(h.f, 30, 20), b = h.rect(h.f, 40, 25);
    // A hugging frame has no width to hand out, so the fill child counts with its own 40. The row
    // takes the height of the taller child, 25.
    h.node_mut(b).child_layout_mut().sizing_h = Sizing::fill;
    h.run(h.f);
    EXPECT_DOUBLE_EQ(h.node(h.f).width, 5 + 30 + 10 + 40 + 5);
    EXPECT_DOUBLE_EQ(h.node(h.f).height, 5 + 25 + 5);
    EXPECT_DOUBLE_EQ(h.node(b).width, 40);
    EXPECT_DOUBLE_EQ(h.box(a).x0, 5);
    EXPECT_DOUBLE_EQ(h.box(b).x0, 45);
}

TEST(GridSnapLines, FollowVisibleGridsOfUnrotatedFrames) {
    LayoutDoc t;
    NodeId f = t.frame(t.page(), 100, 40);
    t.node_mut(f).grids_mut() = {grid_of(GridKind::columns, 20, 2, 10, 0, GridAlign::min),
                           grid_of(GridKind::grid, 20, 0, 0, 0, GridAlign::stretch)};
    auto [xs, ys] = layout_grid_snap_lines(t.doc, f, Affine::translate(1000, 0));
    // The column grid gives the edges 0, 20, 30 and 50, the line grid every 20 up to 100, both
    // moved by 1000. Values are listed grid by grid, neither sorted nor merged, so 1000 and 1020
    // appear twice. Columns add nothing to ys.
    EXPECT_EQ(xs, (std::vector<double>{1000, 1020, 1030, 1050, 1000, 1020, 1040, 1060, 1080, 1100}));
    EXPECT_EQ(ys, (std::vector<double>{0, 20, 40}));

    t.node_mut(f).grids_mut()[0].visible = false;
    EXPECT_EQ(layout_grid_snap_lines(t.doc, f, {}).first.size(), 6u);

    // A rotation of 1e-7 degrees still counts as none, while a quarter turn leaves both lists
    // empty.
    t.node_mut(f).transform = Affine::rotate(1e-7 * std::numbers::pi / 180);
    EXPECT_FALSE(layout_grid_snap_lines(t.doc, f, {}).first.empty());
    t.node_mut(f).transform = Affine::rotate(std::numbers::pi / 2);
    auto rotated = layout_grid_snap_lines(t.doc, f, {});
    EXPECT_TRUE(rotated.first.empty() && rotated.second.empty());
}

}  // namespace
}  // namespace zelto
