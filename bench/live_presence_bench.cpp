// What a peer's pointer costs the program that shows it. Two real programs in offscreen windows: one
// hosts its file on this machine, the other joins it and moves its pointer over its canvas ten times
// a second (synthetic input through its control channel), as a scripted peer. Over the same second
// each program's processor time is read from the system (to the nanosecond where it keeps it), in
// cores: `watcher_cores` for the host that draws the moving arrow, `mover_cores` for the program whose
// own pointer moves. Goal: the watcher's
// cost at most the mover's (`watcher_over_mover` ≤ 1); `watcher_fps` and `mover_fps`: the frames each drew
// a second; `watcher_raster_cores` and `mover_raster_cores`: the part of each program's cost spent in the
// software GL's rasterizer threads (none on a GPU). Arg 1: the same with the watcher reducing motion.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "running_program.hpp"
#include "zelto/base/json.hpp"
#include "zelto/testkit/loopback.hpp"

namespace {

using zelto::Json;
using zelto::bench::RunningProgram;
using Clock = std::chrono::steady_clock;

// User and system time so far, in seconds, from a /proc stat file: a process's counts every thread.
std::optional<double> stat_cpu_seconds(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The command name may hold spaces: the fields count from its closing parenthesis.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A thread's time on the processor to the nanosecond, where the system keeps it (the stat file counts in
// ticks of 10 ms: over the benchmark's seconds the mover's cost is a few ticks, and the ratio would move
// by a tenth with one more or less).
std::optional<double> thread_cpu_seconds(const std::filesystem::path& task) {
    std::ifstream in(task / "schedstat");
    double ns = 0;
    if (in >> ns && ns > 0) return ns / 1e9;
    return stat_cpu_seconds(task / "stat");
}

// The process's time, its ended threads' included, from its processor clock; the stat file's where that clock
// can't be read.
std::optional<double> process_cpu_seconds(int pid) {
    clockid_t clock{};
    timespec t{};
    if (::clock_getcpuclockid(pid, &clock) == 0 && ::clock_gettime(clock, &t) == 0)
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    return stat_cpu_seconds("/proc/" + std::to_string(pid) + "/stat");
}

// The time of the process's threads that Mesa's software GL rasterizes in (named "llvmpipe-N"; the
// program keeps them while it runs), in seconds.
double raster_cpu_seconds(int pid) {
    double sum = 0;
    std::error_code ec;
    for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream comm(t.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || !name.starts_with("llvmpipe")) continue;
        sum += thread_cpu_seconds(t.path()).value_or(0);
    }
    return sum;
}

// Asks until `ok` holds for the answer, a few seconds at most.
bool wait_for(RunningProgram& p, const std::string& command, bool (*ok)(const Json&)) {
    for (int i = 0; i < 200; ++i) {
        if (ok(p.execute(command))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

void BM_PeerPointerAt10Hz(benchmark::State& state) {
    RunningProgram watcher(zelto::testkit::free_loopback_port());
    RunningProgram mover(zelto::testkit::free_loopback_port());
    (void)watcher.execute("file.new");
    // Arg 1: the watcher reduces motion, so the arrow jumps to each new point instead of gliding there.
    if (state.range(0) == 1) (void)watcher.execute("pref.reduceMotion", Json{{"on", true}});
    const Json hosted = watcher.execute("collab.host", Json{{"bind", "local"}, {"port", 0}});
    if (!hosted.is_object() || !hosted.contains("link"))
        return state.SkipWithError(("the watcher could not host: " + hosted.dump()).c_str());
    (void)mover.execute("collab.join", Json{{"link", hosted["link"]}});
    if (!wait_for(mover, "collab.peers", [](const Json& j) { return j.value("status", "") == "live"; }))
        return state.SkipWithError("the mover did not join");
    const Json canvas = mover.call("ui.inspect")["canvas"]["rect"];
    if (!canvas.is_array() || canvas.size() != 4) return state.SkipWithError("no canvas");
    const double x0 = canvas[0].get<double>() + 40, y = (canvas[1].get<double>() + canvas[3].get<double>()) / 2;
    const double span = canvas[2].get<double>() - canvas[0].get<double>() - 80;
    const int watcher_pid = watcher.program->pid(), mover_pid = mover.program->pid();
    int step = 0;
    const auto move_once = [&] {
        const double x = x0 + std::fmod(37.0 * step++, span);
        (void)mover.call("ui.input", Json{{"events", Json::array({Json{{"move", Json::array({x, y})}}})}});
    };
    // The first moves bring the arrow to the watcher; its start-up frames have settled by then.
    for (int i = 0; i < 10; ++i) {
        move_once();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The frames each program drew so far (the look itself is answered in a frame, outside the times read).
    const auto frames_of = [](RunningProgram& p) {
        const Json s = p.call("ui.inspect");
        return s.is_object() && s["framesDrawn"].is_number() ? s["framesDrawn"].get<double>() : 0.0;
    };
    double watcher_total = 0, mover_total = 0, wall_total = 0, watcher_frames = 0, mover_frames = 0;
    double watcher_raster = 0, mover_raster = 0;
    for (auto _ : state) {
        const double wf0 = frames_of(watcher), mf0 = frames_of(mover);
        const auto w0 = process_cpu_seconds(watcher_pid), m0 = process_cpu_seconds(mover_pid);
        const double wr0 = raster_cpu_seconds(watcher_pid), mr0 = raster_cpu_seconds(mover_pid);
        const auto t0 = Clock::now();
        for (int i = 0; i < 10; ++i) {
            move_once();
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(100 * (i + 1)));
        }
        const auto w1 = process_cpu_seconds(watcher_pid), m1 = process_cpu_seconds(mover_pid);
        watcher_raster += raster_cpu_seconds(watcher_pid) - wr0;
        mover_raster += raster_cpu_seconds(mover_pid) - mr0;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!w0 || !w1 || !m0 || !m1) return state.SkipWithError("no processor times");
        watcher_frames += frames_of(watcher) - wf0 - 1;
        mover_frames += frames_of(mover) - mf0 - 1;
        watcher_total += *w1 - *w0;
        mover_total += *m1 - *m0;
        wall_total += wall;
        state.SetIterationTime(wall);
    }
    if (wall_total <= 0) return;
    state.counters["watcher_cores"] = watcher_total / wall_total;
    state.counters["mover_cores"] = mover_total / wall_total;
    state.counters["watcher_fps"] = watcher_frames / wall_total;
    state.counters["mover_fps"] = mover_frames / wall_total;
    state.counters["watcher_raster_cores"] = watcher_raster / wall_total;
    state.counters["mover_raster_cores"] = mover_raster / wall_total;
    state.counters["watcher_over_mover"] = mover_total > 0 ? watcher_total / mover_total : 0;
    const Json seen = watcher.execute("collab.peers");
    if (!seen.is_object() || seen.value("peers", Json::array()).empty()) state.SkipWithError("the watcher saw nobody");
}
BENCHMARK(BM_PeerPointerAt10Hz)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
