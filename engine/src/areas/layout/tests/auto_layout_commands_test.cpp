// Adding and removing auto layout through the executor: the layout inferred from where children
// stand, children reordered, hug sizing, and wrapping when the targets are no bare frames.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_compare.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// Runs the auto layout commands on small frames and compares the stored layout, sizing, child
// order and selection with values worked out by hand. The helpers build a frame and send a command
// with its target ids, and the tests then read the nodes back from the tab's document. Several
// tests also undo the command to see that layout and child order return together. Positions read
// after a command include the layout pass that follows it.
struct AutoLayoutFixture : test::PageFixture {
    NodeId frame(double x, double y, double w, double h, NodeId parent = 0) {
        return add_node(doc_mut(tab()), FrameKind{}, "Frame", x, y, w, h, parent);
    }
    const AutoLayout& layout_of(NodeId id) { return *node(id).layout(); }
    Json add(const std::vector<NodeId>& list, Json extra = Json::object(), std::string_view cmd = "layout.add") {
        extra["ids"] = ids(list);
        return run(cmd, extra);
    }
};

TEST(AutoLayoutRows, TitlesAndHelpAsTheCatalogueShowsThem) {
    struct Row {
        const char* id;
        const char* title;
        const char* help;
    };
    for (auto [id, title, help] : std::to_array<Row>({
             {"layout.add", "Add auto layout", "{ids?, direction? (horizontal|vertical|grid)}"},
             {"layout.remove", "Remove auto layout", "{ids?}"},
             {"layout.suggest", "Suggest auto layout", "{ids?, direction? (horizontal|vertical|grid)}"},
         })) {
        const CommandSpec* row = engine_command_lookup(id);
        // Stops the test on a missing row, because the checks after it dereference the pointer.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->title, title) << id;
        EXPECT_EQ(row->args_help, help) << id;
        EXPECT_TRUE(row->mutates) << id;
    }
}

TEST_F(AutoLayoutFixture, InfersDirectionGapAndPaddingFromPlaces) {
    constexpr Sizing hug = Sizing::hug, fixed = Sizing::fixed;
    struct Case {
        const char* what;
        // The third and fourth numbers of each Rect hold width and height here, not the far
        // corner.
        std::vector<Rect> children;  // x, y, w, h in a 100 x 20 frame
        LayoutMode mode;
        double gap;
        std::array<double, 4> padding;
        Sizing width = hug;  // an axis the frame was drawn much larger on keeps its size
    };
    // Padding reads top, right, bottom, left. In the first case the spaces are 10 and 20, mean 15,
    // and the room on the right is 100 - 90 = 10, within 2 * 0 + 16, so it is padding and the
    // width hugs. In the overlap case the space is -20, raised to 0, and the 60 left on the right
    // is over 16, so the width is fixed and that side takes the left's 0. A single child has no
    // neighbour to measure, so its gap stays at the default 10.
    const Case cases[] = {
        {"three in a row", {{0, 0, 20, 20}, {30, 0, 20, 20}, {70, 0, 20, 20}}, LayoutMode::horizontal, 15, {0, 10, 0, 0}},
        {"square spread ties to horizontal", {{0, 0, 50, 50}, {50, 50, 50, 50}}, LayoutMode::horizontal, 0, {0, 0, 0, 0}},
        {"overlaps give gap 0", {{0, 0, 30, 10}, {10, 0, 30, 10}}, LayoutMode::horizontal, 0, {0, 0, 10, 0}, fixed},
        {"mean 12.5 rounds up", {{0, 0, 10, 5}, {20, 0, 10, 5}, {45, 0, 10, 5}}, LayoutMode::horizontal, 13, {0, 0, 15, 0},
         fixed},
        {"mean 12.4 rounds down", {{0, 0, 10, 5}, {22.4, 0, 10, 5}}, LayoutMode::horizontal, 12, {0, 0, 15, 0}, fixed},
        {"a column", {{5, 0, 10, 10}, {5, 15, 10, 10}, {5, 30, 10, 10}}, LayoutMode::vertical, 5, {0, 5, 0, 5}, fixed},
        {"wide ones stacked make a column", {{0, 0, 80, 6}, {0, 8, 80, 6}, {0, 16, 80, 6}}, LayoutMode::vertical, 2,
         {0, 0, 0, 0}, fixed},
        {"tall ones side by side make a row", {{0, 0, 6, 20}, {8, 0, 6, 20}}, LayoutMode::horizontal, 2, {0, 0, 0, 0}, fixed},
        {"left of and above the origin", {{-10, -5, 20, 10}}, LayoutMode::horizontal, 10, {0, 0, 15, 0}, fixed},
        {"room within twice the other side's and 16 px is padding", {{10, 2, 60, 16}}, LayoutMode::horizontal, 10,
         {2, 30, 2, 10}},
    };
    for (const Case& c : cases) {
        // A new frame for each case, since a frame that already has a layout would be wrapped
        // instead of changed.
        const NodeId f = frame(0, 0, 100, 20);
        for (const Rect& r : c.children) rect(r.x0, r.y0, r.x1, r.y1, f);
        add({f});
        const AutoLayout& al = layout_of(f);
        EXPECT_EQ(al.mode, c.mode) << c.what;
        EXPECT_EQ(al.gap, c.gap) << c.what;
        EXPECT_EQ(al.padding, c.padding) << c.what;
        // Inference sets neither the cross gap nor wrapping, so both must still hold their
        // defaults.
        EXPECT_EQ(al.cross_gap, 10) << c.what;
        EXPECT_FALSE(al.wrap) << c.what;
        EXPECT_EQ(node(f).child_layout().sizing_h, c.width) << c.what;
        EXPECT_EQ(node(f).child_layout().sizing_v, hug) << c.what;
        // Hugging cases must come back to the drawn width as well: three children of 20, two gaps
        // of 15 and a right padding of 10 make 100.
        EXPECT_EQ(node(f).width, 100) << c.what;
        EXPECT_EQ(tab().selection, (std::vector<NodeId>{f})) << c.what;
    }
}

