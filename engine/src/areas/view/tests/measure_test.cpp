// Distance measuring: labels, lines between boxes and to guides, auto layout padding and gaps, drag
// spacing, guides near the pointer, and the measure commands.
#include <gtest/gtest.h>

#include <numbers>

#include "engine_test_support.hpp"
#include "shared/distance/measure.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// Expected lines are built with the end points in drawing order. The comparisons are exact, so
// swapping the two ends makes a different line.
MeasureLine solid(const char* label, double x0, double y0, double x1, double y1) {
    return {std::string(label), x0, y0, x1, y1, false};
}
// A dashed line only leads the eye to the target and carries no distance, hence the missing label.
MeasureLine dashed(double x0, double y0, double x1, double y1) { return {std::nullopt, x0, y0, x1, y1, true}; }

TEST(MeasureLabel, RoundsToHundredthsWithoutExponent) {
    // 0.125 has an exact binary form, so it is a true tie at two decimals, and "0.13" shows that
    // ties round up where rounding to even would give 0.12. Trailing zeros are dropped, so 99.999
    // becomes "100".
    const struct {
        double length;
        const char* want;
    } cases[] = {
        {12, "12"},         {12.5, "12.5"},     {3.14159, "3.14"},  {0.004, "0"},
        {99.999, "100"},    {0.125, "0.13"},    {1e20, "100000000000000000000"},
        {1e15 + 0.5, "1000000000000000.5"},     {0.005, "0.01"},
    };
    for (const auto& k : cases) EXPECT_EQ(measure_length_label(k.length), k.want) << k.length;
    // Near the top of the double range, multiplying by 100 to round would overflow to infinity.
    // The label must still come out as plain digits, and 1.7e308 has 309 of them.
    const std::string huge = measure_length_label(1.7e308);
    EXPECT_EQ(huge.find_first_not_of("0123456789"), std::string::npos) << huge;
    EXPECT_EQ(huge.size(), 309u);

    std::vector<MeasureLine> lines;
    push_measure_line(lines, 0, 0, 0, 1e-6);        // too short
    push_measure_line(lines, 0, 0, 0, INFINITY);    // not finite
    push_dashed_line(lines, 0, 0, 1e-7, 0);         // too short
    // Length and label are judged apart: 0.004 is long enough to be kept although its label rounds
    // to "0".
    push_measure_line(lines, 0, 0, 0.004, 0);
    push_dashed_line(lines, 0, 0, 0, 5);
    EXPECT_EQ(lines, (std::vector<MeasureLine>{solid("0", 0, 0, 0.004, 0), dashed(0, 0, 0, 5)}));
    // The `dashed` key is written only for dashed lines, while `label` is there in both cases and
    // is null on a dashed one.
    EXPECT_EQ(measure_lines_json(lines).dump(),
              R"([{"label":"0","x0":0.0,"x1":0.004,"y0":0.0,"y1":0.0},{"dashed":true,"label":null,"x0":0.0,"x1":0.0,"y0":0.0,"y1":5.0}])");
}

TEST(MeasureBetween, GapsInsetsAndCrossings) {
    using Lines = std::vector<MeasureLine>;
    // Rects are given as x0, y0, x1, y1. Where the boxes overlap on an axis, the line runs through
    // the middle of the overlap: 10..50 gives y 30 in the first case. With no overlap on either
    // axis, each solid line starts from the middle of `a`, and a dashed one runs on from its end
    // to the corner of `b`. Boxes that cross are measured between matching edges, such as left 0
    // to left 20.
    const struct {
        const char* what;
        Rect a, b;
        Lines want;
    } cases[] = {
        {"side by side", {0, 0, 100, 50}, {200, 10, 300, 60}, {solid("100", 100, 30, 200, 30)}},
        {"30 right of and 40 below", {40, 50, 50, 60}, {0, 0, 10, 10},
         {solid("30", 40, 55, 10, 55), dashed(10, 55, 10, 10), solid("40", 45, 50, 45, 10), dashed(45, 10, 10, 10)}},
        {"inside", {10, 20, 30, 40}, {0, 0, 100, 100},
         {solid("10", 0, 30, 10, 30), solid("70", 30, 30, 100, 30), solid("20", 20, 0, 20, 20),
          solid("60", 20, 40, 20, 100)}},
        {"flush inside", {0, 20, 30, 40}, {0, 0, 100, 100},
         {solid("70", 30, 30, 100, 30), solid("20", 15, 0, 15, 20), solid("60", 15, 40, 15, 100)}},
        {"holds the target", {0, 0, 100, 100}, {10, 20, 30, 40},
         {solid("10", 0, 30, 10, 30), solid("70", 30, 30, 100, 30), solid("20", 20, 0, 20, 20),
          solid("60", 20, 40, 20, 100)}},
        {"crossing", {0, 0, 50, 50}, {20, 30, 80, 90},
         {solid("20", 0, 40, 20, 40), solid("30", 50, 40, 80, 40), solid("30", 35, 0, 35, 30),
          solid("40", 35, 50, 35, 90)}},
        {"touching", {0, 0, 10, 10}, {10, 0, 20, 10}, {}},
        {"not finite", {0, 0, NAN, 10}, {10, 0, 20, 10}, {}},
    };
    // Whole vectors are compared, so the order counts too: horizontal distances come before
    // vertical ones.
    for (const auto& k : cases) EXPECT_EQ(measure_between(k.a, k.b), k.want) << k.what;
}

