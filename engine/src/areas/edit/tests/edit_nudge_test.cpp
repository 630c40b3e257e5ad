/*
 * Drives arrow-key moves and resizes of layers and checks where they end up. Most tests send
 * `transform.nudge` or `transform.nudgeSize` through the engine and read transforms, child order
 * and the undo list back from the current tab; the later ones call `layout_key_move` directly to
 * see whether it reports a move. What a nudge changes depends on the parent: a free layer changes
 * its transform, a child in a flow changes its place in `children` or its parent, and a grid child
 * changes its cell. State carries over from one step to the next within a test, so the order of
 * the steps matters.
 */
#include <gtest/gtest.h>

#include <array>

#include "areas/edit/transform_nudge_flow.hpp"
#include "edit_lists_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::args_of;

struct Nudge : test::EditLists {
    // Gives the translation part of the node's own transform, so the point is relative to the
    // parent and stays the same when an ancestor moves.
    Point at(NodeId id) { return {node(id).transform.e(), node(id).transform.f()}; }
    // Sets the mode and leaves wrap and the column count at the `AutoLayout` defaults; tests that
    // depend on them change them afterwards.
    NodeId al_frame(LayoutMode mode, double x, double y, double w, double h, NodeId parent = 0) {
        NodeId f = make(FrameKind{}, x, y, w, h, parent);
        AutoLayout al;
        al.mode = mode;
        edit(f).layout_mut() = al;
        return f;
    }
    std::vector<NodeId> children(NodeId id) { return node(id).children; }
    // One arrow-key move of the given children of `frame`, straight on the tab's document.
    bool key(NodeId frame, std::vector<NodeId> moving, bool horizontal, bool forward) {
        // An error becomes an exception, so a false result from this helper means that nothing
        // moved, not that the call failed.
        auto r = layout_key_move(doc_mut(tab()), frame, moving, horizontal, forward);
        if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
        return *r;
    }
};

TEST_F(Nudge, FreeLayersMoveByTheAmount) {
    NodeId r = rect(10, 20);
    engine_set_selection(e, {r});
    struct Case {
        Json args;
        Point want;
    };
    // The cases share one rectangle and add up: x goes 10, 11, 21, 22, 22. A plain step is 1 and a
    // big one 10 by default, and the last case shows that numbers given as strings are read too.
    for (const auto& c : std::to_array<Case>({{args_of({{"dx", 1}}), {11, 20}},
                                              {args_of({{"dx", 1}, {"big", true}}), {21, 20}},
                                              {args_of({{"dx", 1}, {"dy", -1}}), {22, 19}},
                                              {args_of({{"dx", "0"}, {"dy", "2"}}), {22, 21}}})) {
        run("transform.nudge", c.args);
        EXPECT_EQ(at(r), c.want) << c.args.dump();
    }
    engine_prefs(e).nudge_small = 2;
    // `dx` counts steps and is no distance: with a small step of 2, -1 takes x from 22 to 20.
    run("transform.nudge", args_of({{"dx", -1}}));
    EXPECT_EQ(at(r), (Point{20, 21}));
    EXPECT_EQ(tab().undo.back().label, "Nudge");
    EXPECT_EQ(tab().selection, std::vector<NodeId>{r});

    auto before = tab().document;
    std::size_t depth = tab().undo.size();
    // A zero nudge must leave both the document and the undo depth alone, or an empty undo step
    // would pile up.
    run("transform.nudge", args_of({{"dx", 0}}));
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(tab().undo.size(), depth);
}

TEST_F(Nudge, OnlyTheTopmostTargetMoves) {
    NodeId f = make(FrameKind{}, 0, 0, 100, 100);
    NodeId inner = rect(5, 5, 10, 10, f);
    // The child is listed before its frame to show that the order of the ids doesn't matter.
    // Moving both would shift the child twice on the page; its local position stays 5,5 because
    // the frame carries it along.
    run("transform.nudge", args_of({{"ids", ids({inner, f})}, {"dx", 1}}));
    EXPECT_EQ(at(f), (Point{1, 0}));
    EXPECT_EQ(at(inner), (Point{5, 5}));
}

