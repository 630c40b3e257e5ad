// An idle main-window frame over a document of 100,000 or 300,000 mixed layers, one in a hundred with a
// layout grid, shown, without a window (goal: at most 1 ms a frame at either size, and no render request
// sent while nothing changes); the frames after a batch nested frames thousands deep (goal: a cost in
// proportion to the depth, not to its square).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "fixtures/imgui_fixture.hpp"
#include "mixed_layers.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/kept_vertices.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto {
namespace {

// A worker that counts requests (it wakes the window once per request) and draws nothing.
void bench_counting_worker(shell::UiState& ui, const std::shared_ptr<std::atomic<int>>& requests) {
    shell::RenderWorkerConfig config;
    config.wake = [requests] { requests->fetch_add(1); };
    config.render = [](std::optional<RetainedViewport>&, const shell::RenderRequest&, const RenderOptions&) {
        return ViewportResult{};
    };
    ui.main_window.canvas.render_worker = shell::render_worker_handle(std::move(config));
}

// One frame of the main window, as the window loop draws it.
void bench_frame(UiContext& ctx, shell::UiState& ui, double& t) {
    ui_frame_begin(ctx, 0, t, false);
    ImGui::NewFrame();
    shell::update_frame(ui, ctx);
    ImGui::Render();
    ui.fonts_pending.reset();  // the window loop's job; the headless atlas stays as it is
    t += 1.0 / 60;
}

// A page of mixed layers, every hundredth with a column grid and a square grid: the first ten in view,
// the others far off to the right, as on a page whose frames spread beyond the window.
Document layers_with_grids(NodeId count) {
    Document d = bench::mixed_document(count);
    LayoutGrid columns;
    columns.kind = GridKind::columns;
    columns.count = 4;
    int shown = 0;
    for (NodeId id = 100; id < 2 + count; id += 100)
        if (NodeRef* slot = doc_nodes_get_mut(d.nodes, id)) {
            Node& n = doc_node_make_mut(*slot);
            n.set_grids({columns, LayoutGrid{}});
            if (++shown > 10) n.transform = Affine::translate(1e6 + static_cast<double>(id), 0);
        }
    return d;
}

// Arguments: whether kept vertices go to the renderer as in the window (1) or are copied into the draw
// list (0); the page's layers in thousands.
void BM_IdleFrameLayers(benchmark::State& state) {
    test::HeadlessToolkit tk(1600, 1000);
    UiContext ctx(tk.context());
    // As in the window, whose renderer draws kept vertices from their GPU copy (no renderer runs here).
    ui_kept_vertices_on_gpu(state.range(0) != 0);
    shell::UiState ui = shell::new_ui_state(layers_with_grids(static_cast<NodeId>(state.range(1)) * 1000), nullptr);
    auto requests = std::make_shared<std::atomic<int>>(0);
    bench_counting_worker(ui, requests);
    double t = 0;
    auto frame = [&] { bench_frame(ctx, ui, t); };
    // Settle: fonts, the first image asked for and answered, the view fitted, then moved to the corner
    // of the page where the layers are (the far grids would centre the fitted view between them).
    for (int i = 0; i < 20; ++i) {
        if (DocTab* tab = shell::main_window_frame(ui).tab(); tab && i == 10) {
            tab->viewport.cx = 750;
            tab->viewport.cy = 300;
            tab->viewport.zoom = 1;
        }
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int before = requests->load();
    state.counters["settle_requests"] = before;  // the first image was asked for
    for (auto _ : state) frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int sent = requests->load() - before;
    state.counters["render_requests"] = sent;
    if (sent != 0) state.SkipWithError("an idle frame sent a render request");
    // The grids the frames showed: the layers indexed and the shapes kept for the ten in view.
    const auto* cache = ctx.store().find<shell::CanvasOutlineCache>(ui_id("canvas_outline_cache", 0));
    state.counters["grid_layers"] = cache ? static_cast<double>(cache->grids.with_grids.size()) : -1;
    state.counters["grid_shapes"] =
        cache && cache->grids.drawn ? static_cast<double>(cache->grids.drawn->shapes.shapes().size()) : -1;
}
BENCHMARK(BM_IdleFrameLayers)->Args({1, 100})->Args({0, 100})->Args({1, 300})->Args({0, 300})->Unit(benchmark::kMillisecond);

// Argument: how many frames, each created inside the one before in one batch, as a script sends it
// through the control channel. Timed: the window's first frames after the batch (the batch itself is
// the engine's, measured in batch_bench.cpp). `ns_per_level` (a window frame's time over the depth) stays
// the same as the depth grows when the interface works in proportion to what changed, and grows with the
// depth when it walks the whole chain for each of its levels.
void BM_FramesAfterANestedBatch(benchmark::State& state) {
    test::HeadlessToolkit tk(1600, 1000);
    UiContext ctx(tk.context());
    const auto depth = static_cast<int>(state.range(0));
    constexpr int kFrames = 3;
    double timed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ui = std::make_unique<shell::UiState>(shell::new_ui_state(new_empty_document("Bench"), nullptr));
        bench_counting_worker(*ui, std::make_shared<std::atomic<int>>(0));
        double t = 0;
        for (int i = 0; i < 5; ++i) bench_frame(ctx, *ui, t);
        const CmdResult first =
            shell::shell_execute(*ui, 0, "frame.create", Json{{"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}});
        if (!first) {
            state.SkipWithError("frame.create failed");
            break;
        }
        const NodeId top = first->at("id").get<NodeId>();
        Json steps = Json::array();
        for (int i = 1; i < depth; ++i)
            steps.push_back(Json{{"command", "frame.create"},
                                 {"params", {{"parent", top + static_cast<NodeId>(i - 1)}, {"width", 100}, {"height", 100}}}});
        if (!shell::shell_execute(*ui, 0, "command.batch", Json{{"commands", std::move(steps)}})) {
            state.SkipWithError("command.batch failed");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        shell::shell_apply_effects(shell::main_window_frame(*ui));
        for (int i = 0; i < kFrames; ++i) bench_frame(ctx, *ui, t);
        timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        ui.reset();
        state.ResumeTiming();
    }
    // A plain number (a rate counter prints it in seconds).
    state.counters["ns_per_level"] =
        timed * 1e9 / (static_cast<double>(depth) * kFrames * static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}
BENCHMARK(BM_FramesAfterANestedBatch)->Arg(1'000)->Arg(10'000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