// A frame drawn much larger than its content on an axis: the far room is no padding (it takes the near
// side's), the frame keeps its size there and the content keeps to its side; no child moves.
TEST_F(AutoLayoutFixture, AFrameMuchLargerThanItsContentKeepsItsSizeAndItsChildrenTheirPlaces) {
    struct Case {
        const char* what;
        Rect frame;
        std::vector<Rect> children;
        LayoutMode mode;
        std::array<double, 4> padding;
        Sizing width, height;
        MainAlign main;
        CrossAlign cross;
    };
    std::vector<Rect> rows;  // fourteen 358 x 20 rows from y 24, 4 apart: a screen's list at its top
    // The last row ends at 24 + 13 * 24 + 20 = 356, which leaves 488 below it in a frame 844 high.
    // That is more than 2 * 24 + 16 = 64, so the height stays fixed and the bottom takes the top's
    // 24.
    for (int i = 0; i < 14; ++i) rows.push_back({16, 24.0 + i * 24, 358, 20});
    std::vector<Rect> low = rows;  // the same list against the bottom
    // Only y0 moves, as y1 holds the height. The list now runs from 488 to 820.
    for (Rect& r : low) r.y0 += 464;  // 24 from the bottom
    // The centred children start at 80, 60 and 70 but share the centre 100, so the start edge
    // fails and the centre is chosen; 30 below against 10 above is within 36 and stays padding.
    // The right-aligned ones have 110 on the left against 10 on the right, over 36, so both sides
    // take 10, the width is fixed and the cross alignment goes to the end. The strip's row has 300
    // against 30, over 76, which puts the main alignment at the end.
    const Case cases[] = {
        {"a list at a screen's top", {0, 0, 390, 844}, rows, LayoutMode::vertical, {24, 16, 24, 16}, Sizing::hug,
         Sizing::fixed, MainAlign::min, CrossAlign::min},
        {"a list at a screen's bottom", {0, 0, 390, 844}, low, LayoutMode::vertical, {24, 16, 24, 16}, Sizing::hug,
         Sizing::fixed, MainAlign::max, CrossAlign::min},
        {"centred children of three widths", {0, 0, 200, 120}, {{80, 10, 40, 20}, {60, 40, 80, 20}, {70, 70, 60, 20}},
         LayoutMode::vertical, {10, 60, 30, 60}, Sizing::hug, Sizing::hug, MainAlign::min, CrossAlign::center},
        {"right-aligned children", {0, 0, 200, 80}, {{150, 10, 40, 20}, {110, 40, 80, 20}}, LayoutMode::vertical,
         {10, 10, 20, 10}, Sizing::fixed, Sizing::hug, MainAlign::min, CrossAlign::max},
        {"a row at a strip's right", {0, 0, 400, 40}, {{300, 10, 30, 20}, {340, 10, 30, 20}}, LayoutMode::horizontal,
         {10, 30, 10, 30}, Sizing::fixed, Sizing::hug, MainAlign::max, CrossAlign::min},
    };
    for (const Case& c : cases) {
        const NodeId f = frame(c.frame.x0, c.frame.y0, c.frame.x1, c.frame.y1);
        std::vector<NodeId> kids;
        for (const Rect& r : c.children) kids.push_back(rect(r.x0, r.y0, r.x1, r.y1, f));
        std::vector<Rect> before;
        // Taken before the command runs, as the layout pass after it would already have moved a
        // child whose inferred place was wrong.
        for (NodeId k : kids) before.push_back(box(k));
        add({f});
        const AutoLayout& al = layout_of(f);
        EXPECT_EQ(al.mode, c.mode) << c.what;
        EXPECT_EQ(al.padding, c.padding) << c.what;
        EXPECT_EQ(node(f).child_layout().sizing_h, c.width) << c.what;
        EXPECT_EQ(node(f).child_layout().sizing_v, c.height) << c.what;
        EXPECT_EQ(al.main_align, c.main) << c.what;
        EXPECT_EQ(al.cross_align, c.cross) << c.what;
        // Width and height again sit in x1 and y1, so this compares against the drawn size.
        EXPECT_EQ(node(f).width, c.frame.x1) << c.what;
        EXPECT_EQ(node(f).height, c.frame.y1) << c.what;
        for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(box(kids[i]), before[i]) << c.what << " child " << i;
        // One undo must take the whole command back. The checks through `al` come before it
        // because that reference points into the node's layout.
        run("edit.undo");
        EXPECT_FALSE(node(f).layout().has_value()) << c.what;
    }
}

