// Raster export, image decoding and viewport rendering costs.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data_scale.hpp"
#include "shapes10k.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_adjust.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/viewport.hpp"

namespace {

zelto::Pixmap page(std::uint32_t w, std::uint32_t h) {
    zelto::Pixmap p = *zelto::Pixmap::create(w, h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* px = p.pixel(x, y);
            const bool block = ((x / 64) + (y / 64)) % 3 == 0;
            px[0] = block ? 200 : std::uint8_t(x);
            px[1] = block ? 40 : std::uint8_t(y);
            px[2] = 90;
            px[3] = 255;
        }
    return p;
}

void write_bytes(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
void flush_bytes(png_structp) {}

// libpng alone on the same straight pixels with the same settings: the reference for the export.
std::vector<std::uint8_t> libpng_only(const std::vector<std::uint8_t>& rgba, std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, write_bytes, flush_bytes);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < h; ++y) png_write_row(png, rgba.data() + std::size_t(y) * w * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

constexpr std::uint32_t kSide = 4000;

void BM_ExportPng4000(benchmark::State& state) {
    const zelto::Pixmap p = page(kSide, kSide);
    for (auto _ : state) benchmark::DoNotOptimize(zelto::render_export_raster(p, zelto::ExportFormat::png, true));
}
BENCHMARK(BM_ExportPng4000)->Unit(benchmark::kMillisecond);

void BM_LibpngAlone4000(benchmark::State& state) {
    const zelto::Pixmap p = page(kSide, kSide);
    const auto rgba = zelto::render_pixmap_to_rgba(p);
    for (auto _ : state) benchmark::DoNotOptimize(libpng_only(rgba, kSide, kSide));
}
BENCHMARK(BM_LibpngAlone4000)->Unit(benchmark::kMillisecond);

void BM_ExportWebp1000(benchmark::State& state) {
    const zelto::Pixmap p = page(1000, 1000);
    for (auto _ : state) benchmark::DoNotOptimize(zelto::render_export_raster(p, zelto::ExportFormat::webp, true));
}
BENCHMARK(BM_ExportWebp1000)->Unit(benchmark::kMillisecond);

void BM_DecodeP3Png2000(benchmark::State& state) {
    const auto png = *zelto::render_export_raster(page(2000, 2000), zelto::ExportFormat::png, true);
    for (auto _ : state) benchmark::DoNotOptimize(zelto::render_decode_image(png, zelto::ColorProfile::srgb));
}
BENCHMARK(BM_DecodeP3Png2000)->Unit(benchmark::kMillisecond);

void BM_ImageFilters2000(benchmark::State& state) {
    zelto::Pixmap p = page(2000, 2000);
    for (auto _ : state) {
        zelto::render_apply_image_filters(p.data, {.exposure = 0.1f, .saturation = 0.2f, .shadows = 0.1f});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ImageFilters2000)->Unit(benchmark::kMillisecond);

// A page of 600 overlapping rectangles for viewport renders.
std::shared_ptr<const zelto::Document> busy_page(zelto::NodeId& page) {
    zelto::Document doc = zelto::doc_new_document("bench");
    page = doc.pages.at(0);
    for (int i = 0; i < 600; ++i) {
        zelto::NodeId id = zelto::doc_alloc_node_id(doc).value();
        zelto::Node n = zelto::doc_node_new(id, zelto::RectangleKind{}, "r", 60 + i % 70, 40 + i % 50);
        n.parent = page;
        n.transform = zelto::Affine::translate((i * 37) % 2400, (i * 53) % 1300);
        n.fills_mut() = {zelto::doc_solid_paint(zelto::Color{float(i % 7) / 7, 0.4f, 0.6f, 0.8f})};
        zelto::doc_nodes_insert(doc.nodes, id, zelto::NodeRef(std::move(n)));
        zelto::doc_node_mut(doc, page).value()->children.push_back(id);
    }
    return std::make_shared<const zelto::Document>(std::move(doc));
}

void BM_ViewportFull1080(benchmark::State& state) {
    zelto::NodeId page = 0;
    auto doc = busy_page(page);
    zelto::RenderOptions o;
    o.simplify = true;
    for (auto _ : state) {
        std::optional<zelto::RetainedViewport> slot;
        benchmark::DoNotOptimize(zelto::render_viewport(slot, doc, page, {0, 0, 1, 1920, 1080}, o));
    }
}
BENCHMARK(BM_ViewportFull1080)->Unit(benchmark::kMillisecond);

// Panning by 200 pixels over the shapes10k scene, the heavy page the pan goal speaks of.
void BM_ViewportPan200(benchmark::State& state) {
    const auto& sc = zelto::bench::shapes10k_document();
    auto doc = std::make_shared<const zelto::Document>(sc.doc);
    zelto::RenderOptions o;
    o.simplify = true;
    std::optional<zelto::RetainedViewport> slot;
    zelto::render_viewport(slot, doc, sc.page, {0, 0, 1, 1920, 1080}, o);
    double x = 0;
    for (auto _ : state) {
        x = x == 0 ? 200 : 0;
        benchmark::DoNotOptimize(zelto::render_viewport(slot, doc, sc.page, {x, 0, 1, 1920, 1080}, o));
    }
}
BENCHMARK(BM_ViewportPan200)->Unit(benchmark::kMillisecond);

// A page of `count` rectangles in a square grid of 50-unit cells, of which the 1920 × 1080 view at the
// page's corner shows about 900.
zelto::Document grid_page(std::size_t count, zelto::NodeId& page_out) {
    zelto::Document doc = zelto::doc_new_document("bench");
    const zelto::NodeId page = doc.pages.at(0);
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(double(count))));
    auto& kids = zelto::doc_node_mut(doc, page).value()->children;
    kids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        zelto::NodeId id = zelto::doc_alloc_node_id(doc).value();
        zelto::Node n = zelto::doc_node_new(id, zelto::RectangleKind{}, "r", 40, 40);
        n.parent = page;
        n.transform = zelto::Affine::translate(double(i % side) * 50, double(i / side) * 50);
        n.fills_mut() = {zelto::doc_solid_paint(zelto::Color{float(i % 7) / 7, 0.4f, 0.6f, 1})};
        zelto::doc_nodes_insert(doc.nodes, id, zelto::NodeRef(std::move(n)));
        kids.push_back(id);
    }
    page_out = page;
    return doc;
}

