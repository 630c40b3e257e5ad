// An idle main-window frame over a document of 100,000 mixed layers, without a window (goal: at most
// 1 ms a frame, and no render request sent while nothing changes).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "fixtures/imgui_fixture.hpp"
#include "mixed_layers.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/kept_vertices.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto {
namespace {

void BM_IdleFrame100kLayers(benchmark::State& state) {
    test::HeadlessToolkit tk(1600, 1000);
    UiContext ctx(tk.context());
    // As in the window, whose renderer draws kept vertices from their GPU copy (no renderer runs here).
    ui_kept_vertices_on_gpu(state.range(0) != 0);
    shell::UiState ui = shell::new_ui_state(bench::mixed_document(100'000), nullptr);
    // A worker that counts requests (it wakes the window once per request) and draws nothing.
    auto requests = std::make_shared<std::atomic<int>>(0);
    shell::RenderWorkerConfig config;
    config.wake = [requests] { requests->fetch_add(1); };
    config.render = [](std::optional<RetainedViewport>&, const shell::RenderRequest&, const RenderOptions&) {
        return ViewportResult{};
    };
    ui.main_window.canvas.render_worker = shell::render_worker_handle(std::move(config));
    double t = 0;
    auto frame = [&] {
        ui_frame_begin(ctx, 0, t, false);
        ImGui::NewFrame();
        shell::update_frame(ui, ctx);
        ImGui::Render();
        ui.fonts_pending.reset();  // the window loop's job; the headless atlas stays as it is
        t += 1.0 / 60;
    };
    // Settle: fonts, the first image asked for and answered, the view fitted.
    for (int i = 0; i < 10; ++i) {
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
}
// 1: kept vertices handed to the renderer, as in the window; 0: copied into the draw list.
BENCHMARK(BM_IdleFrame100kLayers)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
