// Rotating, scaling, resizing and flipping many layers through the executor (post-edit pass and undo
// step included): 10,000 selected layers, on the page or spread over 100 frames of which every
// tenth is turned.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "data_scale.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/new_document.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

constexpr int kTransformFrames = 100;

// A stroked rectangle with a drop shadow: the lengths a scale multiplies.
NodeId styled_rect(Document& doc, NodeId parent, double x, double y) {
    const NodeId id = *doc_create_node(doc, parent, RectangleKind{}, "R", x, y, 100, 80);
    Node* n = doc_node_mut_opt(doc, id);
    n->strokes_mut() = {doc_solid_paint(Color{0, 0, 0, 1})};
    n->stroke_mut().weight = 2;
    n->corners_mut().radii = {4, 4, 4, 4};
    n->effects_mut() = {Effect{DropShadow{}}};
    return id;
}

EnginePtr engine_with_layers(int count, bool in_frames) {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    std::vector<NodeId> ids;
    ids.reserve(static_cast<std::size_t>(count));
    if (!in_frames) {
        for (int i = 0; i < count; ++i) ids.push_back(styled_rect(doc, page, i % 100 * 150, i / 100 * 150));
    } else {
        const int per_frame = count / kTransformFrames;
        for (int f = 0; f < kTransformFrames; ++f) {
            const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "F", f % 10 * 2500, f / 10 * 2500, 2000, 2000);
            if (f % 10 == 3) {
                Node* n = doc_node_mut_opt(doc, frame);
                const double a = -30 * std::numbers::pi / 180;
                n->transform = Affine{{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), n->transform.e(),
                                       n->transform.f()}};
            }
            for (int i = 0; i < per_frame; ++i) ids.push_back(styled_rect(doc, frame, i % 10 * 150, i / 10 * 150));
        }
    }
    EnginePtr e = engine_make_with_document(std::move(doc));
    engine_set_selection(*e, ids);
    return e;
}

// Runs the command with the two argument sets in turn (so a scale goes up and back down).
void run_alternating(benchmark::State& state, const char* cmd, const char* there, const char* back) {
    const int count = static_cast<int>(state.range(0)) / bench::kDataDivisor;
    EnginePtr e = engine_with_layers(count, state.range(1) != 0);
    const Json args[2] = {json_parse(there), json_parse(back)};
    std::size_t turn = 0;
    for (auto _ : state) {
        auto r = engine_execute(*e, cmd, args[turn++ % 2]);
        if (!r) state.SkipWithError(cmd);
        benchmark::DoNotOptimize(r);
        engine_current_tab(*e)->undo.clear();  // keep the history from growing over the run
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Rotate(benchmark::State& state) { run_alternating(state, "transform.rotate", R"({"degrees": 15})", R"({"degrees": -15})"); }
void BM_Scale(benchmark::State& state) { run_alternating(state, "transform.scale", R"({"factor": 2})", R"({"factor": 0.5})"); }
void BM_Resize(benchmark::State& state) {
    run_alternating(state, "transform.resize", R"({"width": 120, "anchor": "c"})", R"({"width": 100, "anchor": "c"})");
}
void BM_FlipH(benchmark::State& state) { run_alternating(state, "object.flipH", "{}", "{}"); }

// Second argument: 0 layers on the page, 1 layers in frames.
BENCHMARK(BM_Rotate)->Args({10'000, 0})->Args({10'000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale)->Args({10'000, 0})->Args({10'000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resize)->Args({10'000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipH)->Args({10'000, 0})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
