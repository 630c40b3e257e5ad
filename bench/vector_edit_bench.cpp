// Vector edit mode through the executor on a 10,000-segment network beside 10,000 other layers:
// moving one point, nudging it, reading the state, adding a point and deleting one, erasing along a
// brush stroke, painting an area (a click and a drag); beside it the stripes of a tall region and
// one snapped point drag step.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>

#include "data_scale.hpp"
#include "vector_bench_doc.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/vector/point_snap.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "zelto/engine/vector/tool_ops.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_faces.hpp"

namespace zelto {
namespace {

// A wavy closed path of `segments` segments, filled, on a page with `others` rectangles; the mode
// is on with point 0 selected. Its handles all point the same way unless `along`, which turns them
// along the path, so that a chord across it leaves every point on the inner side.
Engine engine_editing(int segments, int others, bool along = false) {
    NodeId path = 0;
    Document doc = bench::wavy_path_document(segments, others, along, true, path);
    Engine e = engine_new_with_document(std::move(doc));
    (void)e.execute("vector.edit.begin", Json{{"id", path}});
    (void)e.execute("vector.edit.select", json_parse(R"({"vertices":[0]})"));
    return e;
}

// `{mid}` in the arguments stands for the middle segment or point.
void run_vector_edit(benchmark::State& state, const char* cmd, std::string args_text, bool undo_each) {
    const int segments = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    Engine e = engine_editing(segments, 10'000 / bench::kDataDivisor);
    if (const auto at = args_text.find("{mid}"); at != std::string::npos)
        args_text.replace(at, 5, std::to_string(segments / 2));
    const Json args = json_parse(args_text);
    for (auto _ : state) {
        auto r = e.execute(cmd, args);
        if (!r) {
            state.SkipWithError(cmd);
            break;
        }
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        if (undo_each) (void)e.execute("edit.undo", Json::object());
        e.tabs()[0].undo.clear();
        e.tabs()[0].redo.clear();
        if (undo_each) (void)e.execute("vector.edit.select", json_parse(R"({"vertices":[0]})"));
        state.ResumeTiming();
    }
}

void BM_MoveOnePoint(benchmark::State& state) { run_vector_edit(state, "vector.edit.moveVertices", R"({"dx":1})", false); }
BENCHMARK(BM_MoveOnePoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_NudgeOnePoint(benchmark::State& state) { run_vector_edit(state, "vector.edit.nudge", R"({"dx":1})", false); }
BENCHMARK(BM_NudgeOnePoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_State(benchmark::State& state) { run_vector_edit(state, "vector.edit.state", "{}", false); }
BENCHMARK(BM_State)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_AddPoint(benchmark::State& state) { run_vector_edit(state, "vector.edit.addVertex", R"({"segment":{mid}})", true); }
BENCHMARK(BM_AddPoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_DeletePoint(benchmark::State& state) { run_vector_edit(state, "vector.edit.delete", R"({"vertices":[{mid}]})", true); }
BENCHMARK(BM_DeletePoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A brush stroke of 1,000 points across the path where it passes (500, 2000).
std::string brush_stroke() {
    std::string out = R"({"radius": 8, "points": [)";
    for (int i = 0; i < 1000; ++i) out += (i ? "," : "") + fmt::format("[{}, 2000]", 400 + i * 0.2);
    return out + "]}";
}

void BM_Erase1000Points(benchmark::State& state) { run_vector_edit(state, "vector.edit.erase", brush_stroke(), true); }
BENCHMARK(BM_Erase1000Points)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_PaintClick(benchmark::State& state) { run_vector_edit(state, "vector.edit.paint", R"({"x": 2000, "y": 2000})", true); }
BENCHMARK(BM_PaintClick)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A click just after an edit of the outline, whose faces are then traced again from the state
// before the edit: the edit (a point moved, a point added on a segment, a chord across the path)
// runs untimed and is undone with the click, and the faces of the state before it are traced
// again untimed. The path's handles run along it here.
void time_click_after(benchmark::State& state, Engine& e, const char* cmd, const Json& edit, const Json& click) {
    const NodeId path = e.active_tab()->vector_edit->node;
    for (auto _ : state) {
        state.PauseTiming();
        if (!e.execute(cmd, edit)) {
            state.SkipWithError(cmd);
            break;
        }
        state.ResumeTiming();
        auto r = e.execute("vector.edit.paint", click);
        state.PauseTiming();
        if (!r) {
            state.SkipWithError(r.error().text.c_str());
            break;
        }
        (void)e.execute("edit.undo", Json::object());
        (void)e.execute("edit.undo", Json::object());
        e.tabs()[0].undo.clear();
        e.tabs()[0].redo.clear();
        (void)e.execute("vector.edit.select", json_parse(R"({"vertices":[0]})"));
        benchmark::DoNotOptimize(
            doc_network_face_set(doc_node(*e.active_tab()->document, path)->as<VectorKind>()->network));
        state.ResumeTiming();
    }
}
void paint_after(benchmark::State& state, const char* cmd, std::string args_text) {
    const int segments = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    Engine e = engine_editing(segments, 10'000 / bench::kDataDivisor, true);
    if (const auto at = args_text.find("{mid}"); at != std::string::npos)
        args_text.replace(at, 5, std::to_string(segments / 2));
    time_click_after(state, e, cmd, json_parse(args_text), json_parse(R"({"x": 2000, "y": 2200})"));
}
void BM_PaintClickAfterMove(benchmark::State& state) { paint_after(state, "vector.edit.nudge", R"({"dx":1})"); }
BENCHMARK(BM_PaintClickAfterMove)->Arg(10'000)->Unit(benchmark::kMillisecond);
void BM_PaintClickAfterAddPoint(benchmark::State& state) {
    paint_after(state, "vector.edit.addVertex", R"({"segment":{mid}})");
}
BENCHMARK(BM_PaintClickAfterAddPoint)->Arg(10'000)->Unit(benchmark::kMillisecond);
void BM_PaintClickAfterConnect(benchmark::State& state) {
    paint_after(state, "vector.edit.connect", R"({"a":0, "b":{mid}})");
}
BENCHMARK(BM_PaintClickAfterConnect)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The faces of the same path traced afresh: what the clicks after an edit are measured against.
void BM_FaceTraceFresh(benchmark::State& state) {
    Engine e = engine_editing(static_cast<int>(state.range(0)) / bench::kDataDivisor, 0, true);
    const VectorNetwork net = doc_node(*e.active_tab()->document, e.active_tab()->vector_edit->node)->as<VectorKind>()->network;
    for (auto _ : state) benchmark::DoNotOptimize(doc_network_faces(net));
}
BENCHMARK(BM_FaceTraceFresh)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A grid of 100 x 100 square cells, 40 units each, as one filled layer in vector edit mode; `edge`
// gets the index of the top side of cell (50, 50).
Engine engine_editing_grid(std::uint64_t& edge) {
    Document doc = new_empty_document("Bench");
    VectorNetwork net;
    constexpr std::uint64_t side = 101;
    for (std::uint64_t y = 0; y < side; ++y)
        for (std::uint64_t x = 0; x < side; ++x) {
            Vertex v;
            v.x = static_cast<double>(x) * 40;
            v.y = static_cast<double>(y) * 40;
            net.vertices.push_back(v);
            const std::uint64_t i = y * side + x;
            if (x == 50 && y == 50) edge = net.segments.size();
            if (x + 1 < side) net.segments.push_back(Segment{i, i + 1, {}, {}});
            if (y + 1 < side) net.segments.push_back(Segment{i, i + side, {}, {}});
        }
    const NodeId path = *doc_create_node(doc, doc.pages.front(), VectorKind{std::move(net)}, "Grid", 0, 0, 4000, 4000);
    Engine e = engine_new_with_document(std::move(doc));
    (void)e.execute("vector.edit.begin", Json{{"id", path}});
    return e;
}

// A click in cell (50, 50) of the grid just after a point is added on its top side or a chord joins
// its corners, timed as the clicks above; beside it the grid's faces traced afresh.
void grid_paint_after(benchmark::State& state, bool chord) {
    std::uint64_t edge = 0;
    Engine e = engine_editing_grid(edge);
    const Json edit = chord ? Json{{"a", 50 * 101 + 50}, {"b", 51 * 101 + 51}} : Json{{"segment", edge}};
    time_click_after(state, e, chord ? "vector.edit.connect" : "vector.edit.addVertex", edit,
                     json_parse(R"({"x": 2030, "y": 2010})"));
}
void BM_GridPaintClickAfterAddPoint(benchmark::State& state) { grid_paint_after(state, false); }
BENCHMARK(BM_GridPaintClickAfterAddPoint)->Unit(benchmark::kMillisecond);
void BM_GridPaintClickAfterConnect(benchmark::State& state) { grid_paint_after(state, true); }
BENCHMARK(BM_GridPaintClickAfterConnect)->Unit(benchmark::kMillisecond);
void BM_GridFaceTraceFresh(benchmark::State& state) {
    std::uint64_t edge = 0;
    Engine e = engine_editing_grid(edge);
    const VectorNetwork net = doc_node(*e.active_tab()->document, e.active_tab()->vector_edit->node)->as<VectorKind>()->network;
    for (auto _ : state) benchmark::DoNotOptimize(doc_network_faces(net));
}
BENCHMARK(BM_GridFaceTraceFresh)->Unit(benchmark::kMillisecond);

// A drag of 100 points inside the one area: the first decides, the rest find it done.
std::string paint_drag() {
    std::string out = R"({"points": [)";
    for (int i = 0; i < 100; ++i) out += (i ? "," : "") + fmt::format("[{}, 2000]", 1900 + i);
    return out + "]}";
}
void BM_PaintDrag100(benchmark::State& state) { run_vector_edit(state, "vector.edit.paint", paint_drag(), true); }
BENCHMARK(BM_PaintDrag100)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The stripes of the filled region shown about 4,000 pixels tall, frame after frame of one view.
// `kept`: through the engine's outline cache.
template <bool kept>
void hatch_tall_region(benchmark::State& state) {
    Engine e = engine_editing(static_cast<int>(state.range(0)) / bench::kDataDivisor, 0);
    const DocTab& tab = *e.active_tab();
    const Affine view = Affine::scale(4000.0 / 3100, 4000.0 / 3100);
    for (auto _ : state)
        benchmark::DoNotOptimize(kept ? vec_region_hatching(*e.context().caches(), *tab.document, *tab.vector_edit, {0},
                                                            std::nullopt, view)
                                      : vec_region_hatching_plain(*tab.document, *tab.vector_edit, {0}, std::nullopt, view));
}
void BM_HatchTallRegion(benchmark::State& state) { hatch_tall_region<true>(state); }
BENCHMARK(BM_HatchTallRegion)->Arg(10'000)->Unit(benchmark::kMillisecond);
// The same while the view pans a pixel a frame, over the whole region and within a 1920 x 1080
// canvas as the overlay clips it.
void hatch_panning(benchmark::State& state, std::optional<Rect> clip) {
    Engine e = engine_editing(static_cast<int>(state.range(0)) / bench::kDataDivisor, 0);
    const DocTab& tab = *e.active_tab();
    double pan = 0;
    for (auto _ : state) {
        const Affine view = Affine::translate(pan, 0) * Affine::scale(4000.0 / 3100, 4000.0 / 3100);
        pan += 1;
        benchmark::DoNotOptimize(vec_region_hatching(*e.context().caches(), *tab.document, *tab.vector_edit, {0}, clip, view));
    }
}
void BM_HatchTallRegionPanning(benchmark::State& state) { hatch_panning(state, std::nullopt); }
BENCHMARK(BM_HatchTallRegionPanning)->Arg(10'000)->Unit(benchmark::kMillisecond);
void BM_HatchTallRegionPanningClipped(benchmark::State& state) { hatch_panning(state, Rect{0, 0, 1920, 1080}); }
BENCHMARK(BM_HatchTallRegionPanningClipped)->Arg(10'000)->Unit(benchmark::kMillisecond);
// Every stripe against the whole outline, for comparison.
void BM_HatchTallRegionPlain(benchmark::State& state) { hatch_tall_region<false>(state); }
BENCHMARK(BM_HatchTallRegionPlain)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The brush stroke on the network alone, bounded and plain.
template <bool Plain>
void erase_stroke(benchmark::State& state) {
    Engine e = engine_editing(static_cast<int>(state.range(0)) / bench::kDataDivisor, 0);
    const DocTab& tab = *e.active_tab();
    const VectorNetwork net = doc_node(*tab.document, tab.vector_edit->node)->as<VectorKind>()->network;
    const Affine to_local = *doc_node_world_transform(*tab.document, tab.vector_edit->node).inverse();
    std::vector<Point> stroke;
    for (int i = 0; i < 1000; ++i) stroke.push_back(to_local.apply({400 + i * 0.2, 2000}));
    for (auto _ : state) {
        state.PauseTiming();
        VectorNetwork n = net;
        state.ResumeTiming();
        if constexpr (Plain) {
            for (Point c : stroke) benchmark::DoNotOptimize(vec_erase_disc_plain(n, c, 8));
        } else {
            benchmark::DoNotOptimize(vec_erase_discs(n, stroke, 8));
        }
    }
}
void BM_EraseStrokeOnTheNetwork(benchmark::State& state) { erase_stroke<false>(state); }
BENCHMARK(BM_EraseStrokeOnTheNetwork)->Arg(10'000)->Unit(benchmark::kMillisecond);
void BM_EraseStrokePlain(benchmark::State& state) { erase_stroke<true>(state); }
BENCHMARK(BM_EraseStrokePlain)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One step of dragging point 0: its targets (every other point and segment middle, and the
// rectangles around) gathered once, then matched.
void BM_SnapDragStep(benchmark::State& state) {
    Engine e = engine_editing(static_cast<int>(state.range(0)) / bench::kDataDivisor, 10'000 / bench::kDataDivisor);
    const DocTab& tab = *e.active_tab();
    const NodeId path = tab.vector_edit->node;
    const std::vector<NodeId> moving{path};
    const SnapContext ctx = vec_snap_context(*tab.document, tab.page, moving, Affine{}, {}, VecSnapLayer{path, {0}}, {});
    const std::vector<Point> points{{3501.5, 2000.5}};
    for (auto _ : state)
        benchmark::DoNotOptimize(vec_snap_drag(ctx, points, 1, true, false, VecSnapAxes::both, std::nullopt));
}
BENCHMARK(BM_SnapDragStep)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Selecting the filled region (all 10,000 points) over a selection of half of its points.
void BM_SelectRegionOverHalf(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    Engine e = engine_editing(segments, 0);
    Json half = Json::array();
    for (int i = 0; i < segments / 2; ++i) half.push_back(i);
    const Json first{{"vertices", half}};
    const Json region = json_parse(R"({"regions": [0], "add": true})");
    for (auto _ : state) {
        state.PauseTiming();
        (void)e.execute("vector.edit.select", first);
        state.ResumeTiming();
        benchmark::DoNotOptimize(e.execute("vector.edit.select", region));
    }
}
BENCHMARK(BM_SelectRegionOverHalf)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Joining 10,000 lone points scattered over a square, each with its nearest.
void BM_JoinManyPoints(benchmark::State& state) {
    VectorNetwork net;
    std::uint64_t seed = 59;
    const auto count = static_cast<std::uint64_t>(state.range(0)) / bench::kDataDivisor;
    for (std::uint64_t i = 0; i < count; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        Vertex v;
        v.x = static_cast<double>(seed >> 40 & 0xFFFF);
        v.y = static_cast<double>(seed >> 20 & 0xFFFF);
        net.vertices.push_back(v);
    }
    std::vector<std::uint64_t> all(net.vertices.size());
    for (std::uint64_t i = 0; i < all.size(); ++i) all[i] = i;
    for (auto _ : state) {
        state.PauseTiming();
        VectorNetwork n = net;
        state.ResumeTiming();
        benchmark::DoNotOptimize(vec_join_points(n, all, false));
    }
}
BENCHMARK(BM_JoinManyPoints)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
