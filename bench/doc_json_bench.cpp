// A document's node map of 100k mixed layers (rectangles with paints and effects, text with style
// runs, vectors, instances with properties): written as text (goal: 200 ms or less), read back
// (500 ms or less) and built as the export's JSON value (400 ms or less; beside it the same value
// by writing the text and reading it back). Also 100k text layers of ten style runs each read from
// text (300 ms or less), and about 50 MB of vector-network layers read from a value tree as an
// outside import hands them over (400 ms or less).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zelto/codec/fig_value.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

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

// Reads the node map from `t` once an iteration.
void read_node_map_text(benchmark::State& state, const std::string& t) {
    for (auto _ : state) {
        JsonReader r(t);
        auto map = json_de_node_map_f(r);
        if (!map) state.SkipWithError(map.error().text.c_str());
        benchmark::DoNotOptimize(map);
    }
    state.counters["bytes"] = static_cast<double>(t.size());
    state.SetItemsProcessed(state.iterations() * kLayers);
}

void BM_ReadNodeMapText(benchmark::State& state) { read_node_map_text(state, text()); }
BENCHMARK(BM_ReadNodeMapText)->Unit(benchmark::kMillisecond);

// Built and given back, as the export does once the value is written out.
void BM_NodeMapFigValue(benchmark::State& state) {
    const NodeMap& map = nodes();
    for (auto _ : state) {
        auto v = json_fig_node_map(map);
        if (!v) state.SkipWithError(v.error().text.c_str());
        benchmark::DoNotOptimize(v);
        if (v) codec_fig_tree_drop(std::move(*v));
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_NodeMapFigValue)->Unit(benchmark::kMillisecond);

// Of that figure, what giving the value back costs: the value is built with the clock stopped;
// beside it the same value freed on one thread.
template <bool kOnPool>
void BM_NodeMapFigValueDrop(benchmark::State& state) {
    const NodeMap& map = nodes();
    for (auto _ : state) {
        state.PauseTiming();
        auto v = json_fig_node_map(map);
        if (!v) state.SkipWithError(v.error().text.c_str());
        state.ResumeTiming();
        if (!v) continue;
        if constexpr (kOnPool)
            codec_fig_tree_drop(std::move(*v));
        else
            *v = Json();
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_NodeMapFigValueDrop<true>)->Name("BM_NodeMapFigValueDrop")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeMapFigValueDrop<false>)->Name("BM_NodeMapFigValueDropOneThread")->Unit(benchmark::kMillisecond);

// The same value by the general road, writing the text and reading it back, for comparison.
void BM_NodeMapFigValueByText(benchmark::State& state) {
    const NodeMap& map = nodes();
    for (auto _ : state) {
        auto v = codec_fig_tree_by_text([&](JsonSink& s) { json_text_node_map(s, map); });
        if (!v) state.SkipWithError(v.error().text.c_str());
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * kLayers);
}
BENCHMARK(BM_NodeMapFigValueByText)->Unit(benchmark::kMillisecond);

// Text layers whose ten runs each change a little of the base style.
const std::string& text_layers_text() {
    static const std::string t = [] {
        NodeMap m;
        for (NodeId id = 1; id <= kLayers; ++id) {
            Node n;
            n.id = id;
            n.name = "Text " + std::to_string(id);
            n.parent = id == 1 ? 0 : 1;
            n.width = 200;
            n.height = 40;
            TextData d;
            d.characters = "Ten runs of styled text in one layer, number " + std::to_string(id);
            d.style.font_size = 14;
            for (std::uint64_t r = 0; r < 10; ++r) {
                TextStyle st = d.style;
                st.font_size = 12 + static_cast<double>(r);
                if (r % 2) st.font_style = "Bold";
                d.runs.push_back(StyleRun{r * 4, r * 4 + 3, st});
            }
            n.kind = KindBox<TextData>(std::move(d));
            doc_nodes_insert(m, id, NodeRef::make(std::move(n)));
        }
        std::string out;
        JsonSink s(out);
        json_text_node_map(s, m);
        return out;
    }();
    return t;
}

void BM_ReadTextLayersText(benchmark::State& state) { read_node_map_text(state, text_layers_text()); }
BENCHMARK(BM_ReadTextLayersText)->Unit(benchmark::kMillisecond);

// Vector layers as value trees, as an import parses them before reading: 24 vertices, 24 segments
// and a region each, about 50 MB as text in all.
constexpr int kVectorLayers = 20000 / bench::kDataDivisor;

const Json& vector_layers_tree() {
    static const Json tree = [] {
        Json all = Json::array();
        for (NodeId id = 1; id <= kVectorLayers; ++id) {
            Node n;
            n.id = id;
            n.name = "Vector " + std::to_string(id);
            n.width = 100;
            n.height = 100;
            VectorNetwork net;
            for (int i = 0; i < 24; ++i)
                net.vertices.push_back(Vertex{static_cast<double>(i) * 10.125 + static_cast<double>(id % 7),
                                              static_cast<double>(i % 5) * 7.375, i % 3 ? 0.0 : 2.5, {}, {}, {}});
            for (std::uint64_t i = 0; i < 24; ++i)
                net.segments.push_back(Segment{i, (i + 1) % 24, {1.5, -0.25}, {-1.5, 0.25}});
            Region region;
            region.loops.emplace_back();
            for (std::uint64_t i = 0; i < 24; ++i) region.loops.back().push_back(i);
            net.regions.push_back(std::move(region));
            n.kind = KindBox<VectorKind>(VectorKind{std::move(net)});
            all.push_back(ValueCodec<Node>::write(n));
        }
        return all;
    }();
    return tree;
}

void BM_ReadVectorLayersTree(benchmark::State& state) {
    const Json& tree = vector_layers_tree();
    for (auto _ : state) {
        std::vector<Node> layers;
        layers.reserve(tree.size());
        for (const auto& v : tree) {
            auto n = ValueCodec<Node>::read(v, ReadCtx{});
            if (!n) {
                state.SkipWithError(n.error().text.c_str());
                break;
            }
            layers.push_back(std::move(*n));
        }
        benchmark::DoNotOptimize(layers);
    }
    state.counters["bytes"] = static_cast<double>(tree.dump().size());
    state.SetItemsProcessed(state.iterations() * kVectorLayers);
}
BENCHMARK(BM_ReadVectorLayersTree)->Unit(benchmark::kMillisecond);

// The same trees as an import reads them: only each layer's network, by the network's own reader.
void BM_ReadVectorNetworksTree(benchmark::State& state) {
    const Json& tree = vector_layers_tree();
    for (auto _ : state) {
        std::vector<VectorNetwork> networks;
        networks.reserve(tree.size());
        for (const auto& v : tree) {
            auto n = json_de_vector_network_e(v.at("network"));
            if (!n) {
                state.SkipWithError(n.error().text.c_str());
                break;
            }
            networks.push_back(std::move(*n));
        }
        benchmark::DoNotOptimize(networks);
    }
    state.SetItemsProcessed(state.iterations() * kVectorLayers);
}
BENCHMARK(BM_ReadVectorNetworksTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
