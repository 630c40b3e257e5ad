/*
 * Times two ways of changing a document: creating rectangles through the engine's command
 * executor, and setting properties by calling the applier directly on a document. Both start each
 * iteration from the same state, so the work does not depend on how many iterations ran before.
 */
#include <benchmark/benchmark.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

// Rectangles made through the creation command, in one document copy.
void BM_CreateRectangles(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new engine per iteration keeps the page from filling up with earlier rectangles;
        // making it is part of the measured time.
        EnginePtr e = engine_make_with_document(new_empty_document("Bench"));
        Json args = Json::object();
        args["type"] = "rect";
        args["select"] = false;
        for (int i = 0; i < count; ++i) {
            args["x"] = Json(static_cast<double>(i));
            benchmark::DoNotOptimize(engine_execute(*e, "node.create", args));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateRectangles)->Arg(1000)->Unit(benchmark::kMillisecond);

// Ten properties on each of 1,000 layers, as node.set hands them to the applier.
void BM_ApplyTenProps(benchmark::State& state) {
    Document base = new_empty_document("Bench");
    std::vector<NodeId> ids;
    for (int i = 0; i < 1000; ++i)
        ids.push_back(*doc_create_node(base, base.pages.front(), RectangleKind{}, "R", i, 0, 10, 10));
    // Parsed once, outside the loop, so JSON parsing is not timed.
    const Json props = json_parse(
        R"({"name": "Box", "opacity": 0.5, "visible": true, "locked": false, "x": 5, "y": 6, "width": 20,
            "height": 30, "rotation": 15, "blend": "multiply"})");
    for (auto _ : state) {
        // The values are absolute, so on a reused document each pass after the first would set
        // what is already there. The ids taken from base are valid in the copy, and copying is
        // timed.
        Document doc = base;
        for (NodeId id : ids) benchmark::DoNotOptimize(cmd_apply_props("node.set", doc, id, props, engine_build_services()));
    }
}
BENCHMARK(BM_ApplyTenProps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
