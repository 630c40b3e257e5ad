// Vector edit mode through the executor on a 10,000-segment network beside 10,000 other layers:
// moving one point, nudging it, reading the state, adding a point and deleting one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "data_scale.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

// A wavy closed path of `segments` segments, filled, on a page with `others` rectangles; the mode
// is on with point 0 selected.
Engine engine_editing(int segments, int others) {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    for (int i = 0; i < others; ++i)
        (void)doc_create_node(doc, page, RectangleKind{}, "R", i % 100 * 30.0, i / 100 * 30.0 + 5000, 20, 20);
    VectorNetwork net;
    const auto n = static_cast<std::uint64_t>(segments);
    for (std::uint64_t i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
        Vertex v;
        v.x = 2000 + (1500 + 40 * std::sin(40 * a)) * std::cos(a);
        v.y = 2000 + (1500 + 40 * std::sin(40 * a)) * std::sin(a);
        net.vertices.push_back(v);
        net.segments.push_back(Segment{i, (i + 1) % n, {3, 1}, {-3, -1}});
    }
    Region r;
    r.loops.resize(1);
    for (std::uint64_t i = 0; i < n; ++i) r.loops[0].push_back(i);
    net.regions.push_back(std::move(r));
    const NodeId path = *doc_create_node(doc, page, VectorKind{std::move(net)}, "Path", 0, 0, 4000, 4000);
    Engine e = engine_new_with_document(std::move(doc));
    (void)e.execute("vector.edit.begin", Json{{"id", path}});
    (void)e.execute("vector.edit.select", Json::parse(R"({"vertices":[0]})"));
    return e;
}

// `{mid}` in the arguments stands for the middle segment or point.
void run(benchmark::State& state, const char* cmd, std::string args_text, bool undo_each) {
    const int segments = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    Engine e = engine_editing(segments, 10'000 / bench::kDataDivisor);
    if (const auto at = args_text.find("{mid}"); at != std::string::npos)
        args_text.replace(at, 5, std::to_string(segments / 2));
    const Json args = Json::parse(args_text);
    for (auto _ : state) {
        auto r = e.execute(cmd, args);
        if (!r) {
            state.SkipWithError(cmd);
            break;
        }
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        if (undo_each) (void)e.execute("edit.undo", Json::object());
        e.tabs[0].undo.clear();
        e.tabs[0].redo.clear();
        if (undo_each) (void)e.execute("vector.edit.select", Json::parse(R"({"vertices":[0]})"));
        state.ResumeTiming();
    }
}

void BM_MoveOnePoint(benchmark::State& state) { run(state, "vector.edit.moveVertices", R"({"dx":1})", false); }
BENCHMARK(BM_MoveOnePoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_NudgeOnePoint(benchmark::State& state) { run(state, "vector.edit.nudge", R"({"dx":1})", false); }
BENCHMARK(BM_NudgeOnePoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_State(benchmark::State& state) { run(state, "vector.edit.state", "{}", false); }
BENCHMARK(BM_State)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_AddPoint(benchmark::State& state) { run(state, "vector.edit.addVertex", R"({"segment":{mid}})", true); }
BENCHMARK(BM_AddPoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_DeletePoint(benchmark::State& state) { run(state, "vector.edit.delete", R"({"vertices":[{mid}]})", true); }
BENCHMARK(BM_DeletePoint)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