TEST_F(Nudge, LayersInTurnedOrScaledFramesMoveAlongThePage) {
    // A frame turned a quarter and one scaled by two: the arrow still moves by the amount on the page.
    NodeId turned = make(FrameKind{}, 100, 0, 100, 100);
    edit(turned).transform = Affine{{0, 1, -1, 0, 100, 0}};
    NodeId scaled = make(FrameKind{}, 300, 0, 100, 100);
    edit(scaled).transform = Affine{{2, 0, 0, 2, 300, 0}};
    NodeId a = rect(10, 10, 10, 10, turned), b = rect(10, 10, 10, 10, scaled);
    // Compares page positions, since the local steps differ between the two frames while the step
    // on the page has to be the same.
    const auto page_origin = [&](NodeId id) { return doc_node_world_transform(doc(), id).apply({0, 0}); };
    const Point a0 = page_origin(a), b0 = page_origin(b);
    run("transform.nudge", args_of({{"ids", ids({a, b})}, {"dx", 1}, {"dy", 2}}));
    const Point a1 = page_origin(a), b1 = page_origin(b);
    EXPECT_NEAR(a1.x - a0.x, 1, 1e-12);
    EXPECT_NEAR(a1.y - a0.y, 2, 1e-12);
    EXPECT_NEAR(b1.x - b0.x, 1, 1e-12);
    EXPECT_NEAR(b1.y - b0.y, 2, 1e-12);
    // The page step 1,2 is divided by the frame's scale of 2, which gives a local step of 0.5,1
    // from 10,10.
    EXPECT_EQ(at(b), (Point{10.5, 11}));
}

TEST_F(Nudge, FlowChildrenMoveOnePlace) {
    NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 300, 50);
    NodeId a = rect(0, 0, 10, 10, row), b = rect(20, 0, 10, 10, row), c = rect(40, 0, 10, 10, row);
    // In a flow the arrow means one place in the child order. The two selected neighbours move as
    // a block, so c ends up in front of them.
    run("transform.nudge", args_of({{"ids", ids({a, b})}, {"dx", 1}}));
    EXPECT_EQ(children(row), (std::vector<NodeId>{c, a, b}));
    run("transform.nudge", args_of({{"ids", ids({b})}, {"dx", -1}}));
    EXPECT_EQ(children(row), (std::vector<NodeId>{c, b, a}));

    // At the edge nothing changes: same document value, no undo step.
    auto before = tab().document;
    std::size_t depth = tab().undo.size();
    // a is already last, so right has no place to go. Down runs across the row, which has no
    // second line and no neighbouring frame to enter.
    run("transform.nudge", args_of({{"ids", ids({a})}, {"dx", 1}}));
    run("transform.nudge", args_of({{"ids", ids({a})}, {"dy", 1}}));
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(tab().undo.size(), depth);
}

TEST_F(Nudge, HiddenAndAbsoluteChildrenMoveByDistance) {
    NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 300, 50);
    NodeId a = rect(0, 0, 10, 10, row), hidden = rect(20, 0, 10, 10, row), absolute = rect(40, 0, 10, 10, row);
    // Hidden and absolute children take no place in the flow, so they move by distance like free
    // layers and the child order stays as it was.
    edit(hidden).visible = false;
    edit(absolute).child_layout_mut().absolute = true;
    run("transform.nudge", args_of({{"ids", ids({hidden, absolute})}, {"dx", 1}, {"dy", 1}}));
    EXPECT_EQ(at(hidden), (Point{21, 1}));
    EXPECT_EQ(at(absolute), (Point{41, 1}));
    EXPECT_EQ(children(row), (std::vector<NodeId>{a, hidden, absolute}));
}

TEST_F(Nudge, OtherChildrenKeepTheirSlots) {
    NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 300, 50);
    NodeId a = rect(0, 0, 10, 10, row), hidden = rect(20, 0, 10, 10, row), b = rect(40, 0, 10, 10, row);
    edit(hidden).visible = false;
    // a trades with b, the next child that takes part in the flow. The hidden child keeps index 1
    // instead of counting as a place or being pushed along.
    run("transform.nudge", args_of({{"ids", ids({a})}, {"dx", 1}}));
    EXPECT_EQ(children(row), (std::vector<NodeId>{b, hidden, a}));
}

