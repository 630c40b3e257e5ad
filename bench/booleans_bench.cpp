// Path booleans: a union of two 1,000-segment paths and the arrangement of 64 overlapping shapes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "zelto/curves/boolean.hpp"
#include "zelto/curves/sweep.hpp"

namespace {

using namespace zelto;

// A wavy closed polygon of n line segments around c.
BezPath wavy(Point c, double r, int n, int waves, double phase) {
    // The n points and the closing edge give exactly n segments: n - 1 line_to calls after the
    // move_to, then close_path joins the last point to the first.
    BezPath p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        // The radius swings 8% either way, so r = 300 runs from 276 to 324. waves is an int, so
        // the ripple completes whole cycles and meets itself where the outline closes.
        double rr = r * (1 + 0.08 * std::sin(waves * a + phase));
        Point q{c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
        i == 0 ? p.move_to(q) : p.line_to(q);
    }
    p.close_path();
    return p;
}

BezPath circle(Point c, double r) {
    // Control points lie this share of the radius from each arc's ends, so four cubics come very
    // close to a true circle; r = 100 puts them about 55.2 along the tangent.
    constexpr double k = 0.5522847498307936;
    BezPath p;
    p.move_to({c.x + r, c.y});
    p.cubic_to({c.x + r, c.y + k * r}, {c.x + k * r, c.y + r}, {c.x, c.y + r});
    p.cubic_to({c.x - k * r, c.y + r}, {c.x - r, c.y + k * r}, {c.x - r, c.y});
    p.cubic_to({c.x - r, c.y - k * r}, {c.x - k * r, c.y - r}, {c.x, c.y - r});
    p.cubic_to({c.x + k * r, c.y - r}, {c.x + r, c.y - k * r}, {c.x + r, c.y});
    p.close_path();
    return p;
}

void BM_UnionTwo1000SegmentPaths(benchmark::State& state) {
    // The centres are about 253 apart and no radius falls below 276, so the outlines must cross.
    // Different wave counts and phases keep one from being a shifted copy of the other.
    BezPath a = wavy({0, 0}, 300, 1000, 37, 0), b = wavy({250, 40}, 300, 1000, 41, 1);
    for (auto _ : state) {
        auto r = path_boolean_op(a, b, PathOp::Union);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_UnionTwo1000SegmentPaths)->Unit(benchmark::kMillisecond);

void BM_UnionTwoCircles(benchmark::State& state) {
    BezPath a = circle({0, 0}, 100), b = circle({120, 30}, 100);
    for (auto _ : state) {
        auto r = path_boolean_op(a, b, PathOp::Union);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_UnionTwoCircles)->Unit(benchmark::kMillisecond);

std::vector<OverlapShape> shapes64() {
    // The fixed seed gives both 64-shape benchmarks the same shapes on a given standard library.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> pos(0, 600), rad(60, 160);
    std::vector<OverlapShape> out;
    for (int i = 0; i < 64; ++i) {
        Point c{pos(rng), pos(rng)};
        if (i % 2 == 0) {
            out.push_back({circle(c, rad(rng)), false});
        } else {
            // These are half extents, so a rectangle measures 120 to 320 a side, matching the
            // range of the circles' diameters.
            double w = rad(rng), h = rad(rng);
            BezPath p;
            p.move_to({c.x - w, c.y - h});
            p.line_to({c.x + w, c.y - h});
            p.line_to({c.x + w, c.y + h});
            p.line_to({c.x - w, c.y + h});
            p.close_path();
            out.push_back({p, false});
        }
    }
    return out;
}

void BM_Arrangement64Shapes(benchmark::State& state) {
    auto shapes = shapes64();
    std::vector<SweepInput> inputs;
    // Each input points into shapes, which must therefore outlive inputs and must not be resized
    // once this loop has run.
    for (std::uint32_t i = 0; i < shapes.size(); ++i) inputs.push_back({&shapes[i].path, i});
    for (auto _ : state) {
        auto arr = SweepArrangement::build(inputs, 1e-6);
        benchmark::DoNotOptimize(arr);
    }
}
BENCHMARK(BM_Arrangement64Shapes)->Unit(benchmark::kMillisecond);

void BM_OverlapRegions64Shapes(benchmark::State& state) {
    auto shapes = shapes64();
    std::size_t regions = 0;
    for (auto _ : state) {
        auto r = path_overlap_regions(shapes);
        // A failed call is reported as 0 regions, and the counter shows the last iteration's
        // result.
        regions = r ? r->size() : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["regions"] = static_cast<double>(regions);
}
BENCHMARK(BM_OverlapRegions64Shapes)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
