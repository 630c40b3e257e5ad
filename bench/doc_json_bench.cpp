// A document's node map of 100k mixed layers (rectangles with paints and effects, text with style
// runs, vectors, instances with properties): written as text (goal: 200 ms or less), read back
// (500 ms or less) and built as the export's JSON value (400 ms or less).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "zelto/codec/node_codec.hpp"

#include "data_scale.hpp"
#include "mixed_layers.hpp"

namespace {

using namespace zelto;

constexpr int kLayers = 100000 / bench::kDataDivisor;

const NodeMap& nodes() {
    static const NodeMap map = [] {
        NodeMap m;
        for (NodeId id = 1; id <= kLayers; ++id) doc_nodes_insert(m, id, NodeRef::make(bench::mixed_layer(id, id == 1 ? 0 : 1)));
        return m;
    }();
    return map;
}

const std::string& text() {
    static const std::string t = [] {
        std::string out;
        JsonSink s(out);
        json_text_node_map(s, nodes());
        return out;
    }();
    return t;
}

// The text goes to an output that only counts it, as a file member's stream would take it.
void BM_WriteNodeMapText(benchmark::State& state) {
    const NodeMap& map = nodes();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        JsonSink sink([&](std::string_view b) -> std::expected<void, std::string> {
            bytes += b.size();
            return {};
        });
        json_text_node_map(sink, map);
        if (!sink.finish()) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_WriteNodeMapText)->Unit(benchmark::kMillisecond);

void BM_ReadNodeMapText(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        JsonReader r(t);
        auto map = json_de_node_map_f(r);
        if (!map) state.SkipWithError(map.error().c_str());
        benchmark::DoNotOptimize(map);
    }
    state.counters["bytes"] = static_cast<double>(t.size());
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_ReadNodeMapText)->Unit(benchmark::kMillisecond);

void BM_NodeMapFigValue(benchmark::State& state) {
    const NodeMap& map = nodes();
    for (auto _ : state) {
        auto v = json_fig_node_map(map);
        if (!v) state.SkipWithError(v.error().c_str());
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_NodeMapFigValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