TEST_F(Nudge, BetweenWrappedLines) {
    NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 60, 100);
    edit(row).layout_mut()->wrap = true;
    NodeId a = rect(0, 0, 10, 10, row), b = rect(20, 0, 10, 10, row), c = rect(40, 0, 10, 10, row);
    NodeId d = rect(0, 20, 10, 10, row), x = rect(22, 20, 10, 10, row);
    // x at 22 is closest to b at 20 in the line above. Moving up puts it in front of that child,
    // even though x lies slightly to the right of it.
    run("transform.nudge", args_of({{"ids", ids({x})}, {"dy", -1}}));
    EXPECT_EQ(children(row), (std::vector<NodeId>{a, x, b, c, d}));
}

TEST_F(Nudge, GridCells) {
    NodeId grid = al_frame(LayoutMode::grid, 0, 0, 200, 200);
    // Both rectangles sit at 0,0: the cells of auto-placed children follow from the child order,
    // not from their coordinates.
    NodeId a = rect(0, 0, 10, 10, grid), b = rect(0, 0, 10, 10, grid);
    // Two auto-placed children trade places in the child order.
    run("transform.nudge", args_of({{"ids", ids({b})}, {"dx", -1}}));
    EXPECT_EQ(children(grid), (std::vector<NodeId>{b, a}));
    // Past the last column: nothing.
    auto before = tab().document;
    run("transform.nudge", args_of({{"ids", ids({a})}, {"dx", 1}}));
    EXPECT_EQ(tab().document, before);
    // Into an empty cell: that cell becomes explicit.
    run("transform.nudge", args_of({{"ids", ids({a})}, {"dy", 1}}));
    // Columns and rows count from 0. After the trade a was the second child, in column 1 of row 0,
    // so one step down is column 1, row 1.
    EXPECT_EQ(node(a).child_layout().grid_column, 1u);
    EXPECT_EQ(node(a).child_layout().grid_row, 1u);
    // Explicit cells trade.
    edit(b).child_layout_mut().grid_column = 1;
    edit(b).child_layout_mut().grid_row = 0;
    // b starts at column 1, row 0, right above a. The step down swaps their rows and leaves both
    // in column 1.
    run("transform.nudge", args_of({{"ids", ids({b})}, {"dy", 1}}));
    EXPECT_EQ(node(b).child_layout().grid_row, 1u);
    EXPECT_EQ(node(a).child_layout().grid_row, 0u);
    EXPECT_EQ(node(a).child_layout().grid_column, 1u);
}

TEST_F(Nudge, IntoTheNeighbouringFrame) {
    NodeId stack = al_frame(LayoutMode::vertical, 0, 0, 200, 200);
    NodeId top = al_frame(LayoutMode::horizontal, 0, 0, 200, 50, stack);
    NodeId bottom = al_frame(LayoutMode::horizontal, 0, 100, 200, 50, stack);
    NodeId a1 = rect(0, 0, 20, 20, top), a2 = rect(100, 0, 20, 20, top);
    NodeId b1 = rect(0, 0, 20, 20, bottom), b2 = rect(50, 0, 20, 20, bottom), b3 = rect(150, 0, 20, 20, bottom);
    // Down runs across `top`, so a2 leaves for the next frame in the stack. There its place
    // follows its x position: 100 lies between b2 at 50 and b3 at 150.
    run("transform.nudge", args_of({{"ids", ids({a2})}, {"dy", 1}}));
    EXPECT_EQ(children(top), std::vector<NodeId>{a1});
    EXPECT_EQ(children(bottom), (std::vector<NodeId>{b1, b2, a2, b3}));
    EXPECT_EQ(node(a2).parent, bottom);
    // Locked neighbours take nothing.
    edit(top).locked = true;
    auto before = tab().document;
    run("transform.nudge", args_of({{"ids", ids({b1})}, {"dy", -1}}));
    EXPECT_EQ(tab().document, before);
}

