#include <benchmark/benchmark.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

// node.set as the edit module runs it: the props applied to every target layer of one document copy.
[[nodiscard]] CmdResult bench_node_set(Engine& e, const Json& args) {
    auto ids = cmd_target_ids("node.set", e.active_tab(), args);
    if (!ids) return std::unexpected(ids.error());
    const Json* props = cmd_arg_value_opt(args, "props");
    Document& doc = doc_mut(*e.active_tab());
    for (NodeId id : *ids)
        if (auto r = cmd_apply_props("node.set", doc, id, props ? *props : Json::object(), engine_build_services()); !r)
            return std::unexpected(r.error());
    return cmd_ok();
}

// Ten properties, most of them paint, stroke and corner keys, on 1,000 selected layers through
// the executor (copy-on-write, post-edit pass and undo step included).
void BM_NodeSetTenPaintProps(benchmark::State& state) {
    Document base = new_empty_document("Bench");
    std::vector<NodeId> ids;
    for (int i = 0; i < 1000; ++i)
        ids.push_back(*doc_create_node(base, base.pages.front(), RectangleKind{}, "R", i * 12.0, 0, 10, 10));
    const CommandSpec* real = engine_command_lookup("node.set");
    // Until the edit module's own node.set joins the catalogue, the same loop runs as a local command.
    const bool use_real = real && real->handler;
    const char* cmd = use_real ? "node.set" : "bench.nodeSet";
    Json args = Json::object();
    args["props"] = json_parse(R"({"fill": "#3366ff80", "strokes": ["#000000", [1, 0, 0]], "strokeWeight": 2,
        "strokeAlign": "outside", "strokeCap": "round", "dashes": [4, 2], "cornerRadius": [4, 8],
        "cornerSmoothing": "60%", "opacity": 0.8, "widthProfile": "taper"})");
    for (auto _ : state) {
        state.PauseTiming();
        Engine e = engine_new_with_document(base);
        if (!use_real) e.add_local_command({cmd, "Set properties", "{ids?, props}", bench_node_set, true});
        e.active_tab()->selection = ids;
        state.ResumeTiming();
        auto r = e.execute(cmd, args);
        if (!r) state.SkipWithError("node.set failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NodeSetTenPaintProps)->Unit(benchmark::kMillisecond);

// The applier alone on the same layers and keys: the part of the command above that the keys cost.
void BM_ApplyTenPaintProps(benchmark::State& state) {
    Document base = new_empty_document("Bench");
    std::vector<NodeId> ids;
    for (int i = 0; i < 1000; ++i)
        ids.push_back(*doc_create_node(base, base.pages.front(), RectangleKind{}, "R", i * 12.0, 0, 10, 10));
    const Json props = json_parse(R"({"fill": "#3366ff80", "strokes": ["#000000", [1, 0, 0]], "strokeWeight": 2,
        "strokeAlign": "outside", "strokeCap": "round", "dashes": [4, 2], "cornerRadius": [4, 8],
        "cornerSmoothing": "60%", "opacity": 0.8, "widthProfile": "taper"})");
    for (auto _ : state) {
        Document doc = base;
        for (NodeId id : ids) benchmark::DoNotOptimize(cmd_apply_props("node.set", doc, id, props, engine_build_services()));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ApplyTenPaintProps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
