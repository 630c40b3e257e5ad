// The pen click, joining, pulled handles, erasing inside a disc and cutting along a line, on small
// networks and over random ones.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "vector_chain.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/tool_ops.hpp"
#include "areas/vector/topology.hpp"

namespace zelto {
namespace {

using test::expect_sound;
using test::vector_chain;

VectorNetwork with_lone(VectorNetwork n, Point p) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    n.vertices.push_back(v);
    return n;
}

Point on_segment(const VectorNetwork& n, std::uint64_t s, double t) {
    const Segment& g = n.segments[s];
    const Point p0 = doc_vertex_pos(n.vertices[g.a]), p3 = doc_vertex_pos(n.vertices[g.b]);
    return CubicBez{p0, p0 + g.ta, p3 + g.tb, p3}.eval(t);
}

TEST(VecToolOps, PenSteps) {
    const VectorNetwork line = vector_chain({{0, 0}, {10, 0}}, {{0, 1}});
    {
        // A dragged new point from the open end: the segment leaves with the open end's handle and
        // arrives against the drag; the point mirrors angle and length.
        VectorNetwork n = line;
        EXPECT_EQ(vec_pen_step(n, PenAddPoint{20, 0, 1}, Point{2, 0}, Point{3, 4}), (std::pair{true, std::uint64_t{2}}));
        ASSERT_EQ(n.segments.size(), 2u);
        EXPECT_EQ(n.segments[1], (Segment{1, 2, {2, 0}, {-3, -4}}));
        EXPECT_EQ(n.vertices[2].mirror, HandleMirroring::angleAndLength);
    }
    {
        // Without an open end a click places a lone point.
        VectorNetwork n = line;
        EXPECT_EQ(vec_pen_step(n, PenAddPoint{5, 5, std::nullopt}, std::nullopt, std::nullopt),
                  (std::pair{true, std::uint64_t{2}}));
        EXPECT_EQ(n.segments.size(), 1u);
        EXPECT_FALSE(n.vertices[2].mirror);
    }
    {
        // Onto an end point with a drag: that point's old segment bends to the drag as well.
        VectorNetwork n = with_lone(line, {20, 5});
        EXPECT_EQ(vec_pen_step(n, PenConnect{2, 1}, std::nullopt, Point{0, 3}), (std::pair{true, std::uint64_t{1}}));
        EXPECT_EQ(n.segments[1], (Segment{2, 1, {0, 0}, {0, -3}}));
        EXPECT_EQ(n.segments[0].tb, (Point{0, 3}));
        EXPECT_EQ(n.vertices[1].mirror, HandleMirroring::angleAndLength);
        EXPECT_EQ(vec_pen_step(n, PenConnect{1, 1}, std::nullopt, std::nullopt), (std::pair{false, std::uint64_t{1}}));
    }
    {
        // A point on a segment with no path open only adds the point.
        VectorNetwork n = line;
        EXPECT_EQ(vec_pen_step(n, PenSplitSegment{0, 0.5, std::nullopt}, std::nullopt, Point{1, 1}),
                  (std::pair{true, std::uint64_t{2}}));
        EXPECT_EQ(n.segments.size(), 2u);
        EXPECT_EQ(n.vertices[2].x, 5);
        EXPECT_EQ(vec_pen_step(n, PenSplitSegment{9, 0.5, std::nullopt}, std::nullopt, std::nullopt),
                  (std::pair{false, std::uint64_t{0}}));
    }
}

// Indices beyond the network's counts, and segments whose ends are gone, are passed over: nothing
// is read or written out of range and the network stays as it was.
TEST(VecToolOps, IndicesOutOfRangeChangeNothing) {
    VectorNetwork bad = vector_chain({{0, 0}, {10, 0}}, {{0, 1}});
    bad.segments.push_back(Segment{1, 7, {0, 0}, {0, 0}});  // an end that does not exist
    const std::uint64_t far = 1'000'000;
    const std::vector<std::pair<const char*, std::function<void(VectorNetwork&)>>> edits{
        {"pen onto a missing point", [&](VectorNetwork& n) { (void)vec_pen_step(n, PenConnect{0, far}, std::nullopt, Point{1, 1}); }},
        {"pen from a missing end", [&](VectorNetwork& n) { (void)vec_pen_step(n, PenConnect{far, 0}, std::nullopt, Point{1, 1}); }},
        {"pen onto a missing segment", [&](VectorNetwork& n) { (void)vec_pen_step(n, PenSplitSegment{far, 0.5, std::nullopt}, std::nullopt, std::nullopt); }},
        {"join missing points", [&](VectorNetwork& n) { (void)vec_join_points(n, {far, far + 1}, true); }},
        {"pull a missing point", [&](VectorNetwork& n) { vec_pull_handles(n, far, {1, 1}); }},
        {"merge into a missing point", [&](VectorNetwork& n) { vec_merge_vertex(n, far, 0); }},
        {"erase over a broken segment", [&](VectorNetwork& n) { (void)vec_erase_disc(n, {200, 200}, 5); }},
        {"cut across a broken segment", [&](VectorNetwork& n) { (void)vec_cut_along_line(n, {200, -5}, {200, 5}); }},
    };
    for (const auto& [what, edit] : edits) {
        VectorNetwork n = bad;
        edit(n);
        EXPECT_EQ(n, bad) << what;
    }
    EXPECT_EQ(vec_smooth_end_handle(bad, far, 2, {1, 0}), (Point{2, 0}));
    // A pen point joined to a missing open end is still placed, alone.
    VectorNetwork n = bad;
    EXPECT_EQ(vec_pen_step(n, PenAddPoint{5, 5, far}, std::nullopt, std::nullopt), (std::pair{true, std::uint64_t{2}}));
    EXPECT_EQ(n.segments.size(), bad.segments.size());
}

TEST(VecToolOps, JoiningMergesOrPairsNearest) {
    struct Case {
        const char* what;
        VectorNetwork net;
        std::vector<std::uint64_t> list;
        std::uint64_t made;
        std::size_t vertices;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> segments;
    };
    const auto cases = std::to_array<Case>({
        {"0.3 apart merge into the lower", vector_chain({{0, 0}, {0.3, 0}}, {}), {1, 0}, 1, 1, {}},
        {"0.6 apart connect", vector_chain({{0, 0}, {0.6, 0}}, {}), {0, 1}, 1, 2, {{0, 1}}},
        {"four ends pair nearest, first first", vector_chain({{0, 0}, {10, 0}, {1, 0}, {30, 0}}, {}), {0, 1, 2, 3}, 2,
         4, {{0, 2}, {1, 3}}},
        {"a point between two segments is left out",
         vector_chain({{0, 0}, {10, 0}, {20, 0}, {10, 5}}, {{0, 1}, {1, 2}}), {0, 1, 3}, 1, 4, {{0, 1}, {1, 2}, {0, 3}}},
        {"out of range dropped", vector_chain({{0, 0}, {0.3, 0}}, {}), {0, 7}, 0, 2, {}},
    });
    for (const Case& c : cases) {
        VectorNetwork n = c.net;
        EXPECT_EQ(vec_join_points(n, c.list, false), c.made) << c.what;
        EXPECT_EQ(n.vertices.size(), c.vertices) << c.what;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
        for (const Segment& s : n.segments) got.emplace_back(s.a, s.b);
        EXPECT_EQ(got, c.segments) << c.what;
    }
    // A merge keeps the lower point's place and moves the other's segments onto it.
    VectorNetwork m = vector_chain({{0, 0}, {10, 0}, {10.2, 0}, {20, 0}}, {{0, 1}, {2, 3}});
    EXPECT_EQ(vec_join_points(m, {1, 2}, false), 1u);
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.vertices[1].x, 10);
    EXPECT_EQ(m.segments[1], (Segment{1, 2, {0, 0}, {0, 0}}));
}