TEST_F(AutoLayoutFixture, EmptyFrameGetsDefaultsAndChildrenAreReordered) {
    const NodeId empty = frame(0, 0, 100, 100);
    const NodeId f = frame(200, 0, 100, 20);
    // Made rightmost first, so the stored order c, a, b differs from the order by x and the
    // reordering shows.
    const NodeId c = rect(70, 0, 20, 20, f), a = rect(0, 0, 20, 20, f), b = rect(30, 0, 20, 20, f);
    // The result lists the frames in the order they were asked for, the empty one included.
    EXPECT_EQ(add({empty, f}), json_parse(fmt::format(R"({{"ids":[{},{}]}})", empty, f)));
    EXPECT_EQ(layout_of(empty), AutoLayout{});
    // Nothing to hug: the empty frame keeps the size it was drawn at, fixed on both axes.
    EXPECT_EQ(node(empty).child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(node(empty).child_layout().sizing_v, Sizing::fixed);
    EXPECT_EQ(node(empty).width, 100);
    EXPECT_EQ(node(empty).height, 100);
    EXPECT_EQ(node(f).children, (std::vector<NodeId>{a, b, c}));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{empty, f}));
    // The layout pass after the command lays the row out: padding 0, gap 15.
    EXPECT_EQ(node(b).transform.e(), 35);
    // Hugging gives 3 * 20 + 2 * 15 + 10 = 100, the drawn width.
    EXPECT_EQ(node(f).width, 100);
    run("edit.undo");
    // The stored order comes back with the undo, not just the layout.
    EXPECT_EQ(node(f).children, (std::vector<NodeId>{c, a, b}));
    EXPECT_FALSE(node(f).layout().has_value());
}