TEST(MeasureToGuide, OneOrTwoLines) {
    // The box spans x 10..30 and y 0..20, so lines to a vertical guide lie at y 10 and lines to a
    // horizontal guide at x 20.
    const Rect m{10, 0, 30, 20};
    using Lines = std::vector<MeasureLine>;
    EXPECT_EQ(measure_to_guide(m, true, 50), (Lines{solid("20", 30, 10, 50, 10)}));
    EXPECT_EQ(measure_to_guide(m, true, 0), (Lines{solid("10", 0, 10, 10, 10)}));
    // A guide through the box is measured to both sides: 10 to 15 gives 5, and 15 to 30 gives 15.
    EXPECT_EQ(measure_to_guide(m, true, 15), (Lines{solid("5", 10, 10, 15, 10), solid("15", 15, 10, 30, 10)}));
    EXPECT_TRUE(measure_to_guide(m, true, 10).empty());  // on the edge: one line of length 0, dropped
    EXPECT_EQ(measure_to_guide(m, false, -5), (Lines{solid("5", 20, -5, 20, 0)}));
    EXPECT_TRUE(measure_to_guide(m, false, NAN).empty());
}

struct MeasureFixture : test::PageFixture {
    // Adds the frame straight to the document, without a command, so the undo list stays empty. In
    // `padding` the right side is at index 1 and the left at index 3; the other two are top and
    // bottom.
    NodeId layout_frame(double x, double y, double w, double h, std::array<double, 4> padding) {
        const NodeId f = add_node(doc_mut(tab()), FrameKind{}, "F", x, y, w, h);
        AutoLayout al;
        al.padding = padding;
        edit(f).set_layout(al);
        return f;
    }
    // Turns the lines into their labels in order, with "-" for a dashed line, so a test can check
    // distances without spelling out coordinates.
    std::vector<std::string> labels(const Json& lines) {
        std::vector<std::string> out;
        for (const Json& l : lines) out.push_back(l["label"].is_null() ? "-" : l["label"].get<std::string>());
        return out;
    }
};

TEST_F(MeasureFixture, DistancesCommandMeasuresToParentOrTarget) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    // `a` covers x 10..30 and y 20..40 of a 100 by 100 frame, which leaves 10, 70, 20 and 60 to
    // the edges. `b` starts at x 60 in the same row, so the one distance between them is 30.
    const NodeId a = rect(10, 20, 20, 20, frame);
    const NodeId b = rect(60, 20, 20, 20, frame);
    const NodeId loose = rect(300, 0, 10, 10);
    EXPECT_EQ(labels(run("measure.distances", args_of({{"ids", ids({a})}}))["lines"]),
              (std::vector<std::string>{"10", "70", "20", "60"}));
    EXPECT_EQ(labels(run("measure.distances", args_of({{"ids", ids({a})}, {"to", b}}))["lines"]),
              (std::vector<std::string>{"30"}));
    // `to` among the measured layers measures to the first layer's parent; a page parent gives nothing.
    EXPECT_EQ(run("measure.distances", args_of({{"ids", ids({a, b})}, {"to", b}}))["lines"].size(), 4u);
    // Naming a page-level layer as its own target succeeds with an empty list, while leaving `to`
    // out for the same layer is refused below.
    EXPECT_EQ(run("measure.distances", args_of({{"ids", ids({loose})}, {"to", loose}})), json_parse(R"({"lines": []})"));
    select({a});
    // Without `ids` the selection is measured, and `to` may be an id written as a string.
    EXPECT_EQ(run("measure.distances", args_of({{"to", std::to_string(frame)}}))["lines"].size(), 4u);

    // `a` is still selected here, yet an empty `ids` list is refused: it counts as given and does
    // not fall back to the selection. One unknown id among several refuses the whole call.
    const struct {
        Json args;
        const char* want;
    } refusals[] = {
        {args_of({{"ids", ids({loose})}}),
         "invalid parameters for `measure.distances`: pass `to` (the selection is at the top level)"},
        {args_of({{"ids", Json::array()}}), "invalid parameters for `measure.distances`: nothing is selected (pass `ids`)"},
        {args_of({{"ids", ids({a, 999})}}), "no such node 999"},
        {args_of({{"ids", ids({a})}, {"to", 998}}), "no such node 998"},
    };
    for (const auto& k : refusals) EXPECT_EQ(err("measure.distances", k.args), k.want) << k.args.dump();
    EXPECT_TRUE(tab().undo.empty());  // measuring changes nothing
}