// Joining many points pairs them through a grid; the pairs are the plain greedy ones (each first
// point left with its nearest, the earlier of equally near ones), ties included.
TEST(VecToolOps, JoiningManyPointsPairsAsThePlainSearch) {
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        VectorNetwork n;
        std::uniform_int_distribution<int> coarse(0, 20);  // many equal distances
        std::uniform_real_distribution<double> fine(-50, 250);
        const int count = 64 + round * 37;
        for (int i = 0; i < count; ++i)
            n = with_lone(std::move(n), round % 2 ? Point{static_cast<double>(coarse(rng)) * 3, static_cast<double>(coarse(rng))}
                                                  : Point{fine(rng), fine(rng) * 0.1});
        std::vector<std::uint64_t> all(n.vertices.size());
        for (std::uint64_t i = 0; i < all.size(); ++i) all[i] = i;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> want;
        std::vector<bool> gone(all.size(), false);
        for (std::uint64_t c = 0; c < all.size(); ++c) {
            if (gone[c]) continue;
            std::optional<std::uint64_t> best;
            const Point pc = doc_vertex_pos(n.vertices[c]);
            for (std::uint64_t i = c + 1; i < all.size(); ++i)
                if (!gone[i] && (!best || distance(doc_vertex_pos(n.vertices[i]), pc) < distance(doc_vertex_pos(n.vertices[*best]), pc)))
                    best = i;
            if (!best) break;
            gone[c] = gone[*best] = true;
            want.emplace_back(c, *best);
        }
        VectorNetwork joined = n;
        EXPECT_EQ(vec_join_points(joined, all, false), want.size());
        std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
        for (const Segment& g : joined.segments) got.emplace_back(g.a, g.b);
        EXPECT_EQ(got, want) << round;
    }
}