// A full render of that view, the document's version already drawn once (as the canvas draws a version
// again after a change of view).
void BM_RenderVisible900(benchmark::State& state) {
    zelto::NodeId page = 0;
    const auto shared = std::make_shared<const zelto::Document>(grid_page(std::size_t(state.range(0)), page));
    zelto::RenderOptions o;
    o.simplify = true;
    std::optional<zelto::RetainedViewport> first;
    (void)zelto::render_viewport(first, shared, page, {0, 0, 1, 1920, 1080}, o);
    for (auto _ : state) {
        std::optional<zelto::RetainedViewport> slot;
        benchmark::DoNotOptimize(zelto::render_viewport(slot, shared, page, {0, 0, 1, 1920, 1080}, o));
    }
}
BENCHMARK(BM_RenderVisible900)->Arg(10'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

// The same page and view, a full render of a version never drawn: before each, one more layer of the
// page takes a new colour (not timed), as the first render after an edit. Over 3,000 rounds, so the
// figure holds what the page's index pays now and then to fold many edits in.
void BM_RenderAfterEdit(benchmark::State& state) {
    zelto::NodeId page = 0;
    auto doc = std::make_shared<const zelto::Document>(grid_page(std::size_t(state.range(0)), page));
    const std::vector<zelto::NodeId> kids = zelto::doc_node(*doc, page)->children;
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(double(kids.size()))));
    zelto::RenderOptions o;
    o.simplify = true;
    std::optional<zelto::RetainedViewport> first;
    (void)zelto::render_viewport(first, doc, page, {0, 0, 1, 1920, 1080}, o);
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        zelto::Document next = *doc;
        // Every other round a layer of the view in turn, else one stepping across the page.
        const zelto::NodeId id = kids[n % 2 ? (n / 2 % 20) * side + n / 2 / 20 % 38 : (n * 7919) % kids.size()];
        zelto::doc_node_mut(next, id).value()->fills_mut() = {
            zelto::doc_solid_paint(zelto::Color{float(n % 11) / 11, 0.3f, 0.5f, 1})};
        doc = std::make_shared<const zelto::Document>(std::move(next));
        state.ResumeTiming();
        std::optional<zelto::RetainedViewport> slot;
        benchmark::DoNotOptimize(zelto::render_viewport(slot, doc, page, {0, 0, 1, 1920, 1080}, o));
    }
}
BENCHMARK(BM_RenderAfterEdit)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Iterations(zelto::bench::once_or(3000))
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
