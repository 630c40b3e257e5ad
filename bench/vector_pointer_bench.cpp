// The vector edit pointer through the canvas tools' entry on a 10,000-segment layer beside 10,000
// other layers, snapping on: a press on a point (its snap targets built), one move of that point's
// drag, a hover near the path and one over nothing, and one move of a lasso drag over 10,000 points.
#include <benchmark/benchmark.h>

#include <cmath>

#include "data_scale.hpp"
#include "vector_bench_doc.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "pointer_at.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/vector/edit_mode.hpp"

namespace zelto {
namespace {

constexpr int kSegments = 10'000 / bench::kDataDivisor;
constexpr int kOthers = 10'000 / bench::kDataDivisor;

struct Editing {
    Engine e;
    NodeId path = 0;
};

// A wavy closed path of 10,000 segments on a page of 10,000 rectangles, in vector edit mode.
Editing editing() {
    NodeId path = 0;
    Document doc = bench::wavy_path_document(kSegments, kOthers, false, false, path);
    Editing out{engine_new_with_document(std::move(doc)), path};
    out.e.active_tab()->viewport.snap_objects = true;
    out.e.active_tab()->viewport.snap_pixel = true;
    (void)out.e.execute("vector.edit.begin", Json{{"id", path}});
    return out;
}

Point vertex_on_page(const Editing& ed, std::uint64_t v) {
    const Document& doc = *ed.e.active_tab()->document;
    const Vertex& x = doc_node(doc, ed.path)->as<VectorKind>()->network.vertices.at(v);
    return doc_node_world_transform(doc, ed.path).apply({x.x, x.y});
}

PointerEvent at(PointerKind kind, Point p) { return bench::pointer_at(kind, p); }

// A press on a point and its release without a move (the gesture is cancelled).
void BM_PressOnAPoint(benchmark::State& state) {
    Editing ed = editing();
    const Point p = vertex_on_page(ed, 0);
    for (auto _ : state) {
        auto r = tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Press, p));
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        (void)tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Release, p));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PressOnAPoint)->Unit(benchmark::kMillisecond);

void BM_PointDragMove(benchmark::State& state) {
    Editing ed = editing();
    const Point p = vertex_on_page(ed, 0);
    (void)tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Press, p));
    double i = 0;
    for (auto _ : state) {
        i += 1;
        auto r = tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Move, p + Point{10 + std::fmod(i, 50), 7}));
        benchmark::DoNotOptimize(r);
    }
    (void)tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Release, p));
}
BENCHMARK(BM_PointDragMove)->Unit(benchmark::kMillisecond);

void BM_Hover(benchmark::State& state) {
    Editing ed = editing();
    const Point p = vertex_on_page(ed, kSegments / 4);
    double i = 0;
    for (auto _ : state) {
        i += 1;
        auto r = tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Hover, p + Point{std::fmod(i, 20), 3}));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Hover)->Unit(benchmark::kMillisecond);

// Over nothing inside the ring: every point and segment of the layer is looked at and none is near.
void BM_HoverOffThePath(benchmark::State& state) {
    Editing ed = editing();
    const Point c{2000, 2000};
    double i = 0;
    for (auto _ : state) {
        i += 1;
        auto r = tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Hover, c + Point{std::fmod(i, 20), 3}));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_HoverOffThePath)->Unit(benchmark::kMillisecond);

// Each iteration one lasso sample 2 pixels on from the last, 10,000 of them round the path.
void BM_LassoMove(benchmark::State& state) {
    Editing ed = editing();
    vec_set_tool(ed.e, *ed.e.active_tab(), VectorTool::lasso);
    const Point c{2000, 2000};
    (void)tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Press, c + Point{1700, 0}));
    double k = 0;
    for (auto _ : state) {
        k += 1;
        const double a = k * 2.2 / 1700;  // about 2.2 page units apart
        auto r = tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Move, c + Point{1700 * std::cos(a), 1700 * std::sin(a)}));
        benchmark::DoNotOptimize(r);
    }
    (void)tool_pointer(ed.e, ed.e.tabs().front().id, at(PointerKind::Release, c));
}
BENCHMARK(BM_LassoMove)->Iterations(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
