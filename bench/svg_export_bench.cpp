// SVG export costs, each measured beside its reference in one run:
// - the 10,000-shape scene (strokes on) as SVG beside its PNG export at scale 1 (goal: 0.5x or less);
// - 100,000 shapes beside 10,000 (goal: 12x or less: no quadratic id set, no copy of the body per layer);
// - 1,000 layers each with a gradient, a drop shadow and a dashed stroke (goal: 100 ms);
// - one 10,000 x 10,000 layer with a texture effect, drawn as one image of at most 4096 pixels a side (goal: 2 s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "timing.hpp"
#include "shapes10k.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/svg_export.hpp"

namespace {

using zelto::bench::seconds;

using namespace zelto;

// The scene's shapes repeated `copies` times, each copy moved down by the page's height.
Document scene_times(int copies, std::vector<NodeId>& ids) {
    Document doc = bench::shapes10k_document().doc;
    const NodeId page = bench::shapes10k_document().page;
    const std::vector<NodeId> base = doc_node(doc, page)->children;
    ids = base;
    for (int c = 1; c < copies; ++c)
        for (NodeId id : base) {
            Node n = *doc_node(doc, id);
            n.id = *doc_alloc_node_id(doc);
            n.parent.reset();
            n.transform.m[5] += c * double(bench::kSceneHeight);
            ids.push_back(*doc_insert_node(doc, std::move(n), page, std::nullopt));
        }
    return doc;
}

std::size_t svg_size(const Document& doc, const std::vector<NodeId>& ids) {
    const auto svg = svg_export_nodes(doc, ids, {});
    return svg ? svg->size() : 0;
}

void BM_SvgShapes10kBesidePng(benchmark::State& state) {
    const auto& sc = bench::shapes10k_document();
    const std::vector<NodeId> ids = doc_node(sc.doc, sc.page)->children;
    const Rect box{0, 0, double(bench::kSceneWidth), double(bench::kSceneHeight)};
    for (auto _ : state) {
        std::vector<double> svg, png;
        for (int i = 0; i < 5; ++i) {
            svg.push_back(seconds([&] { benchmark::DoNotOptimize(svg_size(sc.doc, ids)); }));
            png.push_back(seconds([&] {
                auto pix = render_rasterize_nodes(sc.doc, ids, box, 1, 0);
                if (pix) benchmark::DoNotOptimize(render_export_raster(*pix, ExportFormat::png, false));
            }));
        }
        std::ranges::sort(svg);
        std::ranges::sort(png);
        state.counters["svg_ms"] = svg[2] * 1e3;
        state.counters["png_ms"] = png[2] * 1e3;
        state.counters["svg_over_png"] = svg[2] / png[2];
    }
}
BENCHMARK(BM_SvgShapes10kBesidePng)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SvgShapes100kBeside10k(benchmark::State& state) {
    std::vector<NodeId> ten_ids, hundred_ids;
    const Document ten = scene_times(1, ten_ids);
    const Document hundred = scene_times(10, hundred_ids);
    for (auto _ : state) {
        std::vector<double> a, b;
        for (int i = 0; i < 3; ++i) {
            a.push_back(seconds([&] { benchmark::DoNotOptimize(svg_size(ten, ten_ids)); }));
            b.push_back(seconds([&] { benchmark::DoNotOptimize(svg_size(hundred, hundred_ids)); }));
        }
        std::ranges::sort(a);
        std::ranges::sort(b);
        state.counters["ms_10k"] = a[1] * 1e3;
        state.counters["ms_100k"] = b[1] * 1e3;
        state.counters["ratio"] = b[1] / a[1];
    }
}
BENCHMARK(BM_SvgShapes100kBeside10k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SvgGradientShadowDash1000(benchmark::State& state) {
    Document doc = doc_new_document("bench");
    const NodeId page = doc.pages.front();
    std::vector<NodeId> ids;
    for (int i = 0; i < 1000; ++i) {
        const NodeId id = *doc_create_node(doc, page, RectangleKind{}, "R", (i % 40) * 30.0, (i / 40) * 30.0, 24, 24);
        Node& n = *doc_node_mut_opt(doc, id);
        n.fills_mut() = {Paint{Gradient{GradientKind::linear, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {0, 0}, {1, 1}, {0, 1}, {}}}};
        n.effects_mut() = {Effect{DropShadow{}}};
        n.strokes_mut() = {doc_solid_paint({0, 0, 0, 1})};
        n.stroke_mut().weight = 2;
        n.stroke_mut().align = StrokeAlign::Center;
        n.stroke_mut().dashes = {4, 2};
        ids.push_back(id);
    }
    for (auto _ : state) benchmark::DoNotOptimize(svg_size(doc, ids));
}
BENCHMARK(BM_SvgGradientShadowDash1000)->Unit(benchmark::kMillisecond);

void BM_SvgTexturedHugeLayer(benchmark::State& state) {
    Document doc = doc_new_document("bench");
    const NodeId id = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, "Big", 0, 0, 10000, 10000);
    Node& n = *doc_node_mut_opt(doc, id);
    n.fills_mut() = {doc_solid_paint({0.2f, 0.5f, 0.8f, 1})};
    n.effects_mut() = {Effect{Texture{}}};
    const std::vector<NodeId> ids{id};
    for (auto _ : state) benchmark::DoNotOptimize(svg_size(doc, ids));
}
BENCHMARK(BM_SvgTexturedHugeLayer)->Unit(benchmark::kMillisecond)->Iterations(1);

// 10,000 layers of one name with layer ids on: Card, Card_2, ... Card_10000.
void BM_SvgSameNamedLayerIds(benchmark::State& state) {
    Document doc = doc_new_document("bench");
    std::vector<NodeId> ids;
    for (int i = 0; i < 10000; ++i)
        ids.push_back(*doc_create_node(doc, doc.pages.front(), RectangleKind{}, "Card", (i % 100) * 12.0, (i / 100) * 12.0, 10, 10));
    for (auto _ : state) {
        const auto svg = svg_export_nodes(doc, ids, {.region = std::nullopt, .svgIdAttribute = true});
        benchmark::DoNotOptimize(svg);
    }
}
BENCHMARK(BM_SvgSameNamedLayerIds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
