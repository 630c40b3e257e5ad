#pragma once
// Whole canvas frames without a window: the canvas widget, its image, every overlay and the toolkit's
// draw lists and the renderer's part on the CPU, kept vertices going to the GPU as in the window; the
// pointer resting over the canvas, a real render worker behind it. The view is set, and frames run
// until one asks for no new image, before timing.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "fixtures/fake_gpu.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/canvas/canvas.hpp"
#include "zelto/ui/canvas/hooks.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/canvas.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::bench {

struct CanvasFrames {
    test::HeadlessToolkit tk{1400, 900};
    test::OnFakeGpu gpu;
    UiContext ctx{tk.context()};
    shell::UiState ui;
    std::shared_ptr<std::atomic<int>> answers = std::make_shared<std::atomic<int>>(0);
    shell::CanvasHooks hooks = shell::canvas_hooks_default();
    std::optional<shell::RenderWorkerHandle> worker;
    double time = 0;
    ImVec2 pointer{700.5f, 455.5f};  // where the pointer rests

    CanvasFrames(Document doc, shell::RightTab right_tab, double cx, double cy, double zoom)
        : ui(shell::new_ui_state(std::move(doc), nullptr)) {
        ui.main_window.panels.right_tab = right_tab;
        shell::RenderWorkerConfig config;
        config.wake = [a = answers] { a->fetch_add(1); };
        worker = shell::render_worker_handle(std::move(config));
        hooks.texture_upload = [](std::optional<UiTexture>&, const UiColorImage&,
                                  UiTextureFilter) -> std::expected<void, std::string> { return {}; };
        hooks.texture_limit = nullptr;
        settle();  // the first frame fits the view to the canvas
        Viewport& v = shell::window_tab(ui, 0)->viewport;
        v.cx = cx;
        v.cy = cy;
        v.zoom = zoom;
        settle();
    }
    // Frames until one asks the worker for no new image, each image asked for drawn and taken before
    // the next frame: with one request waiting at a time, every answer is to the newest.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            const std::optional<shell::RenderKey> before = ui.main_window.canvas.last_key;
            const int asked = answers->load();
            frame();
            if (ui.main_window.canvas.last_key == before) return;
            if (!answered_since(asked, until))
                throw std::runtime_error("canvas bench setup: the render worker gave no image within 120 s");
        }
    }
    void frame() {
        time += 1.0 / 60;
        ImGui::GetIO().MousePos = pointer;
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        shell::canvas_show(main_window_frame(ui), ctx, *worker, hooks);
        gpu->render(tk.end());
    }
    // Whether the worker answered once more than `asked` times before `until`.
    bool answered_since(int asked, std::chrono::steady_clock::time_point until) const {
        while (answers->load() == asked)
            if (std::chrono::steady_clock::now() > until) return false;
            else std::this_thread::yield();
        return true;
    }
    // One frame, then the worker's answer to what it asked for (false: none within 10 s).
    bool frame_and_image() {
        const int asked = answers->load();
        frame();
        return answered_since(asked, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    }
    void report(benchmark::State& state) {
        state.counters["image"] = ui.main_window.canvas.placement ? 1 : 0;
        state.counters["vertices"] = static_cast<double>(gpu->list_vertices);
        double kept = 0;
        for (const test::FakeGpu::Drawn& d : gpu->drawn) kept += static_cast<double>(d.vertices);
        state.counters["kept"] = kept;
        state.counters["uploads"] = static_cast<double>(gpu->uploads);
    }
    // An unchanged view: the image drawn before timing is the one shown.
    void run_still(benchmark::State& state) {
        for (auto _ : state) frame();
        report(state);
    }
    // A view panned by a point each frame: the frame and the worker's image of its view, awaited.
    void run_panned(benchmark::State& state) {
        Viewport& v = shell::window_tab(ui, 0)->viewport;
        double step = 1 / v.zoom;
        std::optional<NodeId> hovered = shell::window_tab(ui, 0)->hovered;
        double hover_changes = 0;
        for (auto _ : state) {
            step = -step;
            v.cx += step;
            if (!frame_and_image()) {
                state.SkipWithError("the worker did not answer");
                break;
            }
            hover_changes += shell::window_tab(ui, 0)->hovered != hovered ? 1 : 0;
            hovered = shell::window_tab(ui, 0)->hovered;
        }
        report(state);
        state.counters["hover_changes"] = benchmark::Counter(hover_changes, benchmark::Counter::kAvgIterations);
    }
};

}  // namespace zelto::bench