TEST(VecToolOps, ASmoothJoinContinuesBothEnds) {
    // Two straight paths ending at (10, 0) and (20, 10): each new handle carries on its path's
    // direction, a third of the gap long.
    VectorNetwork n = vector_chain({{0, 0}, {10, 0}, {20, 10}, {30, 10}}, {{0, 1}, {2, 3}});
    EXPECT_EQ(vec_join_points(n, {1, 2}, true), 1u);
    const double l = std::hypot(10.0, 10.0) / 3;
    ASSERT_EQ(n.segments.size(), 3u);
    EXPECT_EQ(n.segments[2].a, 1u);
    EXPECT_NEAR(n.segments[2].ta.x, l, 1e-12);
    EXPECT_NEAR(n.segments[2].ta.y, 0, 1e-12);
    EXPECT_NEAR(n.segments[2].tb.x, -l, 1e-12);
    // A handle that points along the path wins over the chord; a lone point takes the default.
    VectorNetwork h = vector_chain({{0, 0}, {10, 0}}, {{0, 1}});
    h.segments[0].tb = {0, 2};
    const Point d = vec_smooth_end_handle(h, 1, 3, {1, 0});
    EXPECT_NEAR(d.x, 0, 1e-12);
    EXPECT_NEAR(d.y, -3, 1e-12);
    EXPECT_EQ(vec_smooth_end_handle(with_lone(h, {5, 5}), 2, 2, {0, 1}), (Point{0, 2}));
}

