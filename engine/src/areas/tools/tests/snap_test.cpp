/*
 * Checks how a moving box or point is pulled onto nearby targets, and which guides are shown for
 * it. A SnapContext carries the targets of both axes, the sibling boxes, the snap points and the
 * frame whose axes are used; tests fill it by hand or build it from a document with
 * tool_snap_context_for. It then goes to the offset, box or point functions, which return a shift
 * and guides. tool_snap_context_index adds a sorted order that may speed the search but must not
 * change its result. The order of targets and features matters throughout, because ties go to the
 * first one met.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine_test_support.hpp"
#include "zelto/engine/tools/snap.hpp"
#include "areas/tools/tool_helpers.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

using test::kNaN;
using test::kInf;

// Keeps the order of the targets, since that order decides ties and is part of what the tests
// compare.
std::vector<double> positions(const std::vector<SnapTarget>& ts) {
    std::vector<double> out;
    for (const SnapTarget& t : ts) out.push_back(t.position);
    return out;
}

std::vector<std::string> labels(const std::vector<SnapGuide>& gs) {
    std::vector<std::string> out;
    // A guide without a label shows up as "-" instead of being skipped, so an unexpected alignment
    // guide makes the comparison fail.
    for (const SnapGuide& g : gs) out.push_back(g.label.value_or("-"));
    return out;
}

TEST(SnapSpacing, CandidatesAndLabels) {
    struct Case {
        const char* what;
        std::vector<SnapBox> boxes;
        SnapBox box;
        SnapAxis axis;
        // The shifts offered, in order: centring between the neighbours, then repeating the
        // spacing found before the box, then the spacing found after it. Cases that do not apply
        // are left out.
        std::vector<double> offsets;
    };
    // In the first case the gap of 100 less the box's 40 leaves 60, so 30 on either side: the left
    // edge belongs at 130, a shift of 2. In the nearest neighbours case the box of 20 sits between
    // 100 and 150. Centring puts it at 115 (5), repeating the gap of 50 before it puts it at 150
    // (40), and repeating the gap of 40 after it puts its right edge at 110 (-20).
    const Case cases[] = {
        {"centred in the gap", {{0, 0, 100, 50}, {200, 0, 300, 50}}, {128, 10, 168, 30}, SnapAxis::X, {2}},
        {"continuing the spacing before", {{0, 0, 50, 20}, {80, 0, 130, 20}}, {158, 0, 178, 20}, SnapAxis::X, {2}},
        {"continuing the spacing after", {{100, 0, 150, 20}, {180, 0, 230, 20}}, {40, 0, 60, 20}, SnapAxis::X, {10}},
        {"along y", {{0, 0, 20, 100}, {0, 200, 20, 300}}, {5, 120, 15, 160}, SnapAxis::Y, {10}},
        {"no overlap across the axis", {{0, 100, 100, 150}, {200, 100, 300, 150}}, {128, 0, 168, 20}, SnapAxis::X,
         {}},
        {"touching across is no overlap", {{0, 20, 100, 50}, {200, 20, 300, 50}}, {128, 0, 168, 20}, SnapAxis::X,
         {}},
        {"too wide for the gap", {{0, 0, 100, 50}, {200, 0, 300, 50}}, {110, 0, 210, 50}, SnapAxis::X, {}},
        {"the nearest neighbours count, not the first listed",
         {{0, 0, 10, 20}, {200, 0, 210, 20}, {60, 0, 100, 20}, {150, 0, 160, 20}}, {110, 0, 130, 20}, SnapAxis::X,
         {5, 40, -20}},
        {"a box that is not a number", {{0, 0, 100, 50}, {200, 0, 300, 50}}, {kNaN, 0, kNaN, 50}, SnapAxis::X, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> got;
        for (const SpacingCandidate& s : tool_spacing_candidates(c.boxes, c.box, c.axis)) got.push_back(s.offset);
        EXPECT_EQ(got, c.offsets) << c.what;
    }
    // Lengths are rounded to two decimals and trailing zeros are dropped: 12.3456 gives 12.35,
    // while 12 and 2.5 stay short.
    const std::pair<double, const char*> label_cases[] = {
        {12.3456, "12.35"}, {12, "12"}, {30, "30"}, {0.005, "0.01"}, {2.5, "2.5"}, {0, "0"}, {1234567.891, "1234567.89"},
    };
    for (auto [length, text] : label_cases) EXPECT_EQ(tool_spacing_label(length), text) << length;

    // At the spacing the two gaps show, labelled; a gap shared by two candidates is shown once.
    const std::vector<SnapBox> row{{0, 0, 100, 50}, {200, 0, 300, 50}};
    // The box already stands where the correction would put it, with gaps of 100 to 130 and 170 to
    // 200. Guides are for a box in its final place, so they are asked for after the shift is
    // applied.
    const auto guides = tool_spacing_guides(row, {130, 10, 170, 30}, SnapAxis::X);
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(labels(guides), (std::vector<std::string>{"30", "30"}));
    EXPECT_EQ(guides[0].x0, 100);
    EXPECT_EQ(guides[0].x1, 130);
    // Across the axis the sibling covers 0 to 50 and the box 10 to 30, so they overlap from 10 to
    // 30 and the guide runs at 20.
    EXPECT_EQ(guides[0].y0, 20);  // the middle of the overlap across
    // One unit off, the gaps are 31 and 29. They no longer match, so no guide is given.
    EXPECT_TRUE(tool_spacing_guides(row, {131, 10, 171, 30}, SnapAxis::X).empty());
}

TEST(SnapOffsets, NearestFirstMetWins) {
    SnapContext ctx;
    // The positions are out of order on purpose: the sorted order then differs from the order in
    // which a walk meets the targets.
    ctx.x_targets = {{10, 0, 0}, {20, 0, 0}, {14, 0, 0}};
    ctx.y_targets = {{100, 0, 0}};
    struct Case {
        const char* what;
        std::vector<SnapTarget> xf;
        double tolerance;
        bool found;
        double dx;
    };
    // With features 11 and 19.5 the shifts are -1 to target 10 and 0.5 to target 20, and the
    // smaller wins. Features 8 and 22 give 2 and -2, a tie that the first feature keeps. Feature
    // 25 is exactly 5 from target 20, which still counts.
    const Case cases[] = {
        {"two targets equally near on both sides: the first met", {{15, 0, 0}}, 5, true, -1},
        {"the nearer of edge and centre", {{11, 0, 0}, {19.5, 0, 0}}, 5, true, 0.5},
        {"equal offsets keep the first feature", {{8, 0, 0}, {22, 0, 0}}, 5, true, 2},
        {"beyond the tolerance", {{30, 0, 0}}, 5, false, 0},
        {"exactly at the tolerance", {{25, 0, 0}}, 5, true, -5},
        {"a feature that is not a number", {{kNaN, 0, 0}}, 5, false, 0},
        {"an infinite feature", {{kInf, 0, 0}}, 5, false, 0},
        {"a tolerance that is not a number", {{11, 0, 0}}, kNaN, false, 0},
    };
    // Walking every target and searching them by position find the same.
    for (bool indexed : {false, true})
    for (const Case& c : cases) {
        // The order left from the round before is dropped, so the first pass really walks the
        // targets. The second pass sorts them afresh.
        ctx.x_order.clear();
        ctx.y_order.clear();
        if (indexed) tool_snap_context_index(ctx);
        const SnapOffsets o = tool_snap_offsets(ctx, c.xf, {}, c.tolerance);
        EXPECT_EQ(o.found_x, c.found) << c.what << (indexed ? " (searched by position)" : "");
        // The shift has a meaning only when something was found, so it is not compared otherwise.
        if (c.found) {
            EXPECT_DOUBLE_EQ(o.dx, c.dx) << c.what;
        }
        // No y features are passed, so nothing may be found on that axis although the context
        // holds a y target.
        EXPECT_FALSE(o.found_y) << c.what;
        for (const SnapGuide& g : o.guides) EXPECT_TRUE(std::isfinite(g.y0) && std::isfinite(g.y1)) << c.what;
    }
    // The shifted feature lies on the target: one unlabelled guide over both extents.
    ctx.x_targets = {{10, -5, 3}};
    // The targets were just replaced, so the order sorted for the earlier three no longer belongs
    // to them and has to go.
    ctx.x_order.clear();
    // The feature at 12 spans 0 to 40 and the target at 10 spans -5 to 3. The guide lies at the
    // target's position and covers both spans, from -5 to 40.
    const SnapTarget f[] = {{12, 0, 40}};
    const SnapOffsets o = tool_snap_offsets(ctx, f, {}, 5);
    ASSERT_EQ(o.guides.size(), 1u);
    EXPECT_EQ(o.guides[0].x0, 10);
    EXPECT_EQ(o.guides[0].y0, -5);
    EXPECT_EQ(o.guides[0].y1, 40);
    EXPECT_FALSE(o.guides[0].label);
}

// Many targets in clusters sharing positions, features near and between them: the search by
// position gives the walk's offsets and guides, ties included.
TEST(SnapOffsets, SearchByPositionMatchesTheWalk) {
    // A fixed seed makes a failing round come back on the next run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grid(0, 400);
    std::uniform_real_distribution<double> jitter(-3, 3);
    for (int round = 0; round < 40; ++round) {
        SnapContext walk;
        for (int i = 0; i < 600; ++i) {
            // There are 401 possible positions on an axis for 600 targets, so some must share one.
            // Those ties are where a sorted search could pick another target than the walk does.
            const double x = grid(rng) * 0.5, y = grid(rng) * 0.25;
            // The spans differ from target to target, with the low end at most 3 and the high end
            // at least 7. Guides built from the wrong one of two tied targets would therefore show
            // different ends.
            walk.x_targets.push_back({x, jitter(rng), jitter(rng) + 10});
            walk.y_targets.push_back({y, jitter(rng), jitter(rng) + 10});
        }
        // Infinite targets land at the ends of the sorted order, where a search by position could
        // run into them. They must not change the result.
        walk.x_targets.push_back({kInf, 0, 1});
        walk.y_targets.push_back({-kInf, 0, 1});
        // Copied before sorting, so both contexts hold the same targets in the same order and
        // differ only in the index.
        SnapContext searched = walk;
        tool_snap_context_index(searched);
        ASSERT_EQ(searched.x_order.size(), searched.x_targets.size());
        for (int probe = 0; probe < 30; ++probe) {
            // On one probe in three the jitter is multiplied by 0, which puts the x features
            // exactly on grid positions and makes exact hits and ties likely.
            const double x = grid(rng) * 0.5 + jitter(rng) * (probe % 3), y = grid(rng) * 0.25 + jitter(rng);
            const SnapTarget xf[] = {{x, 0, 5}, {x + 20, 0, 5}, {x + 40, 0, 5}};
            const SnapTarget yf[] = {{y, 0, 5}, {y + 10, 0, 5}};
            // A tolerance of 0 on one probe in five lets only exact hits through. The other probes
            // use 1 to 4.
            const double tolerance = probe % 5 == 0 ? 0 : 1.0 + probe % 4;
            const SnapOffsets a = tool_snap_offsets(walk, xf, yf, tolerance);
            const SnapOffsets b = tool_snap_offsets(searched, xf, yf, tolerance);
            ASSERT_EQ(a.found_x, b.found_x);
            ASSERT_EQ(a.found_y, b.found_y);
            if (a.found_x) {
                // Compared exactly, not nearly: both ways must choose the same pair of feature and
                // target, which gives the same difference to the last bit.
                ASSERT_EQ(a.dx, b.dx);
            }
            if (a.found_y) {
                ASSERT_EQ(a.dy, b.dy);
            }
            // The loop below indexes both lists by the size of the first, so a difference in
            // length has to stop the test here. The guides must also come in the same order.
            ASSERT_EQ(a.guides.size(), b.guides.size());
            for (std::size_t g = 0; g < a.guides.size(); ++g) {
                EXPECT_EQ(a.guides[g].x0, b.guides[g].x0);
                EXPECT_EQ(a.guides[g].y0, b.guides[g].y0);
                EXPECT_EQ(a.guides[g].x1, b.guides[g].x1);
                EXPECT_EQ(a.guides[g].y1, b.guides[g].y1);
            }
        }
    }
    // A target added after the sort is still found: the search walks them all again.
    SnapContext late;
    late.x_targets = {{50, 0, 0}};
    // Sorted while there is one target, so after the push the order has one entry for two targets.
    // Relying on it would miss the target at 10, the only one within 5 of the feature at 11.
    tool_snap_context_index(late);
    late.x_targets.push_back({10, 0, 0});
    const SnapTarget f[] = {{11, 0, 0}};
    const SnapOffsets o = tool_snap_offsets(late, f, {}, 5);
    EXPECT_TRUE(o.found_x);
    EXPECT_EQ(o.dx, -1);
}

// A page with a frame holding three children; the middle one moves.
struct FrameScene {
    Document doc = new_empty_document("snap");
    // Read from doc, so doc has to stay declared above it: members are initialised in the order of
    // their declaration.
    NodeId page = doc.pages.front();
    NodeId frame = 0, left = 0, moving = 0, right = 0;
    explicit FrameScene(const Affine& frame_transform = Affine::translate(1000, 0)) {
        frame = add_node(doc, FrameKind{}, "F", 0, 0, 400, 200);
        // The frame's placement is set here as a whole, so a test can turn or scale the scene
        // while the children keep their coordinates inside the frame.
        doc_node_mut_opt(doc, frame)->transform = frame_transform;
        left = add_rect(doc, 0, 50, 100, 150, frame);
        // Starts 28 from the left sibling and 32 from the right one, so it is 2 short of the
        // middle. Tests of equal spacing depend on these numbers.
        moving = add_rect(doc, 128, 60, 40, 20, frame);
        right = add_rect(doc, 200, 50, 100, 150, frame);
    }
};

TEST(SnapContext, TargetsInTheirOrder) {
    FrameScene s;
    // Visible, this rectangle would add targets near 1007 and a third sibling box.
    const NodeId hidden = add_rect(s.doc, 7, 7, 1, 1, s.frame);
    doc_node_mut_opt(s.doc, hidden)->visible = false;
    doc_node_mut_opt(s.doc, s.frame)->guides_mut().push_back(Guide{true, 30});
    doc_node_mut_opt(s.doc, s.page)->as_mut<PageKind>()->guides.push_back(Guide{true, 5});
    const NodeId ids[] = {s.moving};
    const SnapContext ctx = tool_snap_context_for(s.doc, s.page, ids);
    EXPECT_EQ(ctx.frame, Affine::identity()) << "a frame only moved snaps on page axes";
    ASSERT_TRUE(ctx.moving_bounds);
    // The moving box is given in page coordinates: 128 to 168 in the frame becomes 1128 to 1168
    // through the frame's shift of 1000.
    EXPECT_EQ(*ctx.moving_bounds, (SnapBox{1128, 60, 1168, 80}));
    // Parent, siblings in child order (not the moving or hidden ones), page guide, frame guide.
    EXPECT_EQ(positions(ctx.x_targets), (std::vector<double>{1000, 1200, 1400, 1000, 1050, 1100, 1200, 1250, 1300, 5,
                                                             1030}));
    // The parent and the two siblings give three x targets apiece, the two edges and the centre,
    // so the guides start at index 9. The page guide reaches far beyond the content, while the
    // frame's guide spans just the frame's height, 0 to 200.
    EXPECT_EQ(ctx.x_targets[9].low, -10'000'000);
    EXPECT_EQ(ctx.x_targets[10].low, 0);
    EXPECT_EQ(ctx.x_targets[10].high, 200);
    EXPECT_EQ(ctx.sibling_boxes.size(), 2u);
    EXPECT_TRUE(ctx.snap_points.empty());

    // Nothing that exists moves: no bounds, so a move is not corrected.
    const NodeId gone[] = {987654};
    const SnapContext none = tool_snap_context_for(s.doc, s.page, gone);
    EXPECT_FALSE(none.moving_bounds);
    // Without moving bounds there is nothing to align, so the shift must be zero and no guides may
    // appear.
    const SnapCorrection c = tool_snap_box(none, 3, 3, 5);
    EXPECT_EQ(c.delta, (Point{0, 0}));
    EXPECT_TRUE(c.guides.empty());
}

TEST(SnapBox, AlignmentSpacingAndNonFiniteMoves) {
    FrameScene s;
    const NodeId ids[] = {s.moving};
    const SnapContext ctx = tool_snap_context_for(s.doc, s.page, ids);
    struct Case {
        // The shift is what has to be added to the given move, not the final position. Spacing
        // guides are recognised by their label and alignment guides by having none.
        const char* what;
        double dx, dy;
        Point delta;
        std::vector<std::string> labels;  // of the spacing guides
        std::size_t aligned;              // unlabelled alignment guides
    };
    const Case cases[] = {
        // Box x 1128..1168 between siblings ending at 1100 and starting at 1200: centred at 1130.
        {"equal spacing", 0, 0, {2, 0}, {"30", "30"}, 0},
        {"equal spacing from the other side", 4, 0, {-2, 0}, {"30", "30"}, 0},
        // Moved by -25 the left edge is 3 from the left sibling's end; the spacing is farther.
        {"edge alignment", -25, 0, {-3, 0}, {}, 1},
        {"beyond every target", 0, 500, {0, 0}, {}, 0},
        {"a delta that is not a number", kNaN, 0, {0, 0}, {}, 0},
        {"an infinite delta", 0, kInf, {0, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        // In the cases with no y move the box's edges and centre are at y 60, 70 and 80. The
        // nearest y targets are 50 and 100, beyond the tolerance of 5, so the y shift stays 0.
        const SnapCorrection r = tool_snap_box(ctx, c.dx, c.dy, 5);
        EXPECT_NEAR(r.delta.x, c.delta.x, 1e-9) << c.what;
        EXPECT_NEAR(r.delta.y, c.delta.y, 1e-9) << c.what;
        std::vector<std::string> got;
        std::size_t aligned = 0;
        for (const SnapGuide& g : r.guides) {
            if (g.label) got.push_back(*g.label);
            else ++aligned;
            // Holds for the cases with a NaN or infinite move too: such a move may not leak into
            // the guides.
            EXPECT_TRUE(std::isfinite(g.x0) && std::isfinite(g.y0) && std::isfinite(g.x1) && std::isfinite(g.y1))
                << c.what;
        }
        EXPECT_EQ(got, c.labels) << c.what;
        EXPECT_EQ(aligned, c.aligned) << c.what;
    }
}

TEST(SnapBox, RotatedFrameSnapsAlongItsAxes) {
    const Affine frame_t = test::turned(30, 500, 300);
    FrameScene s(frame_t);
    // Leave only the left sibling, and put the moving box 3 units right of its end.
    ASSERT_TRUE(doc_remove_node(s.doc, s.right));
    // The left sibling ends at x = 100 in the frame, so the box at 103 needs a shift of -3 along
    // the frame's own x axis.
    doc_node_mut_opt(s.doc, s.moving)->transform = Affine::translate(103, 70);
    const NodeId ids[] = {s.moving};
    const SnapContext ctx = tool_snap_context_for(s.doc, s.page, ids);
    // For a turned frame the context keeps the frame's world transform in place of the identity,
    // so snapping is worked out on the frame's axes and the result is turned back for the page.
    EXPECT_EQ(ctx.frame, doc_node_world_transform(s.doc, s.frame));
    const SnapCorrection r = tool_snap_box(ctx, 0, 0, 5);
    // Three units back along the frame's x axis, in page space.
    EXPECT_NEAR(r.delta.x, -3 * frame_t.a(), 1e-9);
    // A shift is turned but not moved: (-3, 0) in the frame becomes -3 times the first column of
    // the transform, and the frame's position of 500, 300 plays no part.
    EXPECT_NEAR(r.delta.y, -3 * frame_t.b(), 1e-9);
    ASSERT_FALSE(r.guides.empty());
    // The guide on the shared edge x = 100 (frame) comes back rotated into page space.
    const Point a = frame_t.apply({100, 50});  // the sibling edge runs y 50..200
    bool found = false;
    // The order of the guides is left open, so all are searched for one that starts at the turned
    // top corner of the sibling's edge.
    for (const SnapGuide& g : r.guides)
        if (std::abs(g.x0 - a.x) < 1e-9 && std::abs(g.y0 - a.y) < 1e-9) found = true;
    EXPECT_TRUE(found);

    // Only scaled or at 0 degrees: page axes.
    for (const Affine& t : {Affine::scale(2, 3), test::turned(0, 10, 10)}) {
        // Scaling, even by different factors, or a turn of 0 leaves the frame's edges parallel to
        // the page axes, so no separate axes are needed.
        FrameScene plain(t);
        const NodeId m[] = {plain.moving};
        EXPECT_EQ(tool_snap_context_for(plain.doc, plain.page, m).frame, Affine::identity());
    }
}

TEST(SnapPoint, CornerAndDraggedPoints) {
    FrameScene s;
    const NodeId ids[] = {s.moving};
    SnapContext ctx = tool_snap_context_for(s.doc, s.page, ids);
    // The nearest x target is the left sibling's right edge at 1100, the nearest y target the
    // siblings' top at 50. That gives a shift of (2, -2) and one guide per axis.
    const SnapCorrection r = tool_snap_point(ctx, {1098, 52}, 5);
    EXPECT_EQ(r.delta, (Point{2, -2}));
    EXPECT_EQ(r.guides.size(), 2u);
    // One bad coordinate cancels the whole correction, although the good one is on a target or
    // just 2 away from it.
    for (Point bad : {Point{kNaN, 50}, Point{1098, kInf}}) {
        const SnapCorrection n = tool_snap_point(ctx, bad, 5);
        EXPECT_EQ(n.delta, (Point{0, 0}));
        EXPECT_TRUE(n.guides.empty());
    }
    // Points landing on a snap point are marked once; a point that is not a number is left out.
    ctx.snap_points = {{1100, 50}};
    // The two equal points both land on (1100, 50) after a shift of (1, 1), so without a check for
    // repeats the mark would appear twice.
    const Point pts[] = {{1099, 49}, {1099, 49}, {kNaN, 3}};
    const SnapOffsets o = tool_snap_points(ctx, pts, 5);
    EXPECT_TRUE(o.found_x && o.found_y);
    int point_guides = 0;
    // A mark on a snap point is a guide of no length, which tells it apart from the alignment
    // lines. The comparison adds 1 or 0.
    for (const SnapGuide& g : o.guides) point_guides += g.x0 == g.x1 && g.y0 == g.y1;
    EXPECT_EQ(point_guides, 1);
}

TEST(SnapGuides, PageGuidesAreClampedInAlignment) {
    Document doc = new_empty_document("snap");
    const NodeId page = doc.pages.front();
    // The rectangle lies directly on the page and is alone there, so neither a parent nor siblings
    // add targets and the page guide is the single x target.
    const NodeId m = add_rect(doc, 0, 0, 10, 10);
    doc_node_mut_opt(doc, page)->as_mut<PageKind>()->guides = {Guide{true, 12}, Guide{false, -3}};
    const NodeId ids[] = {m};
    const SnapContext ctx = tool_snap_context_for(doc, page, ids);
    ASSERT_EQ(ctx.x_targets.size(), 1u);
    EXPECT_EQ(ctx.x_targets[0].high, 10'000'000);
    const SnapCorrection r = tool_snap_box(ctx, 0, 0, 5);
    // The right edge at 10 goes to the guide at 12 and the top edge at 0 to the guide at -3.
    EXPECT_EQ(r.delta, (Point{2, -3}));
    ASSERT_EQ(r.guides.size(), 2u);
    // The target reaches 10,000,000 both ways, but the guide that comes back is cut to 1,000,000.
    EXPECT_EQ(r.guides[0].y0, -1'000'000);
    EXPECT_EQ(r.guides[0].y1, 1'000'000);
}

TEST(SnapInputs, GuideTargetsAndBoxesInTheFrame) {
    Document doc = new_empty_document("snap");
    const NodeId f = add_node(doc, FrameKind{}, "F", 0, 0, 100, 100);
    doc_node_mut_opt(doc, f)->guides_mut() = {Guide{true, 10}, Guide{false, 20}};
    struct Case {
        const char* what;
        Affine t;
        std::vector<double> xs, ys;
    };
    // The quarter turn maps (x, y) to (-y, x): the vertical guide at 10 becomes a horizontal one
    // at y = 10, and the horizontal guide at 20 a vertical one at x = -20. At thirty degrees a
    // guide is parallel to neither axis and gives no target. A NaN in the x scale drops the
    // vertical guide alone.
    const Case cases[] = {
        {"translated", Affine::translate(100, 50), {110}, {70}},
        {"a quarter turn swaps the axes", Affine{{0, 1, -1, 0, 0, 0}}, {-20}, {10}},
        {"thirty degrees gives none", test::turned(30, 0, 0), {}, {}},
        {"not a number", Affine{{kNaN, 0, 0, 1, 0, 0}}, {}, {20}},
    };
    for (const Case& c : cases) {
        SnapContext ctx;
        // The rectangle sets how far the targets reach: those on x take its y range, so their high
        // end is 3. The targets are added to the context passed in, hence a new one for each case.
        tool_guide_snap_targets(doc, f, c.t, Rect{0, 1, 2, 3}, ctx);
        EXPECT_EQ(positions(ctx.x_targets), c.xs) << c.what;
        EXPECT_EQ(positions(ctx.y_targets), c.ys) << c.what;
        for (const SnapTarget& t : ctx.x_targets) EXPECT_EQ(t.high, 3) << c.what;
    }
    SnapContext none;
    // A node that does not exist adds nothing and is no error.
    tool_guide_snap_targets(doc, 987654, Affine::identity(), std::nullopt, none);
    EXPECT_TRUE(none.x_targets.empty());

    // A width of 0 still gives a box, with both x edges at 5. Treating it as empty would leave
    // thin shapes without anything to snap to.
    const NodeId thin = add_rect(doc, 5, 6, 0, 10);
    EXPECT_EQ(tool_node_box_in_frame(doc, Affine::identity(), thin), (Rect{5, 6, 5, 16}));
    EXPECT_FALSE(tool_node_box_in_frame(doc, Affine::identity(), 987654));
    // A transform that is not finite gives no box at all, so infinite edges do not come out as
    // bounds.
    EXPECT_FALSE(tool_node_box_in_frame(doc, Affine{{kInf, 0, 0, 1, 0, 0}}, thin));
}

}  // namespace
}  // namespace zelto
