// Alignment, distribution, packing, pixel snapping, tidying and page-space moves through the
// executor, measured on page-space boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>
#include <set>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// The tests place small layers at known coordinates, run commands by name and compare the
// resulting page-space boxes, child orders or error texts with figures worked out by hand.
// Whole-document comparisons against a kept snapshot show that undo restores everything and that
// refused or empty commands change nothing. Setup often edits nodes directly instead of through
// commands, which gives exact transforms and child orders to start from. For the stacking
// commands, a slow step-by-step model serves as a second source of expected results.
struct ArrangeFixture : test::PageFixture {
    Point corner(NodeId id) {
        const Rect b = box(id);
        return {b.x0, b.y0};
    }
};

// Checks only the top-left corner, so a wrong size would go unnoticed here. The label tells which
// case of a table failed.
void expect_at(const Rect& r, double x0, double y0, const char* what) {
    EXPECT_NEAR(r.x0, x0, 1e-9) << what;
    EXPECT_NEAR(r.y0, y0, 1e-9) << what;
}

TEST_F(ArrangeFixture, AlignToTheCommonBoxOrTheParent) {
    // The common box spans 0 to 140 across and 0 to 58 down. Its centre is (70, 29), so
    // align.hcenter puts a at 70 - 5 = 65 and align.vcenter puts b at 29 - 2.5 = 26.5.
    const NodeId a = rect(0, 0, 10, 10), b = rect(40, 20, 100, 5), c = rect(20, 50, 70, 8);
    const struct {
        const char* cmd;
        double ax, bx, cx;  // resulting left edges
        double ay, by, cy;  // resulting top edges
    } cases[] = {
        {"align.left", 0, 0, 0, 0, 20, 50},
        {"align.right", 130, 40, 70, 0, 20, 50},
        {"align.hcenter", 65, 20, 35, 0, 20, 50},
        {"align.top", 0, 40, 20, 0, 0, 0},
        {"align.bottom", 0, 40, 20, 48, 53, 50},
        {"align.vcenter", 0, 40, 20, 24, 26.5, 25},
    };
    for (const auto& k : cases) {
        // Holding the snapshot allows a comparison after undo, which also gives the next case the
        // same starting layout.
        const DocPtr before = tab().document;
        run(k.cmd, args_of({{"ids", ids({a, b, c})}}));
        expect_at(box(a), k.ax, k.ay, k.cmd);
        expect_at(box(b), k.bx, k.by, k.cmd);
        expect_at(box(c), k.cx, k.cy, k.cmd);
        run("edit.undo");
        EXPECT_TRUE(engine_document_eq(*before, doc())) << k.cmd;
    }

    // A single layer on the page stays; one in a rotated frame goes to the frame's page-space box.
    run("align.left", args_of({{"ids", ids({b})}}));
    expect_at(box(b), 40, 20, "single on page");
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    const double s = std::numbers::sqrt2 / 2;
    // Turns the frame by 45 degrees about its origin at (300, 300). Its page-space box then starts
    // at x = 300 - 100s, about 229.3, which differs from the frame's own origin, so the test can
    // tell the two apart.
    edit(frame).transform = Affine{{s, s, -s, s, 300, 300}};
    const NodeId inner = rect(30, 30, 10, 10, frame);
    run("align.left", args_of({{"ids", ids({inner})}}));
    EXPECT_NEAR(box(inner).x0, box(frame).x0, 1e-9);

    // The frame with its own child counts once: alone on the page, nothing moves.
    const DocPtr before = tab().document;
    run("align.left", args_of({{"ids", ids({frame, inner})}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

TEST_F(ArrangeFixture, AlignRightKeepsTheRightmost) {
    // The right edges are 100, 140 and 90, so the common one is 140. Layer b already ends there
    // and must not move.
    const NodeId a = rect(0, 0, 100, 5), b = rect(40, 10, 100, 5), c = rect(60, 20, 30, 5);
    run("align.right", args_of({{"ids", ids({a, b, c})}}));
    for (NodeId id : {a, b, c}) EXPECT_EQ(box(id).x1, 140);
    EXPECT_EQ(box(b).x0, 40);
}

TEST_F(ArrangeFixture, DistributeAndPack) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(30, 0, 20, 10), c = rect(90, 0, 10, 10);
    // Two layers without spacing: nothing to do.
    const DocPtr before = tab().document;
    run("distribute.horizontal", args_of({{"ids", ids({a, b})}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    // Given in any order, placed by their left edges; the ends stay.
    run("distribute.horizontal", args_of({{"ids", ids({c, a, b})}}));
    // The span of 100 less the widths 10, 20 and 10 leaves 60, or two gaps of 30. So b starts at
    // 10 + 30 = 40, and c stays at 90.
    expect_at(box(b), 40, 0, "even gaps");
    expect_at(box(c), 90, 0, "last stays");
    // A given spacing makes two layers enough: b goes to the end of a plus 10.
    run("distribute.horizontal", args_of({{"ids", ids({a, b})}, {"spacing", 10}}));
    expect_at(box(b), 20, 0, "spacing 10");
    // The spacing may be a number written as text. Layer b lands at 10 + 8 = 18 down, and its x
    // must stay at 20.
    run("distribute.vertical", args_of({{"ids", ids({a, b})}, {"spacing", "8"}}));
    expect_at(box(b), 20, 18, "spacing 8");

    // Packing has no spacing to take: one given is refused, not passed over.
    edit(b).transform = Affine::translate(30, 0);
    EXPECT_EQ(fail("arrange.packH", args_of({{"ids", ids({a, b})}, {"spacing", 99}})),
              "invalid parameters for `arrange.packH`: unknown key `spacing`");
    expect_at(box(b), 30, 0, "refused");
    // Packing closes the gap, so b starts where a ends, at 10.
    run("arrange.packH", args_of({{"ids", ids({a, b})}}));
    expect_at(box(b), 10, 0, "packed");
}

TEST_F(ArrangeFixture, EqualEdgesKeepTheGivenOrder) {
    // All left edges are 0, so position can't decide the order and the list [c, a, b] does. With
    // widths of 10 and no spacing they land at 0, 10 and 20, while their y stays.
    const NodeId a = rect(0, 0, 10, 10), b = rect(0, 20, 10, 10), c = rect(0, 40, 10, 10);
    run("distribute.horizontal", args_of({{"ids", ids({c, a, b})}, {"spacing", 0}}));
    expect_at(box(c), 0, 40, "first given");
    expect_at(box(a), 10, 0, "second given");
    expect_at(box(b), 20, 20, "third given");
}

TEST_F(ArrangeFixture, RoundToPixelsSnapsTranslationAndSize) {
    const NodeId a = rect(0, 0, 0.3, 2.5), b = rect(0, 0, 0, 7.49);
    // Halves round away from zero: 10.5 becomes 11 and -2.5 becomes -3, not -2.
    edit(a).transform = Affine::translate(10.5, -2.5);
    run("arrange.roundToPixels", args_of({{"ids", ids({a, b})}}));
    EXPECT_EQ(node(a).transform, Affine::translate(11, -3));
    // A width of 0.3 would round to 0, which would flatten the layer; a size above zero comes out
    // as at least 1.
    EXPECT_EQ(node(a).width, 1);
    EXPECT_EQ(node(a).height, 3);
    // A width that is exactly zero stays zero and isn't raised to 1.
    EXPECT_EQ(node(b).width, 0);
    EXPECT_EQ(node(b).height, 7);
}

TEST_F(ArrangeFixture, TidyFormsRowsOnOneGrid) {
    // Three layers in one row: default gap 35, cell 30 by 10, origin (0, -1).
    const NodeId a = rect(0, 0, 20, 10), b = rect(50, 2, 10, 10), c = rect(100, -1, 30, 10);
    const DocPtr start = tab().document;
    // The ids are given in reverse, yet the layers are placed by position. The gaps between them
    // are 30 and 40, with a mean of 35, so the columns start at 0, 30 + 35 = 65 and 130. All tops
    // go to the smallest one, -1.
    run("arrange.tidy", args_of({{"ids", ids({c, b, a})}}));
    expect_at(box(a), 0, -1, "a");
    expect_at(box(b), 65, -1, "b");
    expect_at(box(c), 130, -1, "c");
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*start, doc()));
    // The cell width stays 30, so a spacing of 5 puts the columns 35 apart.
    run("arrange.tidy", args_of({{"ids", ids({a, b, c})}, {"spacing", 5}}));
    expect_at(box(b), 35, -1, "b spaced");
    expect_at(box(c), 70, -1, "c spaced");

    // Two rows of one: gap 10 down.
    const NodeId top = rect(500, 0, 10, 10), low = rect(500, 30, 10, 10);
    // The space of 20 between them isn't kept: the second row starts at the height of 10 plus the
    // gap of 10.
    run("arrange.tidy", args_of({{"ids", ids({low, top})}}));
    expect_at(box(low), 500, 20, "second row");

    // A single layer, or a frame with its own child, changes nothing.
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 900, 0, 50, 50);
    const NodeId child = rect(5, 5, 10, 10, frame);
    const DocPtr before = tab().document;
    run("arrange.tidy", args_of({{"ids", ids({top})}}));
    run("arrange.tidy", args_of({{"ids", ids({frame, child})}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

TEST_F(ArrangeFixture, TidyRowNeedsTheCentreStrictlyInside) {
    // b's centre (10) touches a's bottom edge: b starts a row of its own, with a short first row.
    const NodeId a = rect(0, 0, 10, 10), b = rect(20, 5, 10, 10), c = rect(40, 6, 10, 10);
    // Layer c has its centre at 11, inside b's extent of 5 to 15, so it joins b's row. With 10 by
    // 10 cells and no spacing, that row starts at y = 10.
    run("arrange.tidy", args_of({{"ids", ids({a, b, c})}, {"spacing", 0}}));
    expect_at(box(a), 0, 0, "a");
    expect_at(box(b), 0, 10, "b");
    expect_at(box(c), 10, 10, "c");
}

TEST_F(ArrangeFixture, StackingOrderModes) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId a = rect(0, 0, 1, 1, frame), b = rect(0, 0, 1, 1, frame), c = rect(0, 0, 1, 1, frame),
                 d = rect(0, 0, 1, 1, frame);
    using V = std::vector<NodeId>;
    // The last child is the front-most. Several targets keep their tree order whatever order they
    // are given in: front with {c, a} ends in a, c. Forward with {c, d} changes nothing, because d
    // is already in front and c doesn't pass another target.
    const struct {
        const char* cmd;
        V targets, want;
    } cases[] = {
        {"arrange.front", {b}, {a, c, d, b}},     {"arrange.forward", {b}, {a, c, b, d}},
        {"arrange.backward", {b}, {b, a, c, d}},  {"arrange.back", {b}, {b, a, c, d}},
        {"arrange.forward", {b, c}, {a, d, b, c}}, {"arrange.backward", {c, b}, {b, c, a, d}},
        {"arrange.forward", {c, d}, {a, b, c, d}}, {"arrange.backward", {a, b}, {a, b, c, d}},
        {"arrange.front", {c, a}, {b, d, a, c}},   {"arrange.back", {c, a}, {a, c, b, d}},
        {"arrange.front", {page, b}, {a, b, c, d}},  // the page is skipped, b moves only with it
    };
    for (const auto& k : cases) {
        run(k.cmd, args_of({{"ids", ids(k.targets)}}));
        EXPECT_EQ(node(frame).children, k.want) << k.cmd;
        // Restores the order directly, so that each case starts from a, b, c, d.
        edit(frame).children = {a, b, c, d};
    }
    // Each target within its own parent.
    const NodeId other = add_node(doc_mut(tab()), FrameKind{}, "G", 0, 0, 100, 100);
    const NodeId x = rect(0, 0, 1, 1, other), y = rect(0, 0, 1, 1, other);
    // The two targets have different parents; each must go to the start of its own child list
    // without changing parent.
    run("arrange.back", args_of({{"ids", ids({d, y})}}));
    EXPECT_EQ(node(frame).children, (V{d, a, b, c}));
    EXPECT_EQ(node(other).children, (V{y, x}));
    // No ids are passed and nothing is selected. The error names the group `arrange`, not the full
    // command.
    EXPECT_EQ(fail("arrange.front"), "command `arrange` is not available right now: nothing is selected (pass `ids`)");
}

// The order rows moving the targets one at a time, as the steps read: the order the commands give
// in one pass over each parent must match it.
std::vector<NodeId> one_by_one(std::vector<NodeId> kids, const std::vector<NodeId>& targets, std::string_view cmd) {
    const std::set<NodeId> chosen(targets.begin(), targets.end());
    // The targets are brought into tree order here, so the order in which the caller lists them
    // has no effect on the result.
    std::vector<NodeId> t;  // tree order, repeats kept
    for (NodeId k : kids)
        for (NodeId x : targets)
            if (x == k) t.push_back(x);
    // The layer is taken out first, so `to` counts places in the shortened list; it is clamped so
    // that the list's old size still means the end.
    const auto move_to = [&](NodeId id, std::size_t to) {
        std::erase(kids, id);
        kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min(to, kids.size())), id);
    };
    const auto index = [&](NodeId id) { return static_cast<std::size_t>(std::ranges::find(kids, id) - kids.begin()); };
    const bool up = cmd == "arrange.front" || cmd == "arrange.forward";
    // Upward moves must start with the front-most target. For forward with {b, c} on a, b, c, d, c
    // passes d first and then b does, giving a, d, b, c. Starting with b, it would find the target
    // c in front of it and stay.
    if (up) std::ranges::reverse(t);
    for (NodeId id : t) {
        const std::size_t i = index(id), n = kids.size();
        if (cmd == "arrange.front") move_to(id, n - 1);
        if (cmd == "arrange.back") move_to(id, 0);
        // A target never steps over another target, so neighbouring targets move as a block or
        // stop together at the end.
        if (cmd == "arrange.forward" && i + 1 < n && !chosen.contains(kids[i + 1])) move_to(id, i + 1);
        if (cmd == "arrange.backward" && i > 0 && !chosen.contains(kids[i - 1])) move_to(id, i - 1);
    }
    if (up) std::ranges::reverse(t);
    // The single moves above leave the targets at the right end but in reverse order. Back with
    // {a, c} on a, b, c, d gives c, a, b, d; this second pass puts a at 0 and c at 1, giving a, c,
    // b, d.
    std::size_t placed = 0;
    if (cmd == "arrange.front")
        for (NodeId id : t) move_to(id, kids.size());
    if (cmd == "arrange.back")
        for (NodeId id : t) move_to(id, placed++);
    return kids;
}

TEST_F(ArrangeFixture, StackingOrderMatchesMovingOneAtATime) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    std::vector<NodeId> kids;
    for (int i = 0; i < 12; ++i) kids.push_back(rect(i, 0, 1, 1, frame));
    // The fixed seed makes the random choices repeatable, so a failing round can be run again.
    std::mt19937 rng(29);
    for (const char* cmd : {"arrange.front", "arrange.forward", "arrange.backward", "arrange.back"}) {
        for (int round = 0; round < 40; ++round) {
            std::vector<NodeId> targets;
            for (NodeId k : kids)
                if (rng() % 3 == 0) targets.push_back(k);
            // Ensures at least one target, since these commands refuse an empty list.
            if (targets.empty()) targets.push_back(kids[rng() % kids.size()]);
            // Sometimes one target listed twice: it takes its step once, where it is first named.
            if (round % 5 == 0) targets.push_back(targets.front());
            std::ranges::shuffle(targets, rng);
            // The model keeps repeats and would take a step for each one, so it gets the list
            // without them while the command gets the list with them.
            std::vector<NodeId> once;
            for (NodeId t : targets)
                if (std::ranges::find(once, t) == once.end()) once.push_back(t);
            // The order isn't reset between rounds, so later rounds also start from shuffled
            // children.
            const std::vector<NodeId> start = node(frame).children;
            run(cmd, args_of({{"ids", ids(targets)}}));
            EXPECT_EQ(node(frame).children, one_by_one(start, once, cmd)) << cmd << " round " << round;
        }
    }
}

TEST_F(ArrangeFixture, MoveAndMoveTo) {
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    // The frame doubles lengths and the inner layer is turned by 90 degrees. A page-space move of
    // 12 is therefore 6 in the frame's own units, and a move applied in local units would miss the
    // expected box.
    edit(frame).transform = Affine{{2, 0, 0, 2, 0, 0}};
    const NodeId inner = rect(10, 10, 10, 10, frame);
    edit(inner).transform = Affine{{0, 1, -1, 0, 20, 0}};
    const Rect before = box(inner);
    // Both the layer and its frame are targets. The layer must move by 12 through its frame, not
    // by 24 through both; dx is given as text to show that this is accepted.
    run("transform.move", args_of({{"ids", ids({inner, frame})}, {"dx", "12"}, {"dy", -3}}));
    expect_at(box(inner), before.x0 + 12, before.y0 - 3, "moved with its frame once");
    run("transform.move", args_of({{"ids", ids({inner, inner})}, {"dx", 1}}));
    expect_at(box(inner), before.x0 + 13, before.y0 - 3, "listed twice moves once");

    const DocPtr still = tab().document;
    // With neither dx nor dy given, the command succeeds and leaves the document equal.
    run("transform.move", args_of({{"ids", ids({inner})}}));
    EXPECT_TRUE(engine_document_eq(*still, doc()));

    const NodeId p = rect(10, 10, 5, 5), q = rect(50, 30, 5, 5);
    // The common box starts at (10, 10) and goes to (0, 0), so the layers shift together: q goes
    // from (50, 30) to (40, 20) and their distance is kept.
    run("transform.moveTo", args_of({{"ids", ids({p, q})}, {"x", 0}, {"y", 0}}));
    expect_at(box(p), 0, 0, "p");
    expect_at(box(q), 40, 20, "q");
    // Leaving out y keeps the vertical position instead of taking it as 0.
    run("transform.moveTo", args_of({{"ids", ids({p, q})}, {"x", 7}}));
    expect_at(box(p), 7, 0, "x only");
    expect_at(box(q), 47, 20, "x only");

    // A new page without layers offers nothing with a box to move, so the command refuses.
    const NodeId empty = run("page.add", args_of({{"name", "Empty"}}))["id"].get<NodeId>();
    EXPECT_EQ(fail("transform.moveTo", args_of({{"ids", ids({empty})}})),
              "invalid parameters for `transform.moveTo`: nothing to move");
}

TEST_F(ArrangeFixture, RefusalsLeaveNoNonFiniteNumber) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(20, 0, 10, 10);
    // The largest double is about 1.8e308. A further move of 1e308 would reach 2e308 and overflow,
    // although the position and the distance are each finite.
    edit(a).transform = Affine::translate(1e308, 1e308);
    // Cases without ids act on this selection. Those with an empty `ids` list are still refused,
    // so an empty list doesn't fall back to the selection.
    select({a});
    const struct {
        const char* cmd;
        Json args;
        const char* error;
    } cases[] = {
        {"transform.move", args_of({{"dx", 1e308}}),
         "invalid parameters for `transform.move`: `dx` is too large: the result is not a finite number"},
        {"transform.move", args_of({{"dy", 1e308}}),
         "invalid parameters for `transform.move`: `dy` is too large: the result is not a finite number"},
        {"transform.moveTo", args_of({{"x", -1.7e308}}),
         "invalid parameters for `transform.moveTo`: `x` is too large: the result is not a finite number"},
        {"distribute.horizontal", args_of({{"ids", ids({b, a})}, {"spacing", -1.7e308}}),
         "invalid parameters for `distribute`: `spacing` is too large: the result is not a finite number"},
        {"align.top", args_of({{"ids", Json::array()}}),
         "command `align` is not available right now: nothing is selected (pass `ids`)"},
        {"align.left", args_of({{"ids", ids({987654})}}), "no such node 987654"},
        {"arrange.roundToPixels", args_of({{"ids", Json::array()}}),
         "command `arrange.roundToPixels` is not available right now: nothing is selected (pass `ids`)"},
        {"arrange.tidy", args_of({{"ids", Json::array()}}),
         "command `arrange.tidy` is not available right now: nothing is selected (pass `ids`)"},
    };
    // A refusal must leave both the document and the selection as they were, so both are checked
    // after each case.
    for (const auto& k : cases) {
        const DocPtr before = tab().document;
        EXPECT_EQ(fail(k.cmd, k.args), k.error) << k.cmd;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << k.cmd;
        EXPECT_EQ(tab().selection, (std::vector<NodeId>{a})) << k.cmd;
    }
}

}  // namespace
}  // namespace zelto
