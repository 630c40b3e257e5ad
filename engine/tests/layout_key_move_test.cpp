// The auto-layout arrow-key moves: flow reorders, wrapped rows, grid cells and the step into the
// neighbouring frame, on the cases that set them apart.
#include <gtest/gtest.h>

#include "../src/cmd/transform_nudge_flow.hpp"
#include "edit_lists_fixture.hpp"

namespace zelto {
namespace {

using test::args_of;

// Builds auto-layout frames and calls `layout_key_move` straight on the first tab's document,
// without going through a command.
struct KeyMove : test::EditLists {
    NodeId al_frame(LayoutMode mode, double x, double y, double w, double h, NodeId parent = 0) {
        NodeId f = make(FrameKind{}, x, y, w, h, parent);
        // Everything but the mode keeps its default; a test that needs wrapping or columns sets
        // them afterwards.
        AutoLayout al;
        al.mode = mode;
        edit(f).layout_mut() = al;
        return f;
    }
    std::vector<NodeId> kids(NodeId id) { return node(id).children; }
    // The result tells whether anything moved. An error is thrown instead, so a test that expects
    // false can't pass because the call failed.
    bool key(NodeId frame, std::vector<NodeId> moving, bool horizontal, bool forward) {
        Document& d = doc_mut(tab());
        auto r = layout_key_move(d, frame, moving, horizontal, forward);
        if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
        return *r;
    }
};

TEST_F(KeyMove, FlowReorderMovesBlocksAndStopsAtTheEnd) {
    const NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 400, 50);
    const NodeId a = rect(0, 0, 10, 10, row), b = rect(20, 0, 10, 10, row), c = rect(40, 0, 10, 10, row),
                 d = rect(60, 0, 10, 10, row);
    struct Case {
        std::vector<NodeId> start, moving;
        bool forward;
        std::vector<NodeId> want;
        bool moved;
    };
    // A block steps over one neighbour at a time: b and c pass d together, and from the end they
    // stay put and report false. In the last case a is already first and can't move back, but c
    // still passes b, so the call reports true.
    for (const Case& k : std::vector<Case>{
             {{a, b, c, d}, {b, c}, true, {a, d, b, c}, true},
             {{a, d, b, c}, {b, c}, true, {a, d, b, c}, false},
             {{a, b, c, d}, {a, c}, false, {a, c, b, d}, true},
         }) {
        // Sets the order directly, so each case starts from its own list and not from the previous
        // result.
        edit(row).children = k.start;
        EXPECT_EQ(key(row, k.moving, true, k.forward), k.moved);
        EXPECT_EQ(kids(row), k.want);
    }
    EXPECT_FALSE(key(424242, {a}, true, true)) << "a missing frame moves nothing";
    // Unlike the key move, which treats a missing frame as nothing to do, applying an order to one
    // is an error.
    EXPECT_EQ(layout_apply_child_order(doc_mut(tab()), 424242, {a}).error().kind, CmdError::Kind::NoSuchNode);
}

TEST_F(KeyMove, WrappedRowsTakeTheClosestChildOfTheNextRow) {
    const NodeId row = al_frame(LayoutMode::horizontal, 0, 0, 60, 100);
    edit(row).layout_mut()->wrap = true;
    const NodeId a = rect(0, 0, 10, 10, row), b = rect(20, 0, 10, 10, row), c = rect(40, 0, 10, 10, row);
    const NodeId d = rect(0, 20, 10, 10, row), x = rect(38, 20, 10, 10, row);
    // A vertical key in a horizontal wrapping frame changes rows. From b at x = 20, d at 0 is 20
    // away and x at 38 is 18 away, so b lands after x. The near tie makes the choice depend on
    // distance and not on order.
    EXPECT_TRUE(key(row, {b}, false, true));
    EXPECT_EQ(kids(row), (std::vector<NodeId>{a, c, d, x, b})) << "after the child of the next row closest to it";
    EXPECT_FALSE(key(row, {b}, false, true)) << "the last row has no row after it (and no neighbouring frame)";

    // A child without a box (here one the document lacks) is in no row and does not glue the rows
    // after it together.
    const std::vector<NodeId> list{c, 424242, d, x};
    const auto rows = layout_wrap_rows(doc(), list, false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 1u);
    // The index is the position in the list passed in, with the skipped entry counted: d is at 2.
    EXPECT_EQ(rows[1].front().index, 2u);
}

TEST_F(KeyMove, GridStepsStayInsideTheColumnsAndRows) {
    const NodeId grid = al_frame(LayoutMode::grid, 0, 0, 300, 300);
    edit(grid).layout_mut()->grid_columns = 3;
    std::vector<NodeId> cells;
    // All six boxes coincide, so the results below can't come from their positions, only from the
    // columns and rows given to the cells.
    for (int i = 0; i < 6; ++i) cells.push_back(rect(0, 0, 10, 10, grid));
    // Pins a cell to a column and row, both counted from zero.
    const auto fixed = [&](NodeId id, std::uint32_t col, std::uint32_t row, std::uint32_t span = 1) {
        edit(id).child_layout_mut().grid_column = col;
        edit(id).child_layout_mut().grid_row = row;
        edit(id).child_layout_mut().grid_column_span = span;
    };
    fixed(cells[2], 2, 0);
    EXPECT_FALSE(key(grid, {cells[2]}, true, true)) << "column 2 of 3 can't move right";
    EXPECT_FALSE(key(grid, {cells[2]}, false, false)) << "row 0 can't move up";
    // Column 1 with a span of 2 already covers columns 1 and 2, the last of the three.
    fixed(cells[1], 1, 1, 2);
    EXPECT_FALSE(key(grid, {cells[1]}, true, true)) << "two columns wide in column 1 can't move right";
    // A fixed occupant takes the mover's old cell.
    fixed(cells[3], 1, 0);
    fixed(cells[4], 0, 0);
    // The cell in column 0 moves to column 1, and its occupant goes back to column 0, so the two
    // trade places.
    EXPECT_TRUE(key(grid, {cells[4]}, true, true));
    EXPECT_EQ(node(cells[4]).child_layout().grid_column, 1u);
    EXPECT_EQ(node(cells[3]).child_layout().grid_column, 0u);
}

TEST_F(KeyMove, IntoTheNextSiblingFrameUnlessItCantTakeThem) {
    // Makes a fresh pair of neighbouring frames in a stack of their own on every call, so the
    // moves of one case can't affect the next.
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
    // b is the last child of its frame, so there is no sibling left to pass and the step leads
    // into the frame on the right.
    EXPECT_TRUE(key(left, {b}, true, true));
    EXPECT_EQ(kids(left), std::vector<NodeId>{a});
    EXPECT_EQ(kids(right), (std::vector<NodeId>{b, r1})) << "at the near edge of the next frame";
    // Each case changes one condition of the successful move above, so a refusal can only come
    // from the lock or from the grid mode. The children must then keep their order.
    for (const auto& [lock, grid] : {std::pair{true, false}, std::pair{false, true}}) {
        const auto [l2, r2, a2, b2, x2] = build(lock, grid);
        EXPECT_FALSE(key(l2, {b2}, true, true)) << (lock ? "locked" : "grid");
        EXPECT_EQ(kids(l2), (std::vector<NodeId>{a2, b2}));
    }
}

}  // namespace
}  // namespace zelto
