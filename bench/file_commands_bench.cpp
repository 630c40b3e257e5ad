// Saving and opening a document of 100k mixed layers through the command executor, as the program
// does: `file.save` (thumbnail, archive, atomic write; goal 1.2 s or less) and `file.open` of the
// saved file (goal 1.2 s or less).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "zelto/engine/new_document.hpp"

#include "data_scale.hpp"
#include "mixed_layers.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/engine_ops.hpp"

namespace {

using namespace zelto;

constexpr int kFileLayers = 100000 / bench::kDataDivisor;

Document document() { return bench::mixed_document(static_cast<NodeId>(kFileLayers)); }

std::string bench_path() {
    return (std::filesystem::temp_directory_path() / ("zelto_file_commands_bench_" + std::to_string(::getpid()) + ".zelto"))
        .string();
}

void BM_FileSave(benchmark::State& state) {
    EnginePtr e = engine_make_with_document(document());
    const std::string path = bench_path();
    const Json args{{"path", path}};
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        auto r = engine_execute(*e, "file.save", args);
        if (!r) return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        bytes = (*r)["bytes"].get<std::uint64_t>();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    std::remove(path.c_str());
}
BENCHMARK(BM_FileSave)->Unit(benchmark::kMillisecond);

void BM_FileOpen(benchmark::State& state) {
    const std::string path = bench_path();
    {
        EnginePtr writer = engine_make_with_document(document());
        if (auto r = engine_execute(*writer, "file.save", Json{{"path", path}}); !r)
            return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
    }
    EnginePtr e = engine_make();
    const Json args{{"path", path}};
    for (auto _ : state) {
        auto r = engine_execute(*e, "file.open", args);
        if (!r) return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        state.PauseTiming();
        engine_drop_tabs(*e);  // the next open reads the file again
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_FileOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