TEST_F(MeasureFixture, PaddingCommandPaddingAndGaps) {
    // The children cover x 10..50, 60..100 and 120..160, so the gaps between them are 10 and 20.
    const NodeId row = layout_frame(0, 0, 200, 60, {10, 10, 10, 10});
    const NodeId c1 = rect(10, 10, 40, 40, row);
    rect(60, 10, 40, 40, row);
    rect(120, 10, 40, 40, row);
    // The id of a child is enough: the answer names the frame around it.
    const Json r = run("measure.padding", args_of({{"id", c1}}));
    EXPECT_EQ(r["frame"], Json(static_cast<std::uint64_t>(row)));
    // Left, right (40 wide: the content ends at 160), top, bottom, then the two gaps.
    EXPECT_EQ(labels(r["lines"]), (std::vector<std::string>{"10", "10", "10", "10", "10", "20"}));
    // The first gap runs from x 50 to 60 at y 30, the middle of children that span y 10..50.
    EXPECT_EQ(r["lines"][4], json_parse(R"({"label": "10", "x0": 50.0, "y0": 30.0, "x1": 60.0, "y1": 30.0})"));

    // A wrapped second row: each child of the first row measures down to the nearest one below it.
    const NodeId wrap = layout_frame(0, 200, 100, 100, {0, 0, 0, 0});
    rect(0, 0, 40, 40, wrap);
    rect(50, 0, 40, 40, wrap);
    rect(0, 50, 90, 40, wrap);
    EXPECT_EQ(labels(run("measure.padding", args_of({{"id", wrap}}))["lines"]),
              (std::vector<std::string>{"10", "10", "10"}));

    // No visible children: the padding lines cross at the frame's centre; -5 and NaN count as 0.
    const NodeId empty = layout_frame(500, 0, 100, 80, {-5, 7, std::nan(""), 3});
    const Json e_lines = run("measure.padding", args_of({{"id", empty}}))["lines"];
    // The frame starts at x 500 and is 80 high, so its middle is y 40. The left padding of 3 runs
    // from 500 to 503 and the right one of 7 from 593 to 600.
    EXPECT_EQ(e_lines, json_parse(R"([{"label": "3", "x0": 500.0, "y0": 40.0, "x1": 503.0, "y1": 40.0},
                                       {"label": "7", "x0": 593.0, "y0": 40.0, "x1": 600.0, "y1": 40.0}])"));

    const NodeId plain = rect(0, 400, 10, 10);
    EXPECT_EQ(err("measure.padding", args_of({{"id", plain}})),
              "invalid parameters for `measure.padding`: not in an auto layout frame");
    // An unknown id gets the same answer as a layer outside auto layout, unlike
    // `measure.distances`, which says that there is no such node.
    EXPECT_EQ(err("measure.padding", args_of({{"id", 999}})),
              "invalid parameters for `measure.padding`: not in an auto layout frame");
    EXPECT_EQ(err("measure.padding"),
              "invalid parameters for `measure.padding`: pass `id` (an auto layout frame or one of its children)");
    // Comes last because the fixture's helpers work on the open tab, which is gone after this.
    engine_drop_tabs(e);
    EXPECT_EQ(err("measure.padding", args_of({{"id", 1}})), "no open document");
    EXPECT_EQ(err("measure.distances", args_of({{"id", 1}})), "no open document");
}