TEST_F(AutoLayoutFixture, DirectionOverridesTheModeWithoutRegardToCase) {
    struct Case {
        const char* direction;
        LayoutMode mode;
    };
    // Only grid, column and vertical are matched by name, after lowering the case; "row" reaches
    // horizontal as the fallback.
    const Case cases[] = {{"Vertical", LayoutMode::vertical}, {"COLUMN", LayoutMode::vertical},
                          {"GRID", LayoutMode::grid},         {"row", LayoutMode::horizontal},
                          {"", LayoutMode::horizontal}};
    for (const Case& c : cases) {
        // Stored bottom-right first; a grid and a horizontal row order by x, a column by y.
        const NodeId f = frame(0, 0, 100, 100);
        const NodeId right_top = rect(50, 0, 10, 10, f), left_bottom = rect(0, 50, 10, 10, f);
        // The suggest command shares its handler with `layout.add`, so this covers that name as
        // well.
        add({f}, args_of({{"direction", c.direction}}), "layout.suggest");
        EXPECT_EQ(layout_of(f).mode, c.mode) << c.direction;
        const std::vector<NodeId> want = c.mode == LayoutMode::vertical ? std::vector<NodeId>{right_top, left_bottom}
                                                                        : std::vector<NodeId>{left_bottom, right_top};
        EXPECT_EQ(node(f).children, want) << c.direction;
        EXPECT_EQ(layout_of(f).gap, 40) << c.direction;  // inferred on the tied (horizontal) axis
    }
}

TEST_F(AutoLayoutFixture, OtherTargetsAreWrappedInABareFrame) {
    // Plain rectangles cannot hold a layout, so the command first wraps them in a new frame.
    const NodeId a = rect(10, 10, 20, 20), b = rect(40, 10, 20, 20);
    const NodeId f = add({a, b})["ids"][0].get<NodeId>();
    EXPECT_EQ(node(f).name, "Frame 1");
    // The handler clears the wrapper's fills and clipping, so wrapping leaves the look of the
    // layers alone.
    EXPECT_TRUE(node(f).fills().empty());
    EXPECT_FALSE(node(f).clip);
    EXPECT_EQ(node(f).children, (std::vector<NodeId>{a, b}));
    EXPECT_EQ(layout_of(f).mode, LayoutMode::horizontal);
    EXPECT_EQ(layout_of(f).gap, 10);
    // The wrapper fits its children exactly, from x 10 to 60, so no room is left for padding and
    // `a` stays at 10.
    EXPECT_EQ(layout_of(f).padding, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f}));
    EXPECT_EQ(box(a).x0, 10);

    // A frame that already has auto layout is wrapped in a new one.
    const NodeId outer = add({f})["ids"][0].get<NodeId>();
    EXPECT_NE(outer, f);
    EXPECT_EQ(node(outer).name, "Frame 2");
    EXPECT_EQ(node(f).parent, outer);
    EXPECT_TRUE(node(outer).layout().has_value());

    const NodeId section = add_node(doc_mut(tab()), SectionKind{}, "Section", 500, 0, 100, 100);
    // Holds on to the document as it was, for comparison after the failing command.
    const DocPtr before = tab().document;
    // The message names `object.group` because the wrapping step's error is passed on unchanged.
    EXPECT_EQ(fail("layout.add", args_of({{"ids", ids({a, section})}})),
              "invalid parameters for `object.group`: sections can't go in groups or frames");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    EXPECT_EQ(fail("layout.suggest", args_of({{"ids", ids({999999})}})), "no such node 999999");
}

TEST_F(AutoLayoutFixture, RemoveDropsTheLayoutAndHugSizing) {
    const NodeId f = frame(0, 0, 100, 20);
    const NodeId a = rect(0, 0, 20, 20, f), b = rect(50, 0, 20, 20, f);
    add({f});
    // Fill is set by hand to show that removal also resets the sizing of the children, which has
    // no meaning without a layout around them.
    edit(b).child_layout_mut().sizing_h = Sizing::fill;
    const double b_x = node(b).transform.e();
    // A target that has no layout is accepted by the removal and does not make it fail.
    const NodeId plain = rect(300, 0, 10, 10);
    EXPECT_EQ(run("layout.remove", args_of({{"ids", ids({f, plain})}})), cmd_ok_value());
    EXPECT_FALSE(node(f).layout().has_value());
    EXPECT_EQ(node(f).child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(node(b).child_layout().sizing_h, Sizing::fixed);
    // Removing the layout leaves the children where the last layout pass put them.
    EXPECT_EQ(node(b).transform.e(), b_x);
    EXPECT_EQ(node(a).transform.e(), 0);
    // The selection is still the one `layout.add` made, as removal selects nothing.
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{f}));
}

}  // namespace
}  // namespace zelto
