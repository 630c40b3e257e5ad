// Costs measured side by side in one run, each beside its reference:
// - exporting the 1080p page of 10,000 shapes to a PNG file (draw, encode, atomic write) on the
//   worker pool's bands and on one thread, beside rsvg-convert drawing the same shapes from an SVG
//   file into a PNG file (goal: the bands 0.5x of it or less);
// - a 200-pixel pan at 100 % over a page of 10,000 and of 100,000 layers spread at the same density
//   (goal: the 100,000 pan 1.5x the 10,000 pan or less).
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "shapes10k.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/viewport.hpp"

namespace {

using namespace zelto;

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / fmt::format("zelto_render_export_{}_{}", ::getpid(), name);
}

// What `file.export` does for a PNG after reading its arguments: draw the layers over their bounds,
// encode, write the file atomically. On the worker pool's bands, then on one thread as it drew before.
void export_shapes(benchmark::State& state, int threads) {
    const auto& sc = bench::shapes10k_document();
    const std::vector<NodeId> ids = doc_node(sc.doc, sc.page)->children;
    const Rect box{0, 0, double(bench::kSceneWidth), double(bench::kSceneHeight)};
    const std::string path = scratch("shapes.png").string();
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
    for (auto _ : state) {
        auto pix = render_rasterize_nodes(sc.doc, ids, box, 1, 0);
        if (!pix) return state.SkipWithError("render failed");
        auto png = render_export_raster(*pix, ExportFormat::png, false);
        if (!png) return state.SkipWithError("encode failed");
        if (!file_write_atomic(path, *png)) return state.SkipWithError("write failed");
    }
    std::remove(path.c_str());
}
void BM_ExportShapes10kBands(benchmark::State& state) { export_shapes(state, tbb::info::default_concurrency()); }
BENCHMARK(BM_ExportShapes10kBands)->Unit(benchmark::kMillisecond);
void BM_ExportShapes10kOneThread(benchmark::State& state) { export_shapes(state, 1); }
BENCHMARK(BM_ExportShapes10kOneThread)->Unit(benchmark::kMillisecond);

// The same shapes as an SVG file: rounded rectangles and ellipses, filled at 0.8, stroked in #222.
std::string shapes_svg() {
    std::string s = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}">)",
                                bench::kSceneWidth, bench::kSceneHeight);
    s += R"(<rect width="100%" height="100%" fill="#fff"/>)";
    for (const auto& sh : bench::shapes10k()) {
        const std::string fill = fmt::format(R"svg(fill="rgb({},{},{})" fill-opacity="0.8" stroke="#222" stroke-width="{}")svg",
                                             int(sh.r * 255 + 0.5), int(sh.g * 255 + 0.5), int(sh.b * 255 + 0.5),
                                             sh.stroke);
        if (sh.kind == 0)
            s += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" rx="{}" {}/>)", sh.x, sh.y, sh.w, sh.h,
                             std::min(sh.w, sh.h) / 6, fill);
        else
            s += fmt::format(R"(<ellipse cx="{}" cy="{}" rx="{}" ry="{}" {}/>)", sh.x + sh.w / 2, sh.y + sh.h / 2,
                             sh.w / 2, sh.h / 2, fill);
    }
    return s + "</svg>";
}

void BM_RsvgConvertShapes10k(benchmark::State& state) {
    const auto svg = scratch("shapes.svg"), png = scratch("rsvg.png");
    std::ofstream(svg) << shapes_svg();
    const std::string cmd = fmt::format("rsvg-convert -o '{}' '{}'", png.string(), svg.string());
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("rsvg-convert failed (install librsvg2-bin)");
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
}
BENCHMARK(BM_RsvgConvertShapes10k)->Unit(benchmark::kMillisecond);

// `count` rectangles spread over a square page at one layer per 2,000 square units, so a 1920 x 1080
// view holds about 1,000 of them whatever the count.
std::shared_ptr<const Document> spread_page(int count, NodeId& page) {
    Document doc = doc_new_document("pan");
    page = doc.pages.at(0);
    PageKind pk;
    pk.background = {1, 1, 1, 1};
    doc_node_mut(doc, page).value()->kind = pk;
    const double side = std::sqrt(2000.0 * count);
    Node page_record = *doc_node(doc, page);
    for (int i = 0; i < count; ++i) {
        const NodeId id = doc_alloc_node_id(doc).value();
        Node n = doc_node_new(id, RectangleKind{}, "r", 20 + i % 30, 15 + i % 25);
        n.parent = page;
        n.transform = Affine::translate(std::fmod(i * 7919.0 * 0.618, side), std::fmod(i * 104729.0 * 0.382, side));
        n.fills_mut() = {doc_solid_paint(Color{float(i % 7) / 7, 0.4f, 0.6f, 0.8f})};
        doc_nodes_insert(doc.nodes, id, NodeRef(std::move(n)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(doc.nodes, page, NodeRef::make(std::move(page_record)));
    return std::make_shared<const Document>(std::move(doc));
}

void BM_Pan200(benchmark::State& state) {
    NodeId page = 0;
    auto doc = spread_page(static_cast<int>(state.range(0)), page);
    RenderOptions o;
    o.simplify = true;
    std::optional<RetainedViewport> slot;
    render_viewport(slot, doc, page, {1000, 1000, 1, 1920, 1080}, o);
    double x = 1000;
    for (auto _ : state) {
        x = x == 1000 ? 1200 : 1000;
        benchmark::DoNotOptimize(render_viewport(slot, doc, page, {x, 1000, 1, 1920, 1080}, o));
    }
}
BENCHMARK(BM_Pan200)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
