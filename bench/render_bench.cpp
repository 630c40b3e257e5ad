// Page rendering of a fixed scene of 10,000 shapes against plain Cairo drawing the same shapes.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/stroke_cache.hpp"

namespace {

using namespace zelto;

struct Shape {
    int kind = 0;
    double x = 0, y = 0, w = 0, h = 0;
    double r = 0, g = 0, b = 0, stroke = 0;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> list = [] {
        std::ifstream in(std::string(ZELTO_BENCH_DATA_DIR) + "/shapes10k.json");
        Json j = Json::parse(in);
        std::vector<Shape> out;
        for (const auto& s : j)
            out.push_back({s[0].get<int>(), s[1].get<double>(), s[2].get<double>(), s[3].get<double>(),
                           s[4].get<double>(), s[5].get<double>() / 255, s[6].get<double>() / 255,
                           s[7].get<double>() / 255, s[8].get<double>()});
        return out;
    }();
    return list;
}

struct Scene {
    Document doc = doc_new_document("bench");
    NodeId page = doc.pages.at(0);
};

const Scene& scene() {
    static const Scene s = [] {
        Scene sc;
        PageKind pk;
        pk.background = {1, 1, 1, 1};
        doc_node_mut(sc.doc, sc.page).value()->kind = pk;
        for (const Shape& s : shapes()) {
            NodeId id = doc_alloc_node_id(sc.doc).value();
            Node n = doc_node_new(id, s.kind == 0 ? NodeKind{RectangleKind{}} : NodeKind{EllipseKind{}}, "s", s.w, s.h);
            n.parent = sc.page;
            n.transform = Affine::translate(s.x, s.y);
            if (s.kind == 0) {
                double r = std::min(s.w, s.h) / 6;
                n.corners_mut().radii = {r, r, r, r};
            }
            Paint fill = doc_solid_paint({float(s.r), float(s.g), float(s.b), 1});
            fill.opacity = 0.8f;
            n.fills_mut() = {fill};
            n.strokes_mut() = {doc_solid_paint({0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1})};
            n.stroke_mut().weight = s.stroke;
            n.stroke_mut().align = StrokeAlign::center;
            doc_nodes_insert(sc.doc.nodes, id, NodeRef(std::move(n)));
            doc_node_mut(sc.doc, sc.page).value()->children.push_back(id);
        }
        return sc;
    }();
    return s;
}

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

void cairo_rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Plain Cairo: fill, then cairo_stroke, in horizontal bands on `threads` threads.
std::vector<std::uint8_t> cairo_render(int threads) {
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    const int bands = threads;
    const std::uint32_t rows = (kHeight + bands - 1) / bands;
    tbb::task_arena arena(threads);
    arena.execute([&] {
        tbb::parallel_for(0, bands, [&](int i) {
            std::uint32_t top = std::uint32_t(i) * rows, h = std::min(rows, kHeight - top);
            cairo_surface_t* s = cairo_image_surface_create_for_data(pixels.data() + std::size_t(top) * kWidth * 4,
                                                                     CAIRO_FORMAT_ARGB32, kWidth, int(h), kWidth * 4);
            cairo_t* cr = cairo_create(s);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_translate(cr, 0, -double(top));
            for (const Shape& sh : shapes()) {
                if (sh.y > top + h + sh.stroke || sh.y + sh.h < top - sh.stroke) continue;
                if (sh.kind == 0) {
                    cairo_rounded_rect(cr, sh.x, sh.y, sh.w, sh.h, std::min(sh.w, sh.h) / 6);
                } else {
                    cairo_save(cr);
                    cairo_translate(cr, sh.x + sh.w / 2, sh.y + sh.h / 2);
                    cairo_scale(cr, sh.w / 2, sh.h / 2);
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
                    cairo_restore(cr);
                }
                cairo_set_source_rgba(cr, sh.b, sh.g, sh.r, 0.8);
                cairo_fill_preserve(cr);
                cairo_set_source_rgb(cr, 0x22 / 255.0, 0x22 / 255.0, 0x22 / 255.0);
                cairo_set_line_width(cr, sh.stroke);
                cairo_stroke(cr);
            }
            cairo_destroy(cr);
            cairo_surface_destroy(s);
        });
    });
    return pixels;
}

std::optional<Pixmap> ours(int threads) {
    tbb::global_control pool(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
    return tbb::task_arena(threads).execute(
        [&] { return render_parallel_bands(scene().doc, scene().page, {0, 0, 1, kWidth, kHeight}, {}); });
}

template <class F>
double seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CairoPlain8Bands(benchmark::State& state) {
    shapes();
    for (auto _ : state) benchmark::DoNotOptimize(cairo_render(8));
}
BENCHMARK(BM_CairoPlain8Bands)->Unit(benchmark::kMillisecond);

void BM_RenderPage(benchmark::State& state) {
    scene();
    ours(8);  // strokes cached
    for (auto _ : state) benchmark::DoNotOptimize(ours(int(state.range(0))));
}
BENCHMARK(BM_RenderPage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The goals as ratios measured side by side in one run.
void BM_RenderRatios(benchmark::State& state) {
    scene();
    for (auto _ : state) {
        render_stroke_cache_clear();
        double first = seconds([] { ours(8); });
        double second = seconds([] { ours(8); });
        double cairo8 = 1e9, ours8 = 1e9, ours1 = 1e9;
        for (int i = 0; i < 3; ++i) {
            cairo8 = std::min(cairo8, seconds([] { benchmark::DoNotOptimize(cairo_render(8)); }));
            ours8 = std::min(ours8, seconds([] { ours(8); }));
        }
        ours1 = seconds([] { ours(1); });
        state.counters["ours8_over_cairo8"] = ours8 / cairo8;
        state.counters["scaling_1_to_8"] = ours1 / ours8;
        state.counters["second_over_first"] = second / first;
        state.counters["cairo8_ms"] = cairo8 * 1e3;
        state.counters["ours8_ms"] = ours8 * 1e3;
    }
}
BENCHMARK(BM_RenderRatios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
