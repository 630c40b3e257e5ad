// vector.offset of a 40 × 40 rectangle, ellipse and star at distances from -1,000 to 999,999, and of a rectangle
// offset by 10,000 and then again (goal: the time and the points of the outline the same at every
// distance past a few hundred, not growing with it).
#include <benchmark/benchmark.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace {

using namespace zelto;

// `first`, when not zero, is an offset applied before the timed one.
template <class Kind>
void run_offset(benchmark::State& state, double first) {
    const double distance = static_cast<double>(state.range(0));
    std::size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Document doc = new_empty_document("Bench");
        const NodeId r = *doc_create_node(doc, doc.pages.front(), Kind{}, "R", 0, 0, 40, 40);
        EnginePtr e = engine_make_with_document(std::move(doc));
        if (first != 0 && !engine_execute(*e, "vector.offset", {{"ids", Json::array({r})}, {"offset", first}})) {
            state.SkipWithError("the first offset failed");
            break;
        }
        const Json args = {{"ids", Json::array({r})}, {"offset", distance}};
        state.ResumeTiming();
        auto done = engine_execute(*e, "vector.offset", args);
        if (!done) {
            state.SkipWithError(cmd_error_fmt(done.error()).c_str());
            break;
        }
        state.PauseTiming();
        const Node* n = doc_node(*engine_current_tab(*e)->document, r);
        if (const auto* v = n ? n->as<VectorKind>() : nullptr) points = v->network.vertices.size();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_OffsetRectangle(benchmark::State& state) { run_offset<RectangleKind>(state, 0); }
void BM_OffsetEllipse(benchmark::State& state) { run_offset<EllipseKind>(state, 0); }
void BM_OffsetStar(benchmark::State& state) { run_offset<StarKind>(state, 0); }
void BM_OffsetRectangleOffsetBefore(benchmark::State& state) { run_offset<RectangleKind>(state, 10'000); }

BENCHMARK(BM_OffsetRectangle)->Arg(10)->Arg(1000)->Arg(10'000)->Arg(100'000)->Arg(999'999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetEllipse)->Arg(-15)->Arg(-1000)->Arg(10)->Arg(1000)->Arg(10'000)->Arg(999'999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetStar)->Arg(-5)->Arg(10)->Arg(1000)->Arg(999'999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetRectangleOffsetBefore)->Arg(-5'000)->Arg(999'999)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
