// A control line of 32 MiB of small numbers with a wrong token, framed from 8 KiB reads and read as
// the control server reads it: the most heap held at once, against the line's size (goal: at most 4
// times), and the time it takes.
#include <benchmark/benchmark.h>

#include <string>

#include "heap_count.hpp"
#include "zelto/engine/control_line.hpp"

namespace zelto {
namespace {

std::string huge_refused_line() {
    std::string line = R"({"id":1,"method":"engine.execute","token":"wrong","params":[)";
    line.reserve(kControlMaxLine);
    while (line.size() + 2 < kControlMaxLine - 3) line += "1,";
    line += "1]}";
    return line;
}

void BM_RefusedLineOf32MiB(benchmark::State& state) {
    const std::string line = huge_refused_line();
    const std::optional<std::string> token = "right";
    double ratio = 0;
    for (auto _ : state) {
        const long long before = bench::restart_heap_peak();
        {
            ControlFramer framer;
            for (std::size_t at = 0; at < line.size(); at += 8192)
                framer.feed(std::string_view(line).substr(at, 8192));
            framer.feed("\n");
            std::string_view got;
            if (framer.next(got) != ControlFramer::Next::line) state.SkipWithError("the line was not framed");
            ControlDecoded d = control_decode_line(got, token);
            if (d.what != ControlLine::reply) state.SkipWithError("the line was not refused");
            benchmark::DoNotOptimize(d);
        }
        ratio = static_cast<double>(bench::g_peak_bytes.load() - before) / static_cast<double>(line.size());
    }
    state.counters["peak_per_line_byte"] = ratio;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
    if (ratio > 4.0) state.SkipWithError("peak heap above 4 times the line");
}
BENCHMARK(BM_RefusedLineOf32MiB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