TEST_F(Nudge, ResizeByNudge) {
    NodeId r = rect(5, 5, 30, 40);
    engine_set_selection(e, {r});
    // The width stops at 0 instead of going negative, and leaving out `dh` keeps the height.
    run("transform.nudgeSize", args_of({{"dw", -1000}}));
    EXPECT_EQ(node(r).width, 0);
    EXPECT_EQ(node(r).height, 40);
    EXPECT_EQ(tab().undo.back().label, "Resize by nudge");
    run("transform.nudgeSize", args_of({{"dw", 0}, {"dh", 1}}));
    EXPECT_EQ(node(r).width, 0);
    EXPECT_EQ(node(r).height, 41);
    // A big step grows the width from 0 to 10. The position stays 5,5 through all three resizes.
    run("transform.nudgeSize", args_of({{"dw", 1}, {"big", true}}));
    EXPECT_EQ(node(r).width, 10);
    EXPECT_EQ(at(r), (Point{5, 5}));
}

TEST_F(Nudge, Errors) {
    EXPECT_EQ(err("transform.nudge", args_of({{"dx", 1}})),
              "command `transform.nudge` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("transform.nudgeSize", args_of({{"dw", 1}})),
              "command `transform.nudgeSize` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("transform.nudge", args_of({{"ids", ids({777})}, {"dx", 1}})), "no such node 777");
    // Without a tab the missing document is reported, even though ids are passed.
    engine_drop_tabs(e);
    EXPECT_EQ(err("transform.nudge", args_of({{"ids", ids({1})}, {"dx", 1}})), "no open document");
    EXPECT_EQ(err("transform.nudgeSize", args_of({{"ids", ids({1})}, {"dw", 1}})), "no open document");
}

TEST_F(Nudge, FlowReorderMovesBlocksAndStopsAtTheEnd) {
    const NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 400, 50);
    const NodeId a = rect(0, 0, 10, 10, row), b = rect(20, 0, 10, 10, row), c = rect(40, 0, 10, 10, row),
                 d = rect(60, 0, 10, 10, row);
    // `moved` is the expected return value: whether at least one of the children changed place.
    struct Case {
        std::vector<NodeId> start, moving;
        bool forward;
        std::vector<NodeId> want;
        bool moved;
    };
    // In the second case the block already sits at the end, so nothing moves. In the third the
    // moving children are not adjacent: a is stuck at the start while c still steps over b, which
    // counts as a move.
    for (const Case& k : std::vector<Case>{
             {{a, b, c, d}, {b, c}, true, {a, d, b, c}, true},
             {{a, d, b, c}, {b, c}, true, {a, d, b, c}, false},
             {{a, b, c, d}, {a, c}, false, {a, c, b, d}, true},
         }) {
        edit(row).children = k.start;
        EXPECT_EQ(key(row, k.moving, true, k.forward), k.moved);
        EXPECT_EQ(children(row), k.want);
    }
    // The two functions treat an unknown frame differently: the key move reports false without an
    // error, while applying a child order fails with `NoSuchNode`.
    EXPECT_FALSE(key(424242, {a}, true, true)) << "a missing frame moves nothing";
    EXPECT_EQ(layout_apply_child_order(doc_mut(tab()), 424242, {a}).error().kind, CmdError::Kind::NoSuchNode);
}

TEST_F(Nudge, WrappedRowsTakeTheClosestChildOfTheNextRow) {
    const NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 60, 100);
    edit(row).layout_mut()->wrap = true;
    const NodeId a = rect(0, 0, 10, 10, row), b = rect(20, 0, 10, 10, row), c = rect(40, 0, 10, 10, row);
    const NodeId d = rect(0, 20, 10, 10, row), x = rect(38, 20, 10, 10, row);
    // Down from b at x 20: d at 0 is 20 away and x at 38 is 18 away, so x is the closest. Moving
    // forward places b after it, where the upward move in `BetweenWrappedLines` goes in front.
    EXPECT_TRUE(key(row, {b}, false, true));
    EXPECT_EQ(children(row), (std::vector<NodeId>{a, c, d, x, b})) << "after the child of the next row closest to it";
    EXPECT_FALSE(key(row, {b}, false, true)) << "the last row has no row after it (and no neighbouring frame)";

    // A child without a box (here one the document lacks) is in no row and does not glue the rows
    // after it together.
    const std::vector<NodeId> list{c, 424242, d, x};
    const auto rows = layout_wrap_rows(doc(), list, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 1u);
    // `index` is the position in the list passed in, with the skipped id counted: c is 0, the
    // missing one 1, so the second row starts with d at 2.
    EXPECT_EQ(rows[1].front().index, 2u);
}

