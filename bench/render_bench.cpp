// Page rendering of the fixed shapes10k scene against plain Cairo drawing the same shapes in the same run.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "timing.hpp"
#include "cairo_baseline.hpp"
#include "shapes10k.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/stroke_cache.hpp"

namespace {

using zelto::bench::median;
using zelto::bench::seconds;

using namespace zelto;
using bench::kSceneHeight;
using bench::kSceneWidth;

std::vector<std::uint8_t> cairo_render(int threads) {
    return bench::cairo_draw_shapes(bench::shapes10k(), kSceneWidth, kSceneHeight, threads);
}

// Draws the whole scene on at most `threads` threads. The global control limits TBB's workers
// while this call lasts, and the arena of the same size lets that many threads join even where the
// default arena would be smaller. Both end with the call, so runs on 1 and 8 threads can
// alternate.
std::optional<Pixmap> ours(int threads) {
    const auto& sc = bench::shapes10k_document();
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
    return tbb::task_arena(threads).execute(
        [&] { return render_parallel_bands(sc.doc, sc.page, {0, 0, 1, kSceneWidth, kSceneHeight}, {}); });
}

void BM_CairoPlain(benchmark::State& state) {
    // Called ahead of the loop so that work the scene does on first use isn't timed.
    bench::shapes10k();
    for (auto _ : state) benchmark::DoNotOptimize(cairo_render(int(state.range(0))));
}
BENCHMARK(BM_CairoPlain)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_RenderPage(benchmark::State& state) {
    bench::shapes10k_document();
    ours(8);  // strokes cached
    for (auto _ : state) benchmark::DoNotOptimize(ours(int(state.range(0))));
}
BENCHMARK(BM_RenderPage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The goals as ratios measured side by side in one run: both sides on 1 and 8 threads, interleaved round by
// round so a busy moment hits both, each time the median of its rounds (ZELTO_BENCH_ROUNDS, default 7).
void BM_RenderRatios(benchmark::State& state) {
    bench::shapes10k_document();
    const char* env = std::getenv("ZELTO_BENCH_ROUNDS");
    // Text without a number reads as 0, and 0 or less becomes 1, so each list of times below has
    // an entry when its median is taken.
    const int rounds = std::max(env ? std::atoi(env) : 7, 1);
    for (auto _ : state) {
        // With the cache empty the first render pays for its strokes and the second can reuse
        // them: 90 ms then 60 ms gives a second_over_first of 0.67.
        render_stroke_cache_clear();
        const double first = seconds([] { ours(8); });
        const double second = seconds([] { ours(8); });
        std::vector<double> cairo1, cairo8, ours1, ours8;
        for (int i = 0; i < rounds; ++i) {
            cairo1.push_back(seconds([] { benchmark::DoNotOptimize(cairo_render(1)); }));
            ours1.push_back(seconds([] { benchmark::DoNotOptimize(ours(1)); }));
            cairo8.push_back(seconds([] { benchmark::DoNotOptimize(cairo_render(8)); }));
            ours8.push_back(seconds([] { benchmark::DoNotOptimize(ours(8)); }));
        }
        const double c1 = median(cairo1), c8 = median(cairo8), o1 = median(ours1), o8 = median(ours8);
        // Below 1 means the page render took less time than Cairo.
        state.counters["ours8_over_cairo8"] = o8 / c8;
        state.counters["ours1_over_cairo1"] = o1 / c1;
        // One thread over eight: 80 ms and 16 ms give 5, where 8 would be perfect scaling.
        state.counters["ours_scaling_1_to_8"] = o1 / o8;
        state.counters["cairo_scaling_1_to_8"] = c1 / c8;
        state.counters["second_over_first"] = second / first;
        state.counters["cairo1_ms"] = c1 * 1e3;
        state.counters["cairo8_ms"] = c8 * 1e3;
        state.counters["ours1_ms"] = o1 * 1e3;
        state.counters["ours8_ms"] = o8 * 1e3;
        state.counters["rounds"] = rounds;
    }
}
// The body does its own rounds; a second pass would clear the cache again and overwrite the
// counters.
BENCHMARK(BM_RenderRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
