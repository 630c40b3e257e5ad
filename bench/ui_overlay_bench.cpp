// The canvas overlays of one frame, built into the painter's shape list: 10,000 selected vector layers of
// 20 points each (goal ≤ 8 ms), one hovered vector of 100,000 points (goal ≤ 3 ms), and the rulers with
// the pixel grid on a view centred at (1e300, 1e300) at zoom 256 (goal ≤ 0.2 ms, a bounded line count).
// Handing the list to the toolkit is not measured here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "canvas_state.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "zelto/ui/state/state.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

constexpr UiRect kOverlayCanvas{0, 0, 1600, 1000};

// A closed loop of `points` straight segments around a circle of radius r.
VectorNetwork ring(std::size_t points, double r) {
    VectorNetwork net;
    std::vector<std::uint64_t> loop;
    for (std::size_t i = 0; i < points; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(points);
        net.vertices.push_back(Vertex{r + r * std::cos(a), r + r * std::sin(a), 0, {}, {}, {}});
        net.segments.push_back(Segment{i, (i + 1) % points, {}, {}});
        loop.push_back(i);
    }
    net.regions.push_back(Region{{loop}, WindingRule::nonZero});
    return net;
}

NodeId add_vector(Document& d, double x, double y, std::size_t points, double r) {
    auto id = doc_create_node(d, d.pages.front(), KindBox<VectorKind>(VectorKind{ring(points, r)}), "V", x, y, 2 * r,
                              2 * r);
    if (!id) throw std::runtime_error(id.error().message());
    return *id;
}

UiState state_with(Document d, double cx, double cy, double zoom) {
    return bench::canvas_state(std::move(d), kOverlayCanvas, cx, cy, zoom);
}

// Frames of an unchanged document reuse the kept outlines; `cold` empties them before every frame, as
// the first frame after an edit finds them.
void paint_loop(benchmark::State& state, UiState& ui, bool cold = false) {
    CanvasPainter painter(canvas_measure_fixed);
    CanvasOutlineCache cache;
    std::size_t shapes = 0;
    for (auto _ : state) {
        painter.clear();
        if (cold) cache = CanvasOutlineCache{};
        auto areas = canvas_paint_overlays(main_window_frame(ui), painter, ui_tokens_light(), kOverlayCanvas, 0, std::nullopt, &cache);
        benchmark::DoNotOptimize(areas);
        shapes = painter.kept().size();
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}

void BM_TenThousandSelectedLayers(benchmark::State& state) {
    Document d = new_empty_document("Overlay");
    std::vector<NodeId> ids;
    for (int i = 0; i < 10000; ++i) ids.push_back(add_vector(d, (i % 100) * 16.0, (i / 100) * 10.0, 20, 5));
    UiState ui = state_with(std::move(d), 800, 500, 1);
    engine_set_selection(ui.engine, ids);
    paint_loop(state, ui);
}
BENCHMARK(BM_TenThousandSelectedLayers)->Unit(benchmark::kMillisecond);

void BM_TenThousandSelectedLayersAfterAnEdit(benchmark::State& state) {
    Document d = new_empty_document("Overlay");
    std::vector<NodeId> ids;
    for (int i = 0; i < 10000; ++i) ids.push_back(add_vector(d, (i % 100) * 16.0, (i / 100) * 10.0, 20, 5));
    UiState ui = state_with(std::move(d), 800, 500, 1);
    engine_set_selection(ui.engine, ids);
    paint_loop(state, ui, true);
}
BENCHMARK(BM_TenThousandSelectedLayersAfterAnEdit)->Unit(benchmark::kMillisecond);

void BM_HoveredHundredThousandPointVector(benchmark::State& state) {
    Document d = new_empty_document("Overlay");
    const NodeId id = add_vector(d, 300, 0, 100000, 450);
    UiState ui = state_with(std::move(d), 800, 500, 1);
    engine_current_tab(ui.engine)->hovered = id;
    paint_loop(state, ui);
}
BENCHMARK(BM_HoveredHundredThousandPointVector)->Unit(benchmark::kMillisecond);

void BM_RulersAndGridFarFromTheOrigin(benchmark::State& state) {
    UiState ui = state_with(new_empty_document("Overlay"), 1e300, 1e300, 256);
    engine_current_tab(ui.engine)->viewport.rulers = true;
    engine_current_tab(ui.engine)->viewport.pixel_grid = true;
    paint_loop(state, ui);
}
BENCHMARK(BM_RulersAndGridFarFromTheOrigin)->Unit(benchmark::kMicrosecond);

void BM_RulersAndGridNearTheOrigin(benchmark::State& state) {
    UiState ui = state_with(new_empty_document("Overlay"), 0, 0, 256);
    engine_current_tab(ui.engine)->viewport.rulers = true;
    engine_current_tab(ui.engine)->viewport.pixel_grid = true;
    paint_loop(state, ui);
}
BENCHMARK(BM_RulersAndGridNearTheOrigin)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto::shell

BENCHMARK_MAIN();