TEST_F(Nudge, GridStepsStayInsideTheColumnsAndRows) {
    const NodeId grid = al_frame(LayoutMode::grid, 0, 0, 300, 300);
    edit(grid).layout_mut()->grid_columns = 3;
    std::vector<NodeId> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(rect(0, 0, 10, 10, grid));
    // Pins a child to an explicit cell; `col` and `row` count from 0, and `span` is its width in
    // columns.
    const auto fixed = [&](NodeId id, std::uint32_t col, std::uint32_t row, std::uint32_t span = 1) {
        edit(id).child_layout_mut().grid_column = col;
        edit(id).child_layout_mut().grid_row = row;
        edit(id).child_layout_mut().grid_column_span = span;
    };
    fixed(cells[2], 2, 0);
    EXPECT_FALSE(key(grid, {cells[2]}, true, true)) << "column 2 of 3 can't move right";
    EXPECT_FALSE(key(grid, {cells[2]}, false, false)) << "row 0 can't move up";
    // Column 1 with a span of 2 covers columns 1 and 2 of 3. One step right would need a column 3,
    // so the limit applies to the far edge of the child, not to its first column.
    fixed(cells[1], 1, 1, 2);
    EXPECT_FALSE(key(grid, {cells[1]}, true, true)) << "two columns wide in column 1 can't move right";
    // A fixed occupant takes the mover's old cell.
    fixed(cells[3], 1, 0);
    fixed(cells[4], 0, 0);
    // The mover goes from column 0 to column 1 of row 0, and the pinned child there is sent to
    // column 0, so the two don't end up in the same cell.
    EXPECT_TRUE(key(grid, {cells[4]}, true, true));
    EXPECT_EQ(node(cells[4]).child_layout().grid_column, 1u);
    EXPECT_EQ(node(cells[3]).child_layout().grid_column, 0u);
}

TEST_F(Nudge, IntoTheNextSiblingFrameUnlessItCantTakeThem) {
    // Each call builds a new stack, so the frames changed by the first move play no part in the
    // later cases.
    const auto build = [&](bool lock, bool grid) {
        const NodeId stack = al_frame(LayoutMode::horizontal, 0, 0, 500, 100);
        const NodeId left = al_frame(LayoutMode::horizontal, 0, 0, 200, 100, stack);
        const NodeId right = al_frame(grid ? LayoutMode::grid : LayoutMode::horizontal, 250, 0, 200, 100, stack);
        const NodeId a = rect(0, 0, 20, 20, left), b = rect(100, 0, 20, 20, left);
        const NodeId r1 = rect(0, 0, 20, 20, right);
        edit(right).locked = lock;
        return std::array<NodeId, 5>{left, right, a, b, r1};
    };
    const auto [left, right, a, b, r1] = build(false, false);
    // b is last in `left`, so a step along the row's own axis leaves the frame. It enters `right`
    // at the side it comes from, in front of r1.
    EXPECT_TRUE(key(left, {b}, true, true));
    EXPECT_EQ(children(left), std::vector<NodeId>{a});
    EXPECT_EQ(children(right), (std::vector<NodeId>{b, r1})) << "at the near edge of the next frame";
    for (const auto& [lock, grid] : {std::pair{true, false}, std::pair{false, true}}) {
        const auto [l2, r2, a2, b2, x2] = build(lock, grid);
        // A next sibling that is locked or is a grid takes no children this way; the move reports
        // false and b2 stays in its frame.
        EXPECT_FALSE(key(l2, {b2}, true, true)) << (lock ? "locked" : "grid");
        EXPECT_EQ(children(l2), (std::vector<NodeId>{a2, b2}));
    }
}

}  // namespace
}  // namespace zelto
