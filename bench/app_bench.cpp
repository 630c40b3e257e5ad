// Start-up to the first frame, and the round trip of a control request that changes nothing, measured
// against the real program in an offscreen window.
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

}  // namespace

BENCHMARK_MAIN();
