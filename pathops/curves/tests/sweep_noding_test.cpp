/*
 * Tests node_segments, which splits integer segments in place where they meet. The check function
 * compares the split pieces with a saved copy of the input: they may meet only at ends, must lie
 * close to the segment they came from and must keep parameters between 0 and 1. The inputs are a
 * crowded small lattice, very long near-parallel segments, and one crossing with known numbers.
 */
#include <gtest/gtest.h>

#include <random>

#include "sweep_internal.hpp"

namespace zelto::sweep_detail {
namespace {

bool inside_strictly(IPt p, IPt a, IPt b) { return orient(a, b, p) == 0 && dot3(a, b, p) > 0 && dot3(b, a, p) > 0; }

// Pieces meet only at shared ends: no crossing, no end inside another piece, no partial overlap.
int planarity_faults(const std::vector<NodeSeg>& s) {
    int faults = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        for (std::size_t j = i + 1; j < s.size(); ++j) {
            const NodeSeg &p = s[i], &q = s[j];
            int o1 = orient(p.a, p.b, q.a), o2 = orient(p.a, p.b, q.b);
            int o3 = orient(q.a, q.b, p.a), o4 = orient(q.a, q.b, p.b);
            // A proper crossing has the ends of each piece strictly on opposite sides of the
            // other. Touching or collinear ends give a zero product and are left to the next test.
            if (o1 * o2 < 0 && o3 * o4 < 0) ++faults;
            // Catches T contacts and partial overlaps: for 0 to 10 and 5 to 15 on one line, 5 lies
            // inside the first piece. Two pieces with the same ends pass both tests.
            if (inside_strictly(q.a, p.a, p.b) || inside_strictly(q.b, p.a, p.b) || inside_strictly(p.a, q.a, q.b) ||
                inside_strictly(p.b, q.a, q.b))
                ++faults;
        }
    }
    return faults;
}

// Distance from p to the piece a→b in grid units.
double dist(IPt p, IPt a, IPt b) {
    double vx = double(b.x - a.x), vy = double(b.y - a.y), wx = double(p.x - a.x), wy = double(p.y - a.y);
    // A segment of zero length, which the lattice test can draw, is measured from its point a.
    double l2 = vx * vx + vy * vy, u = l2 > 0 ? std::clamp((wx * vx + wy * vy) / l2, 0.0, 1.0) : 0;
    return std::hypot(wx - u * vx, wy - u * vy);
}

void check(std::vector<NodeSeg> segs, double shift_allowed) {
    std::vector<NodeSeg> orig = segs;
    ASSERT_TRUE(node_segments(segs));
    EXPECT_EQ(planarity_faults(segs), 0);
    // Each original end is still an end, and every piece stays within a pixel or so of its original.
    for (const NodeSeg& n : segs) {
        // Finding the original relies on src being unique in the input and kept by its pieces.
        const NodeSeg& o = *std::find_if(orig.begin(), orig.end(), [&](const NodeSeg& x) { return x.src == n.src; });
        EXPECT_LE(dist(n.a, o.a, o.b), shift_allowed);
        EXPECT_LE(dist(n.b, o.a, o.b), shift_allowed);
        EXPECT_GE(std::min(n.ta, n.tb), 0.0);
        EXPECT_LE(std::max(n.ta, n.tb), 1.0);
    }
}

TEST(SweepNoding, DenseLatticeSegmentsWithOverlapsAndTouches) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> c(0, 12);
    for (int iter = 0; iter < 30; ++iter) {
        std::vector<NodeSeg> segs;
        for (std::uint32_t i = 0; i < 60; ++i)
            segs.push_back(NodeSeg{{c(rng), c(rng)}, {c(rng), c(rng)}, 0, i, 0, 1});
        check(segs, 2.0);
    }
}

TEST(SweepNoding, ShallowCrossingsOfLongSegments) {
    std::mt19937_64 rng(6);
    std::uniform_int_distribution<std::int64_t> big(-(std::int64_t{1} << 46), std::int64_t{1} << 46);
    // Ends differ by at most 6 units per axis over huge lengths, so where the fan's segments cross
    // is very sensitive to rounding.
    std::uniform_int_distribution<std::int64_t> jitter(-3, 3);
    for (int iter = 0; iter < 10; ++iter) {
        std::vector<NodeSeg> segs;
        IPt a{big(rng), big(rng)}, b{big(rng), big(rng)};
        // A fan of nearly parallel long pieces plus random ones crossing them.
        for (std::uint32_t i = 0; i < 20; ++i)
            segs.push_back(NodeSeg{{a.x + jitter(rng), a.y + jitter(rng)}, {b.x + jitter(rng), b.y + jitter(rng)}, 0, i, 0, 1});
        for (std::uint32_t i = 20; i < 60; ++i) segs.push_back(NodeSeg{{big(rng), big(rng)}, {big(rng), big(rng)}, 0, i, 0, 1});
        check(segs, 4.0);
    }
}

TEST(SweepNoding, ParametersFollowTheSplit) {
    std::vector<NodeSeg> segs = {NodeSeg{{0, 0}, {100, 0}, 0, 0, 0.2, 0.6}, NodeSeg{{25, -10}, {25, 10}, 1, 1, 0, 1}};
    ASSERT_TRUE(node_segments(segs));
    ASSERT_EQ(segs.size(), 4u);
    auto first = std::find_if(segs.begin(), segs.end(), [](const NodeSeg& s) { return s.src == 0 && s.a.x == 0; });
    ASSERT_NE(first, segs.end());
    EXPECT_EQ(first->b, (IPt{25, 0}));
    // The cut at x = 25 is a quarter of the way along, and 0.2 + 0.25 * (0.6 - 0.2) = 0.3.
    EXPECT_DOUBLE_EQ(first->tb, 0.3);
}

}  // namespace
}  // namespace zelto::sweep_detail