TEST(VecToolOps, PulledHandles) {
    VectorNetwork n = vector_chain({{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {1, 2}});
    vec_pull_handles(n, 1, {3, 1});
    EXPECT_EQ(n.segments[1].ta, (Point{3, 1}));    // towards (20, 0): the highest score
    EXPECT_EQ(n.segments[0].tb, (Point{-3, -1}));  // the lowest gets the opposite
    EXPECT_EQ(n.vertices[1].mirror, HandleMirroring::angle);
    vec_pull_handles(n, 2, {-2, 0});  // one segment, pulled towards it
    EXPECT_EQ(n.segments[1].tb, (Point{-2, 0}));
    vec_pull_handles(n, 2, {4, 0});  // pulled away from it: the handle points back
    EXPECT_EQ(n.segments[1].tb, (Point{-4, 0}));
    const VectorNetwork before = n;
    vec_pull_handles(n, 0, {NAN, 1});
    vec_pull_handles(n, 0, {1e-10, 0});
    EXPECT_EQ(n, before);
    VectorNetwork lone = vector_chain({{0, 0}}, {});
    vec_pull_handles(lone, 0, {1, 1});
    EXPECT_EQ(lone.vertices[0].mirror, HandleMirroring::angle);
}

TEST(VecToolOps, ErasingADisc) {
    {
        // The middle of a straight segment goes, leaving a gap between two segments.
        VectorNetwork n = vector_chain({{0, 0}, {100, 0}}, {{0, 1}});
        EXPECT_TRUE(vec_erase_disc(n, {50, 0}, 10));
        ASSERT_EQ(n.segments.size(), 2u);
        std::vector<double> ends;
        for (const Segment& s : n.segments) ends.push_back(std::max(n.vertices[s.a].x, n.vertices[s.b].x));
        std::sort(ends.begin(), ends.end());
        EXPECT_NEAR(ends[0], 40, 1e-6);
        EXPECT_NEAR(ends[1], 100, 1e-9);
        for (const Segment& s : n.segments)
            EXPECT_GE(std::abs(std::min(n.vertices[s.a].x, n.vertices[s.b].x) - 50), 10 - 1e-6);
        expect_sound(n, "gap");
    }
    {
        // A disc over everything takes every segment and every point that had one; a lone point stays.
        VectorNetwork n = with_lone(vector_chain({{0, 0}, {10, 0}, {10, 10}}, {{0, 1}, {1, 2}}), {5, 5});
        EXPECT_TRUE(vec_erase_disc(n, {5, 5}, 100));
        EXPECT_TRUE(n.segments.empty());
        ASSERT_EQ(n.vertices.size(), 1u);
        EXPECT_EQ(n.vertices[0].x, 5);
    }
    const VectorNetwork line = vector_chain({{0, 0}, {100, 0}}, {{0, 1}});
    for (auto [centre, radius] : std::to_array<std::pair<Point, double>>(
             {{{50, 0}, 0}, {{50, 0}, -1}, {{50, 0}, NAN}, {{NAN, 0}, 5}, {{50, 50}, 10}})) {
        VectorNetwork n = line;
        EXPECT_FALSE(vec_erase_disc(n, centre, radius)) << centre.x << " " << centre.y << " " << radius;
        EXPECT_EQ(n, line);
    }
}

// A random network of curved and straight segments over a 100 × 100 square, some filled.
VectorNetwork random_network(std::mt19937& rng, int points) {
    std::uniform_real_distribution<double> at(0, 100), bend(-30, 30);
    VectorNetwork n;
    for (int i = 0; i < points; ++i) n = with_lone(std::move(n), {at(rng), at(rng)});
    const auto count = static_cast<std::uint64_t>(points);
    for (std::uint64_t i = 0; i + 1 < count; ++i) {
        Segment s{i, i + 1, {0, 0}, {0, 0}};
        if (rng() % 2) {
            s.ta = {bend(rng), bend(rng)};
            s.tb = {bend(rng), bend(rng)};
        }
        n.segments.push_back(s);
        if (rng() % 5 == 0 && i + 2 < count) n.segments.push_back(Segment{i, i + 2, {0, 0}, {0, 0}});
    }
    if (count >= 3) {
        n.segments.push_back(Segment{count - 1, 0, {0, 0}, {0, 0}});
        std::vector<std::uint64_t> ring;
        for (std::uint64_t s = 0; s < n.segments.size(); ++s)
            if (n.segments[s].b == n.segments[s].a + 1 || s + 1 == n.segments.size()) ring.push_back(s);
        n.regions.push_back(Region{{ring}, WindingRule::nonZero});
    }
    return n;
}

// The box of a network measures exactly only the curves that may reach past what the ends and the
// earlier curves cover; the box is the one of the whole outline and the lone points.
TEST(VecToolOps, NetworkBoundsMatchTheOutlinesBox) {
    std::mt19937 rng(11);
    for (int round = 0; round < 120; ++round) {
        VectorNetwork n = random_network(rng, 2 + static_cast<int>(rng() % 14));
        if (round % 3 == 0) n = with_lone(std::move(n), {-40, 130});
        if (round % 17 == 0) n.segments.front().ta = {NAN, 0};
        BezPath outline;
        std::vector<bool> used(n.vertices.size(), false);
        for (const Segment& g : n.segments) {
            outline.move_to(doc_vertex_pos(n.vertices[g.a]));
            doc_segment_append(n, g, true, outline);
            used[g.a] = used[g.b] = true;
        }
        std::optional<Rect> want = path_bbox(outline);
        for (std::size_t i = 0; i < n.vertices.size(); ++i)
            if (!used[i]) want = want ? want->union_point(doc_vertex_pos(n.vertices[i])) : Rect::from_points(doc_vertex_pos(n.vertices[i]), doc_vertex_pos(n.vertices[i]));
        const auto got = vec_network_bounds(n);
        ASSERT_EQ(got.has_value(), want.has_value()) << round;
        if (got) {
            EXPECT_EQ(got->x0, want->x0) << round;
            EXPECT_EQ(got->y0, want->y0) << round;
            EXPECT_EQ(got->x1, want->x1) << round;
            EXPECT_EQ(got->y1, want->y1) << round;
        }
    }
}

// The bounded eraser (passes resume at the segment just handled, far segments skipped by their
// control box, the boxes kept along a stroke) gives exactly what the plain one gives.
TEST(VecToolOps, BoundedErasingMatchesThePlainOne) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> at(-10, 110), size(1, 40);
    for (int round = 0; round < 80; ++round) {
        VectorNetwork bounded = random_network(rng, 4 + static_cast<int>(rng() % 12));
        VectorNetwork plain = bounded, one_by_one = bounded;
        const double r = size(rng);
        std::vector<Point> stroke;
        for (int i = 0; i < 6; ++i) stroke.push_back({at(rng), at(rng)});
        bool plain_changed = false, one_changed = false;
        for (Point c : stroke) {
            plain_changed = vec_erase_disc_plain(plain, c, r) || plain_changed;
            one_changed = vec_erase_disc(one_by_one, c, r) || one_changed;
        }
        EXPECT_EQ(vec_erase_discs(bounded, stroke, r), plain_changed) << round;
        EXPECT_EQ(one_changed, plain_changed) << round;
        ASSERT_EQ(bounded, plain) << "round " << round;
        ASSERT_EQ(one_by_one, plain) << "round " << round;
        expect_sound(bounded, "erase", false);
    }
}

