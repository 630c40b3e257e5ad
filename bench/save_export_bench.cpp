// `file.save` of 100,000 mixed layers (thumbnail, archive, atomic write) beside Python's json.dumps of
// the same document's JSON, measured in one run (python3 loads the JSON once and times only the
// dumps; goal: the save 0.5x of it or less).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data_scale.hpp"
#include "mixed_layers.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/format/document_root.hpp"

namespace {

using namespace zelto;

constexpr int kSaveLayers = 100000 / bench::kDataDivisor;

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / fmt::format("zelto_save_export_{}_{}", ::getpid(), name);
}

std::string read_all(std::FILE* f) {
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    return out;
}

void BM_FileSave100k(benchmark::State& state) {
    EnginePtr e = engine_make_with_document(bench::mixed_document(static_cast<NodeId>(kSaveLayers)));
    const std::string path = scratch("save.zelto").string();
    const Json args{{"path", path}};
    for (auto _ : state)
        if (auto r = engine_execute(*e, "file.save", args); !r) return state.SkipWithError(cmd_error_fmt(r.error()).c_str());
    std::remove(path.c_str());
}
BENCHMARK(BM_FileSave100k)->Unit(benchmark::kMillisecond);

// The same document's JSON, timed inside python3: only json.dumps of the loaded value counts.
void BM_PythonJsonDumps100k(benchmark::State& state) {
    const Document doc = bench::mixed_document(static_cast<NodeId>(kSaveLayers));
    std::string text;
    JsonSink sink(text);
    json_text_document_root(sink, doc);
    const auto json_path = scratch("doc.json");
    std::ofstream(json_path) << text;
    const std::string cmd = fmt::format(
        "python3 -c \"import json,sys,time\nv=json.load(open(sys.argv[1]))\nfor _ in range({}):\n"
        " t=time.perf_counter();json.dumps(v);print(time.perf_counter()-t)\" '{}'",
        bench::once_or(16), json_path.string());
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return state.SkipWithError("python3 did not start");
    std::istringstream times(read_all(p));
    ::pclose(p);
    std::filesystem::remove(json_path);
    std::vector<double> seconds;
    for (double s; times >> s;) seconds.push_back(s);
    if (seconds.empty()) return state.SkipWithError("python3 gave no timings");
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(seconds[i++ % seconds.size()]);
}
BENCHMARK(BM_PythonJsonDumps100k)->UseManualTime()->Iterations(bench::once_or(16))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
