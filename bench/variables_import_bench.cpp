// variable.import of a long chain of aliases into a fresh document: the aliases are checked for
// loops together, so the time grows with the count, not with its square.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

// `count` number variables, each but the last aliasing the next: the longest walk there is.
Json alias_chain(std::size_t count) {
    Json vars = Json::object();
    for (std::size_t i = 0; i < count; ++i) {
        Json value = i + 1 < count ? Json{{"type", "VARIABLE_ALIAS"}, {"id", fmt::format("v{}", i + 1)}} : Json(1);
        vars[fmt::format("v{}", i)] = Json{{"name", fmt::format("N{}", i)}, {"resolvedType", "FLOAT"},
                                           {"variableCollectionId", "c"}, {"valuesByMode", Json{{"m", value}}}};
    }
    Json cols = Json::object();
    cols["c"] = json_parse(R"({"name":"Chain","modes":[{"modeId":"m","name":"M"}]})");
    Json in = Json::object();
    in["variables"] = Json{{"meta", Json{{"variableCollections", cols}, {"variables", vars}}}};
    return in;
}

void BM_VariableImportAliases(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Json in = alias_chain(count);
    for (auto _ : state) {
        state.PauseTiming();
        EnginePtr e = engine_make_with_document(new_empty_document("Bench"));
        state.ResumeTiming();
        auto r = engine_execute(*e, "variable.import", in);
        if (!r) state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_VariableImportAliases)->Arg(16'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
