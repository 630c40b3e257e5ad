// Drawing tools. Goals: a pencil move at most 50 µs whatever the stroke's length, the release of
// 20,000 samples at most 20 ms; the shape builder's regions of 50 overlapping stroked shapes at most
// 50 ms, and each hover or sweep step on the cached regions at most 0.2 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tools/builder_pointer.hpp"
#include "zelto/engine/tools/builder_regions.hpp"
#include "zelto/engine/tools/pencil.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/render/stroke_cache.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace {

using namespace zelto;

Engine page_engine() { return engine_new_with_document(new_empty_document("Bench")); }

PointerEvent at(double x, double y, PointerKind kind = PointerKind::Move) {
    PointerEvent ev;
    ev.x = x;
    ev.y = y;
    ev.kind = kind;
    ev.pressure = 0.5f;
    return ev;
}

// A wavy stroke: sample i of it.
Point wave(std::size_t i) { return {static_cast<double>(i) * 0.8, std::sin(static_cast<double>(i) * 0.05) * 40}; }

void BM_PencilMove(benchmark::State& state) {
    Engine e = page_engine();
    tool_select(e, &e.tabs().front(), tool_kind::Pencil);
    tool_pencil_press(e, at(0, 0, PointerKind::Press));
    auto& stroke = std::get<drag::Pencil>(engine_tools(e).drag);
    const auto samples = static_cast<std::size_t>(state.range(0));
    std::size_t i = 1;
    for (; i < samples; ++i) tool_pencil_move(e, &e.tabs().front(), stroke, at(wave(i).x, wave(i).y));
    for (auto _ : state) {
        const Point p = wave(i++);
        tool_pencil_move(e, &e.tabs().front(), stroke, at(p.x, p.y));
    }
    state.counters["points"] = static_cast<double>(stroke.points.size());
}
BENCHMARK(BM_PencilMove)->Arg(100)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_PencilRelease20k(benchmark::State& state) {
    drag::Pencil stroke;
    for (std::size_t i = 0; i < 20'000; ++i) {
        stroke.points.push_back(wave(i));
        stroke.pressures.push_back({1, static_cast<float>(i % 100) / 100});
    }
    for (auto _ : state) {
        state.PauseTiming();
        Engine e = page_engine();
        drag::Pencil copy = stroke;
        state.ResumeTiming();
        auto r = tool_pencil_release(e, e.active_tab(), std::move(copy));
        if (!r) state.SkipWithError("release failed");
        state.PauseTiming();
        e = Engine{};  // freed outside the timing
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PencilRelease20k)->Unit(benchmark::kMillisecond);

// 50 stroked rectangles and ellipses overlapping in a band, all selected, the Shape builder active.
Engine builder_engine() {
    Engine e = page_engine();
    DocTab& tab = e.tabs().front();
    Document& doc = doc_mut(tab);
    const NodeId page = doc.pages.front();
    std::vector<NodeId> ids;
    for (int i = 0; i < 50; ++i) {
        const double x = i * 23.0, y = (i % 5) * 17.0;
        NodeKind kind = i % 2 ? NodeKind{EllipseKind{}} : NodeKind{RectangleKind{}};
        const NodeId id = *doc_create_node(doc, page, std::move(kind), "S", x, y, 90, 70);
        Node* n = doc_node_mut_opt(doc, id);
        n->set_fills({doc_solid_paint(Color{0.2f, 0.4f, 0.6f, 1})});
        n->set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
        n->stroke_mut().weight = 3;
        ids.push_back(id);
    }
    engine_set_selection(e, ids);
    tool_select(e, &e.tabs().front(), tool_kind::ShapeBuilder);
    return e;
}

// Arg 1: the stroke outlines are built afresh each time (a first look at the shapes); arg 0: they come
// from the renderer's cache, as after the canvas has drawn them.
void BM_BuilderRegions50(benchmark::State& state) {
    Engine e = builder_engine();
    const std::vector<NodeId> ids = e.tabs().front().selection;
    std::size_t regions = 0;
    for (auto _ : state) {
        if (state.range(0)) render_stroke_cache_clear();
        engine_tools(e).region_cache.reset();
        auto r = tool_builder_regions(e, &e.tabs().front(), ids);
        if (!r) state.SkipWithError("regions failed");
        else regions = (*r)->regions.size();
    }
    state.counters["regions"] = static_cast<double>(regions);
}
BENCHMARK(BM_BuilderRegions50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuilderHoverOnCache(benchmark::State& state) {
    Engine e = builder_engine();
    double x = 0;
    for (auto _ : state) {
        x = x > 1200 ? 0 : x + 3.7;
        benchmark::DoNotOptimize(tool_builder_pointer(e, &e.tabs().front(), at(x, 60, PointerKind::Hover)));
    }
}
BENCHMARK(BM_BuilderHoverOnCache)->Unit(benchmark::kMicrosecond);

void BM_BuilderSweepStepOnCache(benchmark::State& state) {
    Engine e = builder_engine();
    (void)tool_builder_pointer(e, &e.tabs().front(), at(0, 60, PointerKind::Press));
    double x = 0;
    for (auto _ : state) {
        x += 6;  // two lookups per step, like a pointer at frame rate
        if (x > 1200) {
            state.PauseTiming();
            engine_tools(e).drag = DragState{};
            (void)tool_builder_pointer(e, &e.tabs().front(), at(0, 60, PointerKind::Press));
            x = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(tool_builder_pointer(e, &e.tabs().front(), at(x, 60)));
    }
}
BENCHMARK(BM_BuilderSweepStepOnCache)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
