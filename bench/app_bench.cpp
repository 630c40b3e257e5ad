// Start-up to the first frame, and the round trip of a control request that changes nothing, measured
// against the real program in an offscreen window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "zelto/testkit/loopback.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace testkit = zelto::testkit;

// One running program with its own empty config folder and a control connection.
struct Running {
    fs::path dir;
    std::optional<testkit::ChildProcess> program;
    std::optional<testkit::LineConnection> conn;

    explicit Running(std::uint16_t port) {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("zelto-bench-" + std::to_string(rd()));
        fs::create_directories(dir);
        program.emplace(ZELTO_APP_PATH, std::vector<std::string>{"--control", std::to_string(port)},
                        std::vector<std::string>{"SDL_VIDEODRIVER=offscreen", "APPDATA=" + (dir / "appdata").string(),
                                                 "HOME=" + dir.string(), "XDG_DATA_HOME=" + (dir / "data").string(),
                                                 "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                                 "ASAN_OPTIONS=detect_leaks=0"});
        conn.emplace(port, 20000, std::chrono::microseconds(500));
    }
    std::string ask(const std::string& line) { return conn->ask(line).value_or(""); }
    ~Running() {
        if (conn->connected()) ask(R"({"method":"app.quit","params":{"force":true}})");
        conn.reset();
        program->wait(std::chrono::seconds(5));
        program.reset();  // killed if it did not quit in time
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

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
