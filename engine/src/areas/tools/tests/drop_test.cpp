/*
 * Checks where a dragged layer would land: the index and marker line inside an auto layout frame,
 * the grouping of children into lines, and the container under a point on a page. Children get
 * fixed boxes, so each expected index and line follows from the numbers in the tables. The auto
 * layout cases build a fresh document each, because some of them alter a child before asking. The
 * container cases share one document and ask each question twice, with and without a prepared
 * candidate list, expecting the same answer.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine_test_support.hpp"
#include "zelto/engine/routines/drop.hpp"
#include "zelto/engine/tools/pointer.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using Line = std::array<double, 4>;

using test::kNaN;

// A frame with auto layout and children laid out by hand at the given boxes (x, y, w, h).
struct Row {
    Document doc = new_empty_document("drop");
    NodeId frame = 0;
    std::vector<NodeId> kids;
    Row(AutoLayout layout, std::vector<Rect> boxes) {
        frame = add_node(doc, FrameKind{}, "Stack", 0, 0, 500, 500);
        doc_node_mut_opt(doc, frame)->layout_mut() = layout;
        // x1 and y1 carry the width and height here, not the far corner: {60, 0, 50, 40} covers x
        // from 60 to 110.
        for (const Rect& b : boxes) kids.push_back(add_rect(doc, b.x0, b.y0, b.x1, b.y1, frame));
    }
};

AutoLayout layout(LayoutMode mode, bool wrap = false) {
    AutoLayout l;
    l.mode = mode;
    l.wrap = wrap;
    return l;
}

TEST(AutoLayoutDrop, IndexAndLine) {
    const std::vector<Rect> three{{0, 0, 50, 30}, {60, 0, 50, 40}, {120, 0, 50, 30}};
    struct Case {
        const char* what;
        AutoLayout layout;
        std::vector<Rect> boxes;
        double x, y;
        // Excluded children leave the count, unlike hidden or absolute ones. With the second child
        // taken out, the third is index 1; with the second merely hidden, the third stays index 2.
        // The line at 118 is the same either way.
        std::vector<std::size_t> excluded;  // by child position
        // Runs on the finished row, since it changes children through their ids; a null function
        // leaves the row as built.
        std::function<void(Row&)> tweak;
        DropSpot want;
    };
    // The line sits 2 units outside the child it marks and spans that child: before the one at x
    // 60 it is at 58, after the one ending at 170 it is at 172. With wrapping, y picks the line of
    // children first: y 45 is 5 units from both the line ending at 40 and the one starting at 50,
    // and the earlier wins. Without flow children, or with a NaN pointer, the spot is the end of
    // the child list and has no marker.
    const Case cases[] = {
        {"before the second child", layout(LayoutMode::horizontal), three, 70, 5, {}, nullptr, {1, Line{58, 0, 58, 40}}},
        {"after the last child", layout(LayoutMode::horizontal), three, 200, 5, {}, nullptr, {3, Line{172, 0, 172, 30}}},
        {"the dragged child is taken out", layout(LayoutMode::horizontal), three, 70, 5, {1}, nullptr,
         {1, Line{118, 0, 118, 30}}},
        {"a hidden child still counts in the index", layout(LayoutMode::horizontal), three, 70, 5, {},
         [](Row& r) { doc_node_mut_opt(r.doc, r.kids[1])->visible = false; }, {2, Line{118, 0, 118, 30}}},
        {"an absolute child still counts in the index", layout(LayoutMode::horizontal), three, 70, 5, {},
         [](Row& r) { doc_node_mut_opt(r.doc, r.kids[1])->child_layout_mut().absolute = true; },
         {2, Line{118, 0, 118, 30}}},
        {"vertical: the line runs across", layout(LayoutMode::vertical), {{0, 0, 30, 20}, {0, 30, 40, 20}}, 5, 35, {},
         nullptr, {1, Line{0, 28, 40, 28}}},
        {"a grid flows like a row", layout(LayoutMode::grid, true), three, 70, 5, {}, nullptr, {1, Line{58, 0, 58, 40}}},
        {"wrapping: equal distances keep the earlier line", layout(LayoutMode::horizontal, true),
         {{0, 0, 50, 40}, {60, 0, 50, 40}, {0, 50, 50, 40}, {60, 50, 50, 40}}, 200, 45, {}, nullptr,
         {2, Line{112, 0, 112, 40}}},
        {"wrapping: the second line", layout(LayoutMode::horizontal, true),
         {{0, 0, 50, 40}, {60, 0, 50, 40}, {0, 50, 50, 40}, {60, 50, 50, 40}}, 70, 80, {}, nullptr,
         {3, Line{58, 50, 58, 90}}},
        {"wrapping: after the last line", layout(LayoutMode::horizontal, true),
         {{0, 0, 50, 40}, {60, 0, 50, 40}, {0, 50, 50, 40}, {60, 50, 50, 40}}, 200, 300, {}, nullptr,
         {4, Line{112, 50, 112, 90}}},
        {"no flow children", layout(LayoutMode::horizontal), {{0, 0, 10, 10}}, 5, 5, {},
         [](Row& r) { doc_node_mut_opt(r.doc, r.kids[0])->visible = false; }, {1, std::nullopt}},
        {"a pointer that is not a number", layout(LayoutMode::horizontal), three, kNaN, 5, {}, nullptr,
         {3, std::nullopt}},
    };
    for (const Case& c : cases) {
        Row r(c.layout, c.boxes);
        if (c.tweak) c.tweak(r);
        std::vector<NodeId> excluded;
        for (std::size_t i : c.excluded) excluded.push_back(r.kids[i]);
        const auto spot = layout_auto_drop_index(r.doc, r.frame, c.x, c.y, excluded);
        ASSERT_TRUE(spot) << c.what;
        EXPECT_EQ(spot->index, c.want.index) << c.what;
        EXPECT_EQ(spot->line, c.want.line) << c.what;
    }
    // Here there is no spot at all, which differs from a spot without a line: a frame whose layout
    // was reset and an unknown id both give an empty result.
    Row plain(layout(LayoutMode::horizontal), three);
    doc_node_mut_opt(plain.doc, plain.frame)->layout_mut().reset();
    EXPECT_FALSE(layout_auto_drop_index(plain.doc, plain.frame, 70, 5, {}));
    EXPECT_FALSE(layout_auto_drop_index(plain.doc, 987654, 70, 5, {}));
}

TEST(AutoLayoutDrop, LinesBreakWhereAChildStartsBefore) {
    // A child opens a new line when it starts more than half a unit before the child preceding it.
    // From 49.6 to 49.2 is a step back of 0.4, so the line goes on; from 49.2 to 48.6 is 0.6, so
    // it breaks, and the last child at 0 breaks it again.
    Row r(layout(LayoutMode::horizontal, true),
          {{0, 0, 50, 10}, {49.6, 0, 50, 10}, {49.2, 0, 50, 10}, {48.6, 20, 50, 10}, {0, 40, 5, 5}});
    std::vector<NodeId> flow = r.kids;
    flow.insert(flow.begin() + 1, NodeId{987654});  // no box: skipped, its place still counts
    const auto lines = layout_drop_lines(r.doc, flow, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 3u) << "49.6 and 49.2 are within half a unit of the line's last start";
    // The unknown id sits at position 1 and yields no entry, yet the next child keeps position 2,
    // so positions remain valid indexes into the list passed in.
    EXPECT_EQ(lines[0][1].flow_position, 2u);
    EXPECT_EQ(lines[1].size(), 1u) << "48.6 is not";
    EXPECT_EQ(lines[2][0].box, (Line{0, 40, 5, 45}));
    // For columns the axes are swapped in the box: a child 50 wide and 10 high ends at 10, 50
    // instead of 50, 10.
    const auto columns = layout_drop_lines(r.doc, r.kids, true);
    EXPECT_EQ(columns.front().front().box, (Line{0, 0, 10, 50})) << "main axis first";
}

// The drop target over a page of shapes, frames, a group holding a frame, a hidden and a locked
// frame: picking among the page's drop candidates gives what a walk of every child gives.
TEST(DropContainer, CandidatesPickWhatEveryChildWould) {
    Document doc = new_empty_document("drop");
    const NodeId page = doc.pages.front();
    std::vector<NodeId> shapes;
    for (int i = 0; i < 20; ++i) shapes.push_back(add_rect(doc, i * 30.0, 0, 25, 25));
    const NodeId a = add_node(doc, FrameKind{}, "A", 0, 100, 200, 200);
    // Positions are relative to the parent, so this frame covers x 20 to 70 and y 120 to 170 on
    // the page.
    const NodeId inner = add_node(doc, FrameKind{}, "Inner", 20, 20, 50, 50, a);
    const NodeId group = add_node(doc, GroupKind{}, "G", 300, 100, 200, 200);
    const NodeId in_group = add_node(doc, FrameKind{}, "In group", 0, 0, 100, 100, group);
    const NodeId hidden = add_node(doc, FrameKind{}, "Hidden", 600, 100, 100, 100);
    doc_node_mut_opt(doc, hidden)->visible = false;
    const NodeId locked = add_node(doc, FrameKind{}, "Locked", 800, 100, 100, 100);
    doc_node_mut_opt(doc, locked)->locked = true;
    const NodeId over = add_rect(doc, 0, 100, 300, 300);  // a shape above frame A takes nothing

    const std::vector<NodeId> candidates = tool_drop_candidates(doc, page);
    // Just the page's direct children are listed, in child order. Nested frames are reached by
    // descending from them, and the hidden and locked frames stay in the list, so the picking step
    // has to pass over them itself.
    EXPECT_EQ(candidates, (std::vector<NodeId>{a, group, hidden, locked}));
    struct Probe {
        Point p;
        std::vector<NodeId> moving;
        NodeId want;
    };
    // The point (450, 250) is inside the group but outside its frame, and the page gets the drop:
    // the group itself doesn't take it. The same holds over the hidden and the locked frame. A
    // moving layer can't receive the drop, nor can its descendants: moving the inner frame leads
    // to A, moving A leads to the page.
    const Probe probes[] = {
        {{30, 130}, {}, inner},  {{150, 250}, {}, a},       {{310, 110}, {}, in_group}, {{450, 250}, {}, page},
        {{650, 150}, {}, page},  {{850, 150}, {}, page},    {{5, 5}, {}, page},         {{30, 130}, {inner}, a},
        {{30, 130}, {a}, page},  {{310, 110}, {shapes[0], over}, in_group},
    };
    for (const Probe& pr : probes) {
        EXPECT_EQ(tool_drop_container_at(doc, page, pr.p, pr.moving), pr.want) << pr.p.x << "," << pr.p.y;
        EXPECT_EQ(tool_drop_container_at(doc, page, pr.p, pr.moving, &candidates), pr.want) << pr.p.x << "," << pr.p.y;
    }
}

}  // namespace
}  // namespace zelto
