// The version history and the layer comparison on 100,000 mixed layers: `file.saveVersion` through
// the executor (goal 0.2 ms or less: a version shares the live design), and `diff_documents` of two
// states that share all but 10 layers (goal 40 ms or less) or all but 2,500 (goal 150 ms or less,
// cut at 2000 changes).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/tree_diff.hpp"

#include "data_scale.hpp"
#include "mixed_layers.hpp"
#include "zelto/engine/engine_build.hpp"

namespace {

using namespace zelto;

constexpr int kVersionLayers = 100000 / bench::kDataDivisor;

void BM_SaveVersion(benchmark::State& state) {
    EnginePtr e = engine_make_with_document(bench::mixed_document(static_cast<NodeId>(kVersionLayers)));
    const Json args = Json::object();
    for (auto _ : state) {
        if (engine_current_tab(*e)->version_list.size() >= 99) {
            state.PauseTiming();
            engine_current_tab(*e)->version_list.clear();
            state.ResumeTiming();
        }
        auto r = engine_execute(*e, "file.saveVersion", args);
        if (!r) return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
    }
}
BENCHMARK(BM_SaveVersion)->Unit(benchmark::kMicrosecond);

// The same layers with every `step`-th of the first `changed * step` hidden.
Document with_hidden(const Document& base, int changed, int step) {
    Document d = base;
    for (int i = 0; i < changed; ++i)
        if (Node* n = doc_node_mut_opt(d, static_cast<NodeId>(2 + i * step))) n->visible = false;
    return d;
}

void BM_DiffDocuments(benchmark::State& state) {
    const Document before = bench::mixed_document(static_cast<NodeId>(kVersionLayers));
    const int changed = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    const Document after = with_hidden(before, changed, kVersionLayers / std::max(changed, 1));
    std::size_t stored = 0;
    for (auto _ : state) {
        const CompareResult r = diff_documents(before, after, engine_build_services());
        stored = r.changes.size();
        benchmark::DoNotOptimize(stored);
    }
    state.counters["changes"] = static_cast<double>(stored);
}
BENCHMARK(BM_DiffDocuments)->Arg(10)->Arg(2500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