TEST(VecToolOps, CuttingAlongALine) {
    VectorNetwork ring = test::vector_square(0, 0, 10);
    ring.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    {
        VectorNetwork n = ring;
        const auto pairs = vec_cut_along_line(n, {5, -5}, {5, 15});
        ASSERT_EQ(pairs.size(), 2u);
        for (auto [a, b] : pairs) {
            EXPECT_NEAR(n.vertices[a].x, 5, 1e-9);
            EXPECT_EQ(doc_vertex_pos(n.vertices[a]), doc_vertex_pos(n.vertices[b]));
        }
        EXPECT_EQ(vec_components(n).size(), 2u);
        expect_sound(n, "ring", false);
    }
    // Within the first or last hundredth of the cubic's parameter (a straight segment's runs slowly
    // at its ends), or a line too short: no cut.
    const VectorNetwork line = vector_chain({{0, 0}, {100, 0}}, {{0, 1}});
    for (auto [from, to] : std::to_array<std::pair<Point, Point>>(
             {{{0.005, -1}, {0.005, 1}}, {{99.995, -1}, {99.995, 1}}, {{50, 0}, {50, 1e-10}}, {{50, -1}, {50, -0.5}},
              {{NAN, -1}, {50, 1}}})) {
        VectorNetwork n = line;
        EXPECT_TRUE(vec_cut_along_line(n, from, to).empty()) << from.x << " " << to.y;
        EXPECT_EQ(n, line);
    }
    // An arch crossed twice: each later cut is re-expressed on what the earlier one left, so every
    // cut point lies on the line.
    VectorNetwork arch = vector_chain({{0, 0}, {30, 0}}, {{0, 1}});
    arch.segments[0].ta = {0, 30};
    arch.segments[0].tb = {0, 30};
    const auto pairs = vec_cut_along_line(arch, {-5, 10}, {35, 10});
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_GT(arch.vertices[pairs[0].first].x, arch.vertices[pairs[1].first].x);  // the larger t first
    for (auto [a, b] : pairs) {
        EXPECT_NEAR(arch.vertices[a].y, 10, 1e-9);
        EXPECT_NEAR(arch.vertices[b].y, 10, 1e-9);
    }
    EXPECT_EQ(vec_components(arch).size(), 3u);
}

// Over random networks and lines: indices stay in range, every cut lies on the line, and erasing
// leaves no sample of a segment inside the disc.
TEST(VecToolOps, RandomCutsAndErasesKeepNetworksSound) {
    std::mt19937 rng(209);
    std::uniform_real_distribution<double> at(-10, 110);
    for (int round = 0; round < 60; ++round) {
        VectorNetwork n = random_network(rng, 3 + static_cast<int>(rng() % 10));
        const std::string what = fmt::format("round {}", round);
        const Point from{at(rng), at(rng)}, to{at(rng), at(rng)};
        const Point d = to - from;
        for (auto [a, b] : vec_cut_along_line(n, from, to)) {
            ASSERT_LT(b, n.vertices.size()) << what;
            const Point p = doc_vertex_pos(n.vertices[a]) - from;
            EXPECT_NEAR(cross(d, p) / length(d), 0, 1e-6) << what;
        }
        expect_sound(n, what, false);
        const Point c{at(rng), at(rng)};
        (void)vec_erase_disc(n, c, 15);
        expect_sound(n, what + " erased", false);
        for (std::uint64_t s = 0; s < n.segments.size(); ++s)
            for (int j = 1; j < 64; ++j) EXPECT_GE(distance(on_segment(n, s, j / 64.0), c), 15 * 0.999999999 - 1e-6) << what;
    }
}

}  // namespace
}  // namespace zelto
