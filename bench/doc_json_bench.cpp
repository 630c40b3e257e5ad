// A document's node map of 100k mixed layers (rectangles with paints and effects, text with style
// runs, vectors, instances with properties): written as text (goal: 200 ms or less), read back
// (500 ms or less) and built as the export's JSON value (400 ms or less).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "zelto/codec/node_codec.hpp"

#include "data_scale.hpp"

namespace {

using namespace zelto;

constexpr int kLayers = 100000 / bench::kDataDivisor;

Node layer(NodeId id, NodeId parent) {
    Node n;
    n.id = id;
    n.name = "Layer " + std::to_string(id);
    n.parent = parent;
    n.width = 120.5 + static_cast<double>(id % 97);
    n.height = 40.25 + static_cast<double>(id % 31);
    n.transform = Affine::translate(static_cast<double>(id % 1000) * 1.5, static_cast<double>(id % 777) * 0.75);
    const float shade = static_cast<float>(id % 255) / 255.0f;
    switch (id % 4) {
        case 0: {
            n.kind = RectangleKind{};
            n.set_fills({doc_solid_paint(Color{shade, 0.4f, 0.7f, 1}), doc_solid_paint(Color{0.1f, shade, 0.2f, 0.5f})});
            DropShadow s;
            s.radius = 8;
            s.offset = {0, 2};
            n.set_effects({Effect{s, true}, Effect{LayerBlur{}, true}});
            n.set_corners(Corners{{4, 4, 8, 8}, 0.6});
            n.opacity = 0.85f;
            break;
        }
        case 1: {
            TextData t;
            t.characters = "The quick brown fox jumps over the lazy dog " + std::to_string(id);
            t.style.font_size = 14;
            t.style.fills = std::vector<Paint>{doc_solid_paint(Color{0.1f, 0.1f, 0.1f, 1})};
            TextStyle bold = t.style;
            bold.font_style = "Bold";
            t.runs = {StyleRun{0, 9, bold}, StyleRun{10, 15, t.style}};
            t.auto_resize = AutoResize::height;
            n.kind = KindBox<TextData>(std::move(t));
            break;
        }
        case 2: {
            VectorNetwork net;
            for (int i = 0; i < 4; ++i)
                net.vertices.push_back(Vertex{static_cast<double>(i) * 10.5, static_cast<double>(i % 2) * 7.25, 0, {}, {}, {}});
            for (std::uint64_t i = 0; i < 4; ++i) net.segments.push_back(Segment{i, (i + 1) % 4, {1.5, 0}, {-1.5, 0}});
            net.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
            n.kind = KindBox<VectorKind>(VectorKind{std::move(net)});
            n.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
            break;
        }
        default: {
            InstanceKind inst{parent, {}};
            inst.props["Label"] = DocValue(Json("Button " + std::to_string(id)));
            inst.props["Enabled"] = DocValue(Json(id % 2 == 0));
            inst.props["Size"] = DocValue(Json(1.5));
            n.kind = KindBox<InstanceKind>(std::move(inst));
            n.set_overrides({"fills", "props"});
            n.set_fills({doc_solid_paint(Color{0.9f, shade, 0.3f, 1})});
            break;
        }
    }
    return n;
}

const NodeMap& nodes() {
    static const NodeMap map = [] {
        NodeMap m;
        for (NodeId id = 1; id <= kLayers; ++id) doc_nodes_insert(m, id, NodeRef::make(layer(id, id == 1 ? 0 : 1)));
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
