// Snapping a moved layer against 10,000 siblings (30,000 targets per axis, equal spacing included):
// goals at most 1 ms per pointer move and 10 ms to collect the context when the drag starts.
#include <benchmark/benchmark.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tools/snap.hpp"

namespace {

using namespace zelto;

// 10,000 rectangles 30 units wide on a grid 50 apart, and the one that moves.
struct Scene {
    Document doc = new_empty_document("Bench");
    NodeId page = doc.pages.front();
    NodeId moving = 0;
    Scene() {
        for (int i = 0; i < 10'000; ++i)
            (void)doc_create_node(doc, page, RectangleKind{}, "R", (i % 100) * 50.0, (i / 100) * 50.0, 30, 30);
        moving = *doc_create_node(doc, page, RectangleKind{}, "M", 2512, 2512, 30, 30);
    }
};

const Scene& scene() {
    static const Scene s;
    return s;
}

void BM_ToolSnapContext10k(benchmark::State& state) {
    const Scene& s = scene();
    const NodeId ids[] = {s.moving};
    for (auto _ : state) benchmark::DoNotOptimize(tool_snap_context_for(s.doc, s.page, ids));
}
BENCHMARK(BM_ToolSnapContext10k)->Unit(benchmark::kMillisecond);

void BM_ToolSnapBox10k(benchmark::State& state) {
    const Scene& s = scene();
    const NodeId ids[] = {s.moving};
    const SnapContext ctx = tool_snap_context_for(s.doc, s.page, ids);
    double dx = 0;
    std::size_t guides = 0;
    for (auto _ : state) {
        // Each move lands somewhere else in the grid, near edges and spacings alike.
        dx = dx > 40 ? -40 : dx + 1.7;
        const SnapCorrection c = tool_snap_box(ctx, dx, dx * 0.5, 5);
        guides = c.guides.size();
        benchmark::DoNotOptimize(c);
    }
    state.counters["targets_x"] = static_cast<double>(ctx.x_targets.size());
    state.counters["guides"] = static_cast<double>(guides);
}
BENCHMARK(BM_ToolSnapBox10k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
