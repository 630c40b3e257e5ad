// Start-up to the first frame, and the round trip of a control request that changes nothing and of one
// that changes the document, measured against the real program in an offscreen window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "running_program.hpp"
#include "zelto/testkit/loopback.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace testkit = zelto::testkit;

using Running = zelto::bench::RunningProgram;

// From starting the process to the answer of the first request, which the first frame gives.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto t0 = Clock::now();
        Running app(testkit::free_loopback_port());
        std::string r = app.ask(R"({"id":1,"method":"app.title"})");
        auto t1 = Clock::now();
        if (r.empty()) state.SkipWithError("no answer");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ControlRoundTrip(benchmark::State& state) {
    Running app(testkit::free_loopback_port());
    if (app.ask(R"({"id":0,"method":"app.title"})").empty()) state.SkipWithError("no answer");
    // Let the start-up frames settle so the window is idle, as a tool would find it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (auto _ : state) {
        std::string r = app.ask(R"({"id":2,"method":"app.title"})");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ControlRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A request that changes the document (a layer's opacity, back and forth): answered after the frame
// that shows it.
void BM_ControlRoundTripEdit(benchmark::State& state) {
    Running app(testkit::free_loopback_port());
    const zelto::Json opened = app.execute("file.new");
    const zelto::Json made = app.execute("node.create", zelto::Json{{"type", "rect"}, {"x", 0}, {"y", 0}});
    if (!made.is_object() || !made.contains("id")) {
        state.SkipWithError(("no layer: " + opened.dump() + " " + made.dump()).c_str());
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string id = made["id"].dump();
    bool half = false;
    for (auto _ : state) {
        half = !half;
        std::string r = app.ask(R"({"id":3,"method":"engine.execute","params":{"command":"node.set","params":{"ids":[)" +
                                id + R"(],"props":{"opacity":)" + (half ? "0.5" : "1") + "}}}}");
        if (r.find(R"("ok":true)") == std::string::npos) state.SkipWithError("node.set");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ControlRoundTripEdit)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
