// The shape builder asked about many layers at once: `shapeBuilder.regions` and `shapeBuilder.remove`
// given every layer of a page (only 256 shapes take part). The cost must grow in proportion to the
// ids passed, like every other command's.
#include <benchmark/benchmark.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"

namespace {

using namespace zelto;

// Argument: the layers on the page, overlapping rectangles in rows.
EnginePtr page_of(int layers, Json& ids) {
    Document doc = new_empty_document("Bench");
    ids = Json::array();
    for (int i = 0; i < layers; ++i)
        ids.push_back(Json(*doc_create_node(doc, doc.pages[0], RectangleKind{}, "R", (i % 300) * 20.0,
                                            (i / 300) * 20.0, 30, 30)));
    return engine_make_with_document(std::move(doc));
}

void BM_RegionsOfEveryLayer(benchmark::State& state) {
    Json ids;
    EnginePtr e = page_of(static_cast<int>(state.range(0)), ids);
    Json args = Json::object();
    args["ids"] = ids;
    for (auto _ : state) {
        // Another tool empties the cache: each round computes.
        state.PauseTiming();
        tool_select(*e, engine_current_tab(*e), tool_kind::Move);
        state.ResumeTiming();
        if (!engine_execute(*e, "shapeBuilder.regions", args)) state.SkipWithError("shapeBuilder.regions failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RegionsOfEveryLayer)->Arg(100'000)->Arg(300'000)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_RemoveARegionOfEveryLayer(benchmark::State& state) {
    Json ids;
    EnginePtr e = page_of(static_cast<int>(state.range(0)), ids);
    Json args = Json::object();
    args["ids"] = ids;
    args["regions"] = Json::array({0});
    for (auto _ : state) {
        state.PauseTiming();
        EnginePtr copy = engine_make_with_document(doc_document_clone(*engine_current_tab(*e)->document));
        state.ResumeTiming();
        if (!engine_execute(*copy, "shapeBuilder.remove", args)) state.SkipWithError("shapeBuilder.remove failed");
    }
}
BENCHMARK(BM_RemoveARegionOfEveryLayer)->Arg(100'000)->Arg(300'000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
