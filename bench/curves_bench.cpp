// Flattening, arc length, sampling and SVG reading of curve-heavy paths.
#include <benchmark/benchmark.h>

#include <random>

#include "zelto/curves/curve_math.hpp"
#include "zelto/curves/flatten.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/curves/simplify.hpp"
#include "zelto/curves/arc.hpp"
#include "zelto/curves/svg_path.hpp"

namespace {

using namespace zelto;

// Times curve operations on paths of random cubics with coordinates from 0 to 1000, and on a few
// built shapes. The generator starts from a fixed seed, so repeated runs of one build measure the
// same curves. Inputs are made before each timed loop, and results go to DoNotOptimize so that the
// calculations aren't removed as unused.
BezPath random_cubics(int n) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> u(0, 1000);
    BezPath p;
    p.move_to({u(gen), u(gen)});
    for (int i = 0; i < n; ++i) p.cubic_to({u(gen), u(gen)}, {u(gen), u(gen)}, {u(gen), u(gen)});
    p.close_path();
    return p;
}

void BM_FlattenPath(benchmark::State& state) {
    BezPath p = random_cubics(1000);
    for (auto _ : state) benchmark::DoNotOptimize(flatten_path(p, 0.25));
}
BENCHMARK(BM_FlattenPath);

void BM_CubicArclen(benchmark::State& state) {
    auto segs = random_cubics(1000).segments();
    for (auto _ : state) {
        // Summing gives one value that depends on every segment, so a single DoNotOptimize keeps
        // all the calls.
        double total = 0;
        for (const PathSeg& s : segs) total += seg_arclen(s, 1e-6);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_CubicArclen);

void BM_CubicInvArclen(benchmark::State& state) {
    auto segs = random_cubics(200).segments();
    // Each target is a third of that segment's own length, so it lies within the curve; the time
    // includes the length calculation as well as its inverse.
    for (auto _ : state)
        for (const PathSeg& s : segs) benchmark::DoNotOptimize(seg_inv_arclen(s, seg_arclen(s, 1e-6) / 3, 1e-6));
}
BENCHMARK(BM_CubicInvArclen);

void BM_PathToPolylines(benchmark::State& state) {
    BezPath p = geom_rounded_rect_path(800, 600, {40, 80, 120, 10}, 0.6);
    // Adds the random curves to a rounded rectangle, so the conversion handles more than one
    // contour.
    p.append(random_cubics(300));
    for (auto _ : state) benchmark::DoNotOptimize(geom_path_to_polylines(p));
}
BENCHMARK(BM_PathToPolylines);

void BM_Winding(benchmark::State& state) {
    BezPath p = random_cubics(200);
    // The tested point is the middle of the coordinate range.
    for (auto _ : state) benchmark::DoNotOptimize(path_winding(p, {500, 500}));
}
BENCHMARK(BM_Winding);

void BM_ParseSvg(benchmark::State& state) {
    // The appended absolute arc makes the parser read an elliptical arc too; writing the text is
    // not timed.
    std::string text = path_to_svg(random_cubics(2000)) + " A300 200 30 1 1 10 10";
    for (auto _ : state) benchmark::DoNotOptimize(parse_svg_path(text));
}
BENCHMARK(BM_ParseSvg);

void BM_SimplifyCircle(benchmark::State& state) {
    BezPath p = circle_path({500, 500}, 400, 1e-8);  // many small cubics
    for (auto _ : state) benchmark::DoNotOptimize(simplify_path(p, {0.5, 0.001}));
}
BENCHMARK(BM_SimplifyCircle);

}  // namespace

BENCHMARK_MAIN();
