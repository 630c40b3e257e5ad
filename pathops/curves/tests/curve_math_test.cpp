/*
 * Tests root finding and per-segment measures (bounds, nearest point, arc length, line hits),
 * mostly by comparing them with brute-force sampling of the same curve. Each randomised test
 * creates its own generator from the same fixed seed, so the tests do not depend on their order.
 * Several tolerances are tied to the sampling step, so a changed sample count can call for a
 * changed bound. Fixed inputs pin down what degenerate and non-finite curves return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "zelto/curves/curve_math.hpp"

namespace zelto {
namespace {

// The fixed seed lets a failing iteration be replayed with the same build. Callers pass iter % 3
// as kind, which cycles through line, quadratic and cubic.
struct Rng {
    std::mt19937 gen{12345};
    double operator()(double lo = -100, double hi = 100) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
    Point pt() { return {(*this)(), (*this)()}; }
    PathSeg seg(int kind) {
        if (kind == 0) return PathSeg::line(pt(), pt());
        if (kind == 1) return PathSeg::quad(pt(), pt(), pt());
        return PathSeg::cubic(pt(), pt(), pt(), pt());
    }
};

// Adds up n chords between evenly spaced parameters. Chords cut corners, so apart from rounding
// the sum approaches the true length from below.
double dense_length(const PathSeg& s, int n = 200000) {
    double len = 0;
    Point prev = s.eval(0);
    for (int i = 1; i <= n; ++i) {
        Point p = s.eval(double(i) / n);
        len += distance(prev, p);
        prev = p;
    }
    return len;
}

TEST(CurveMath, PolynomialRootsSatisfyTheirPolynomials) {
    Rng rng;
    for (int iter = 0; iter < 500; ++iter) {
        double c0 = rng(-10, 10), c1 = rng(-10, 10), c2 = rng(-10, 10), c3 = rng(-10, 10);
        for (double x : solve_cubic(c0, c1, c2, c3)) {
            // Coefficients run from the constant term upwards. The residual is judged relative to
            // the size of the terms, because a small c3 can put a root far from zero, where large
            // terms cancel.
            double f = ((c3 * x + c2) * x + c1) * x + c0;
            double scale = 1 + std::abs(c3 * x * x * x) + std::abs(c2 * x * x) + std::abs(c1 * x) + std::abs(c0);
            EXPECT_LT(std::abs(f) / scale, 1e-9) << x;
        }
        // A cubic built from known roots finds all three.
        double r0 = rng(-3, 3), r1 = rng(-3, 3), r2 = rng(-3, 3);
        // Expands (x - r0)(x - r1)(x - r2): roots 1, 2 and 3 would give the arguments -6, 11, -6,
        // 1.
        auto roots = solve_cubic(-r0 * r1 * r2, r0 * r1 + r1 * r2 + r0 * r2, -(r0 + r1 + r2), 1);
        for (double want : {r0, r1, r2}) {
            double best = 1e9;
            for (double x : roots) best = std::min(best, std::abs(x - want));
            EXPECT_LT(best, 1e-5);
        }
    }
    EXPECT_TRUE(solve_quadratic(0, 0, 0).empty());
    EXPECT_EQ(solve_quadratic(-4, 2, 0), std::vector<double>{2});
    EXPECT_TRUE(solve_cubic(NAN, 1, 1, 1).empty());
}

TEST(CurveMath, BoundingBoxHoldsEverySampleAndIsTight) {
    Rng rng;
    for (int iter = 0; iter < 300; ++iter) {
        PathSeg s = rng.seg(iter % 3);
        auto box = seg_bbox(s);
        ASSERT_TRUE(box);
        Rect sampled{1e9, 1e9, -1e9, -1e9};
        for (int i = 0; i <= 4000; ++i) {
            Point p = s.eval(i / 4000.0);
            EXPECT_TRUE(p.x >= box->x0 - 1e-9 && p.x <= box->x1 + 1e-9 && p.y >= box->y0 - 1e-9 &&
                        p.y <= box->y1 + 1e-9);
            sampled = sampled.union_point(p);
        }
        // Near a turning point the sampling error shrinks with the square of the step. For these
        // curves at 4000 steps it stays around 2e-5 or less, well inside 1e-3.
        EXPECT_NEAR(sampled.x0, box->x0, 1e-3);
        EXPECT_NEAR(sampled.y0, box->y0, 1e-3);
        EXPECT_NEAR(sampled.x1, box->x1, 1e-3);
        EXPECT_NEAR(sampled.y1, box->y1, 1e-3);
    }
    EXPECT_FALSE(seg_bbox(PathSeg::cubic({0, 0}, {NAN, 1}, {2, 2}, {3, 3})));
}

TEST(CurveMath, NearestPointBeatsDenseSampling) {
    Rng rng;
    for (int iter = 0; iter < 300; ++iter) {
        PathSeg s = rng.seg(iter % 3);
        Point q = rng.pt();
        Nearest n = seg_nearest(s, q);
        double sampled = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= 20000; ++i) {
            Point d = s.eval(i / 20000.0) - q;
            sampled = std::min(sampled, dot(d, d));
        }
        EXPECT_LE(std::sqrt(n.distance_sq), std::sqrt(sampled) + 1e-9);
        // Neighbouring samples lie at most about 0.043 apart on these curves, so a result more
        // than 0.05 closer than the best sample cannot be right.
        EXPECT_GE(std::sqrt(n.distance_sq), std::sqrt(sampled) - 0.05);
        Point d = s.eval(n.t) - q;
        EXPECT_NEAR(dot(d, d), n.distance_sq, 1e-6 * (1 + n.distance_sq));
        EXPECT_GE(n.t, 0);
        EXPECT_LE(n.t, 1);
    }
}

TEST(CurveMath, ArcLengthMatchesDensePolylineAndInverts) {
    Rng rng;
    for (int iter = 0; iter < 60; ++iter) {
        PathSeg s = rng.seg(iter % 3);
        double len = seg_arclen(s);
        EXPECT_NEAR(len, dense_length(s), 1e-5 * (1 + len));
        for (double f : {0.1, 0.5, 0.93}) {
            // The inverse is checked by a round trip: the piece from 0 to t must measure the
            // requested length again.
            double t = seg_inv_arclen(s, f * len);
            EXPECT_NEAR(seg_arclen(s.subsegment(0, t)), f * len, 1e-6 * (1 + len));
        }
        EXPECT_EQ(seg_inv_arclen(s, -5), 0);
        EXPECT_EQ(seg_inv_arclen(s, len * 2), 1);
    }
    // A cusp, where the speed vanishes inside the curve.
    CubicBez cusp{{0, 0}, {100, 100}, {0, 100}, {100, 0}};
    // Both derivatives vanish at t = 0.5 here: x' = 300(1 - 2t)^2 and y' = 300(1 - 2t).
    EXPECT_NEAR(cubic_arclen(cusp), dense_length(PathSeg::from(cusp), 400000), 1e-4);
}

TEST(CurveMath, LineIntersectionsMatchSignChanges) {
    Rng rng;
    for (int iter = 0; iter < 300; ++iter) {
        PathSeg s = rng.seg(iter % 3);
        LineSeg l{rng.pt(), rng.pt()};
        auto hits = seg_line_intersections(s, l);
        for (const auto& h : hits) EXPECT_LT(distance(s.eval(h.seg_t), l.eval(h.line_t)), 1e-6);
        // Count transversal crossings by sampling the side of the line along the curve.
        Point dir = l.p1 - l.p0;
        int sampled = 0;
        const int n = 4000;
        double prev = cross(dir, s.eval(0) - l.p0);
        for (int k = 1; k <= n; ++k) {
            Point q0 = s.eval((k - 1.0) / n), q = s.eval(double(k) / n);
            double side = cross(dir, q - l.p0);
            if ((side > 0) != (prev > 0)) {
                // Where the polyline piece crosses the carrier, check it lies within the line segment.
                double f = prev / (prev - side);
                // f is where the side value reaches zero between two samples: prev = 2 and side =
                // -6 give 0.25. u is that point's position along l, from 0 at p0 to 1 at p1.
                double u = dot(lerp(q0, q, f) - l.p0, dir) / dot(dir, dir);
                if (u > 1e-6 && u < 1 - 1e-6) ++sampled;
            }
            prev = side;
        }
        // Only a lower bound holds, because two crossings between neighbouring samples leave the
        // sign unchanged and go uncounted.
        EXPECT_GE(hits.size(), std::size_t(sampled)) << iter;
    }
    LineSeg flat{{0, 0}, {10, 0}};
    auto hits = cubic_line_intersections({{0, -5}, {3, 10}, {6, -10}, {9, 5}}, flat);
    EXPECT_EQ(hits.size(), 3u);
    EXPECT_TRUE(seg_line_intersections(PathSeg::line({0, 0}, {10, 0}), flat).empty());  // along the line
    EXPECT_TRUE(seg_line_intersections(PathSeg::line({5, -1}, {5, 1}), {{1, 1}, {1, 1}}).empty());
    auto cross_hit = seg_line_intersections(PathSeg::line({5, -1}, {5, 1}), flat);
    ASSERT_EQ(cross_hit.size(), 1u);
    EXPECT_DOUBLE_EQ(cross_hit[0].line_t, 0.5);
    EXPECT_DOUBLE_EQ(cross_hit[0].seg_t, 0.5);
}

TEST(CurveMath, DegenerateAndNonFiniteCurvesGiveEmptyResults) {
    CubicBez dot_curve{{3, 4}, {3, 4}, {3, 4}, {3, 4}};
    EXPECT_EQ(cubic_arclen(dot_curve), 0);
    EXPECT_EQ(cubic_inv_arclen(dot_curve, 1), 1);  // any length reaches the end at once
    EXPECT_EQ(seg_bbox(PathSeg::from(dot_curve)), (Rect{3, 4, 3, 4}));
    EXPECT_NEAR(cubic_nearest(dot_curve, {0, 0}).distance_sq, 25, 1e-12);
    EXPECT_EQ(line_nearest({{1, 1}, {1, 1}}, {1, 2}).t, 0);

    double inf = std::numeric_limits<double>::infinity();
    CubicBez bad{{0, 0}, {NAN, 0}, {1, inf}, {2, 2}};
    EXPECT_EQ(cubic_arclen(bad), 0);
    EXPECT_EQ(cubic_inv_arclen(bad, 1), 0);
    // An infinite distance marks the lack of an answer, so such a result loses any comparison with
    // a finite distance.
    EXPECT_EQ(cubic_nearest(bad, {0, 0}).distance_sq, inf);
    EXPECT_EQ(quad_nearest({{0, 0}, {1, 1}, {2, 0}}, {NAN, 0}).distance_sq, inf);
    EXPECT_EQ(cubic_inv_arclen({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, NAN), 0);
}

}  // namespace
}  // namespace zelto
