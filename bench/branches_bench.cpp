// Branches and imports on large documents through the command executor: `branch.create` on a
// 100,000-layer file (goal 20 ms or less), a command while 20 unchanged branch tabs are open (goal:
// at most 5 µs more than with none) and `file.import` of a 10,000-layer file into a 100,000-layer one
// (goal 60 ms or less).
#include <benchmark/benchmark.h>

#include "zelto/base/base64.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/format/native_file.hpp"

#include "data_scale.hpp"
#include "mixed_layers.hpp"

namespace {

using namespace zelto;

constexpr int kLayers = 100000 / bench::kDataDivisor;
constexpr int kImported = 10000 / bench::kDataDivisor;

// Arg 0: the main tab's page box was measured on this design (as when it was opened or fitted);
// arg 1: it never was, so the branch tab measures its page in one pass.
void BM_BranchCreate(benchmark::State& state) {
    EnginePtr e = engine_make_with_document(bench::mixed_document(static_cast<NodeId>(kLayers)));
    const Json args = Json::object();
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            engine_current_tab(*e)->content_box = ContentBoxCache{};
            state.ResumeTiming();
        }
        auto r = engine_execute(*e, "branch.create", args);
        if (!r) return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        state.PauseTiming();
        engine_drop_tabs(*e, 1);
        engine_show_tab(*e, 0);
        engine_current_tab(*e)->branches.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BranchCreate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A command that reads one tab, run with 0 or 20 open branch tabs that nothing changed.
void BM_CommandBesideBranchTabs(benchmark::State& state) {
    EnginePtr e = engine_make_with_document(bench::mixed_document(200));
    for (int i = 0; i < state.range(0); ++i) {
        if (auto r = engine_execute(*e, "branch.create", Json::object()); !r)
            return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        engine_show_tab(*e, 0);
    }
    const Json args = Json::object();
    for (auto _ : state) {
        auto r = engine_execute(*e, "select.none", args);
        if (!r) return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
    }
}
BENCHMARK(BM_CommandBesideBranchTabs)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_FileImport(benchmark::State& state) {
    auto bytes = file_save_native(bench::mixed_document(static_cast<NodeId>(kImported)), std::nullopt, {}, {});
    if (!bytes) return state.SkipWithError("can't write the imported file");
    const Json args{{"data", base64_encode(*bytes)}, {"name", "parts.zelto"}};
    EnginePtr e = engine_make_with_document(bench::mixed_document(static_cast<NodeId>(kLayers)));
    const DocPtr original = engine_current_tab(*e)->document;
    for (auto _ : state) {
        auto r = engine_execute(*e, "file.import", args);
        if (!r) return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        state.PauseTiming();
        engine_current_tab(*e)->document = original;
        engine_current_tab(*e)->undo.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileImport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
