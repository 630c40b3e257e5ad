// The canvas's render worker: a burst of 1,000 requests queued while a render runs gives one more render
// (goal: exactly one), what a send and a poll cost the interface thread, and one canvas-sized image
// drawn, converted and handed back through the worker.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/state/render_worker.hpp"

namespace zelto::shell {
namespace {

// Counts wake-ups and lets the benchmark wait for a number of them.
struct Wakes {
    std::mutex m;
    std::condition_variable cv;
    int n = 0;
    void notify() {
        std::lock_guard lock(m);
        ++n;
        cv.notify_all();
    }
    void wait(int count) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return n >= count; });
    }
};

struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void pass() {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return open; });
    }
    void release() {
        std::lock_guard lock(m);
        open = true;
        cv.notify_all();
    }
};

RenderRequest request_at(double x) {
    RenderRequest r;
    r.target = RenderTarget{x, 0, 1, 4, 4};
    return r;
}

void BM_ThousandQueuedRequestsGiveOneRender(benchmark::State& state) {
    double renders_after_burst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto wakes = std::make_shared<Wakes>();
        auto gate = std::make_shared<Gate>();
        auto renders = std::make_shared<std::atomic<int>>(0);
        RenderWorkerConfig config;
        config.wake = [wakes] { wakes->notify(); };
        config.render = [gate, renders](std::optional<RetainedViewport>&, const RenderRequest&, const RenderOptions&) {
            if (renders->fetch_add(1) == 0) gate->pass();
            return ViewportResult{};
        };
        RenderWorkerHandle worker = render_worker_handle(std::move(config));
        render_worker_send(worker, request_at(0));
        while (renders->load() == 0) std::this_thread::yield();  // the worker is inside its render
        state.ResumeTiming();
        for (int i = 1; i <= 1000; ++i) render_worker_send(worker, request_at(i));  // the interface's side
        state.PauseTiming();
        gate->release();
        wakes->wait(2);
        renders_after_burst = renders->load() - 1;
        state.ResumeTiming();
    }
    state.counters["renders_after_burst"] = renders_after_burst;
}
BENCHMARK(BM_ThousandQueuedRequestsGiveOneRender)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_SendAndPollOnTheInterfaceThread(benchmark::State& state) {
    RenderWorkerConfig config;
    config.render = [](std::optional<RetainedViewport>&, const RenderRequest&, const RenderOptions&) {
        return ViewportResult{};
    };
    RenderWorkerHandle worker = render_worker_handle(std::move(config));
    double x = 0;
    for (auto _ : state) {
        render_worker_send(worker, request_at(x += 1));
        benchmark::DoNotOptimize(render_worker_poll(worker));
    }
}
BENCHMARK(BM_SendAndPollOnTheInterfaceThread);

// A page of 2,000 filled rectangles drawn for a 1440 × 900 canvas on a 2× screen, through the worker.
void BM_CanvasImageThroughTheWorker(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    const NodeId page = d.pages.front();
    for (int i = 0; i < 2000; ++i) {
        auto id = doc_create_node(d, page, RectangleKind{}, "R", (i % 50) * 30.0, (i / 50) * 25.0, 24, 18);
        if (id) (*doc_node_mut(d, *id).value()).fills_mut() = {doc_solid_paint(Color{0.2f, 0.5f, 0.9f, 1})};
    }
    auto doc = std::make_shared<const Document>(std::move(d));
    auto wakes = std::make_shared<Wakes>();
    RenderWorkerConfig config;
    config.wake = [wakes] { wakes->notify(); };
    RenderWorkerHandle worker = render_worker_handle(std::move(config));
    int sent = 0;
    double ms = 0;
    for (auto _ : state) {
        RenderRequest r;
        r.document = doc;
        r.page = page;
        // A new zoom each time, so that every image is drawn in full.
        r.target = RenderTarget{-10, -10, 2 + 1e-6 * sent, 2880, 1800};
        render_worker_send(worker, r);
        wakes->wait(++sent);
        auto result = render_worker_poll(worker);
        if (result) ms = result->render_ms;
        benchmark::DoNotOptimize(result);
    }
    state.counters["render_ms"] = ms;
}
BENCHMARK(BM_CanvasImageThroughTheWorker)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace zelto::shell

BENCHMARK_MAIN();
