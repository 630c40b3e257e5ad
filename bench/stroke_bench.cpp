// Stroke outlines of long paths: the renderer outlines every stroked layer it draws.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zelto/curves/stroke_expand.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/curves/width_outline.hpp"

namespace {

using namespace zelto;

// A wandering path of `n` segments: lines and cubics alternating, with sharp and smooth turns.
BezPath wander(int n) {
    // Nothing here is random, so a given `n` always yields the same path and runs stay comparable.
    BezPath p;
    Point cur{0, 0};
    p.move_to(cur);
    for (int i = 0; i < n; ++i) {
        const double a = i * 0.7;
        // The x step stays between 4 and 12, so the path always moves right, while y moves by at
        // most 6 either way. The first step, with a = 0, goes from (0, 0) to (12, 0).
        const Point next = cur + Point{8 + 4 * std::cos(a * 1.3), 6 * std::sin(a)};
        if (i % 2 == 0) {
            p.line_to(next);
        } else {
            // The cubic both leaves and arrives along (3, -5), whichever way the step itself goes,
            // which bends it into an S and usually leaves a corner where it meets a line.
            p.cubic_to(cur + Point{3, -5}, next + Point{-3, 5}, next);
        }
        cur = next;
    }
    return p;
}

void BM_StrokeDashed10k(benchmark::State& state) {
    const BezPath path = wander(10000);
    StrokeProps st;
    st.weight = 2;
    st.join = LineJoin::Miter;
    st.cap_start = st.cap_end = CapStyle::Round;
    // A dash of 6 and a gap of 3 repeat every 9 units. Each segment advances at least 4 in x, so
    // 10,000 of them run past 40,000 units and give well over 4,000 dashes.
    st.dashes = {6, 3};
    std::size_t els = 0;
    for (auto _ : state) {
        BezPath out = path_stroke_to_outline(path, 2, st);
        // The size is taken inside the loop because `out` dies with each round; the counter
        // reports the last one, and a changed count means the outline itself changed, not just its
        // speed.
        els = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["out_elements"] = static_cast<double>(els);
}
BENCHMARK(BM_StrokeDashed10k)->Unit(benchmark::kMillisecond);

// Calls the expander directly with its own parameter type and sets no dashes, on the same path as
// the dashed run but at width 6 instead of 2.
void BM_StrokeSolid10kRound(benchmark::State& state) {
    const BezPath path = wander(10000);
    StrokeParams sp;
    sp.width = 6;
    sp.join = LineJoin::Round;
    sp.start_cap = sp.end_cap = LineCap::Round;
    std::size_t els = 0;
    for (auto _ : state) {
        BezPath out = stroke_expand(path, sp);
        els = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["out_elements"] = static_cast<double>(els);
}
BENCHMARK(BM_StrokeSolid10kRound)->Unit(benchmark::kMillisecond);

void BM_WidthOutline(benchmark::State& state) {
    // Only 300 segments, against 10,000 in the runs above, so the times can't be compared
    // directly.
    const BezPath path = wander(300);
    StrokeProps st;
    const std::vector<WidthPoint> profile{{0, 0, 0}, {0.5, 1, 0.2}, {1, 0, 0}};
    for (auto _ : state) benchmark::DoNotOptimize(path_width_outline(path, 4, st, profile));
}
BENCHMARK(BM_WidthOutline)->Unit(benchmark::kMillisecond);

void BM_InsideStrokeRect(benchmark::State& state) {
    BezPath r;
    r.move_to({0, 0});
    r.line_to({200, 0});
    r.line_to({200, 100});
    r.line_to({0, 100});
    // Closing adds the fourth edge, back to (0, 0); the three lines alone would leave the
    // rectangle open.
    r.close_path();
    StrokeProps st;
    st.weight = 4;
    st.align = StrokeAlignment::Inside;
    for (auto _ : state) benchmark::DoNotOptimize(path_node_stroke_outline(r, st, true));
}
BENCHMARK(BM_InsideStrokeRect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