TEST_F(MeasureFixture, TurnedFramePaddingFollowsItsAxes) {
    const NodeId f = layout_frame(0, 0, 100, 50, {0, 0, 0, 10});
    // The matrix sends (x, y) to (y, 100 - x). The left padding runs from (0, 25) to (10, 25) in
    // the frame, and so from (25, 100) to (25, 90) on the page. Only the left side has padding,
    // hence one line.
    edit(f).transform = Affine{{0, -1, 1, 0, 0, 100}};  // a quarter turn counter-clockwise
    const auto lines = measure_auto_layout(doc(), f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], solid("10", 25, 100, 25, 90));
}

TEST_F(MeasureFixture, DragSpacingToSiblingsOrTheParentsEdges) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 200, 100);
    const NodeId dragged = rect(50, 40, 20, 20, frame);
    rect(100, 30, 20, 20, frame);       // right, gap 30
    rect(130, 45, 20, 20, frame);       // right but farther
    rect(50, 0, 20, 10, frame);         // above, gap 30
    // Each side takes the nearest sibling in line with the box, or else the parent's edge. Nothing
    // stands to the left or below, so those lines run to 0 and to 100. On the right the sibling at
    // x 100 wins over the one at 130, and the line lies at y 45, the middle of the shared 40..50.
    const auto lines = measure_drag_spacing(doc(), page, {dragged}, Rect{50, 40, 70, 60});
    EXPECT_EQ(lines, (std::vector<MeasureLine>{solid("50", 0, 50, 50, 50), solid("30", 70, 45, 100, 45),
                                               solid("30", 60, 10, 60, 40), solid("40", 60, 60, 60, 100)}));
    // A page has no edges to measure to, and the frame lies in neither the row nor the column of
    // this box, so no side gets a line.
    const NodeId alone = rect(500, 500, 10, 10);
    EXPECT_TRUE(measure_drag_spacing(doc(), page, {alone}, Rect{500, 500, 510, 510}).empty());
    EXPECT_TRUE(measure_drag_spacing(doc(), page, {alone}, Rect{500, NAN, 510, 510}).empty());
}

TEST_F(MeasureFixture, GuidesNearThePointer) {
    doc_node_mut_opt(doc_mut(tab()), page)->as_mut<PageKind>()->guides = {Guide{true, 100}, Guide{true, 103}};
    // The pointer at 102 is 2 away from the first guide and 1 from the second, so the nearer one
    // wins over the earlier one.
    EXPECT_EQ(guide_near_point(doc(), page, {}, 102, 0, 4), (std::pair{true, 103.0}));
    // Here both are 1.5 away, and the tie goes to the guide that comes first in the list.
    EXPECT_EQ(guide_near_point(doc(), page, {}, 101.5, 0, 4), (std::pair{true, 100.0}));
    EXPECT_FALSE(guide_near_point(doc(), page, {}, 110, 0, 4));

    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 300, 0, 100, 100);
    edit(frame).guides_mut() = {Guide{true, 10}};
    const NodeId child = rect(0, 0, 10, 10, frame);
    // Guides of a frame are stored in the frame's own coordinates: 10 in a frame at x 300 is found
    // and returned as 310 on the page. The child's id is what leads to that frame.
    EXPECT_EQ(guide_near_point(doc(), page, {child}, 311, 0, 4), (std::pair{true, 310.0}));
    // This matrix sends (x, y) to (300 + y, 100 - x), so the guide at x 10 lies along y 90 and
    // comes back as horizontal.
    edit(frame).transform = Affine{{0, -1, 1, 0, 300, 100}};  // 90°: the vertical guide lies across
    EXPECT_EQ(guide_near_point(doc(), page, {child}, 0, 91, 4), (std::pair{false, 90.0}));
    const double s = std::numbers::sqrt2 / 2;
    edit(frame).transform = Affine{{s, -s, s, s, 300, 100}};  // 45°: its guides never count
    // The frame point (10, 0) lands near (307, 93), so the pointer is practically on the guide and
    // well within the reach of 50. Only the angle rules it out.
    EXPECT_FALSE(guide_near_point(doc(), page, {child}, 307, 93, 50));
}

}  // namespace
}  // namespace zelto
