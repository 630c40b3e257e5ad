// A file whose layers nest 10,000 levels deep, opened with `file.open` and brought into an open
// document with `file.import` (goal: the import within twice the open), and one nested 100,000 levels
// deep, which both refuse at once. And a chain of mains each holding an instance of the one before,
// imported: the layers the import makes grow with the square of the chain's length (each instance
// copies the chain below it), and its time should grow no faster (goal: 500 within 5 times 250). The
// same chain built by `instance.create` commands, each checking that the new instance holds no cycle:
// the check should cost what the instance adds, not the chain below it again.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"

namespace {

using namespace zelto;

// `doc` saved as `name`.zelto in the temporary folder: its path, or nothing when it could not be written.
std::string save_bench_file(const Document& doc, const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / (name + ".zelto")).string();
    auto bytes = file_save_native(doc, std::nullopt, {}, {});
    if (!bytes) return {};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    std::fwrite(bytes->data(), 1, bytes->size(), f);
    std::fclose(f);
    return path;
}

// The path of a saved chain of `depth` frames below the page, written once per depth.
std::string deep_file(std::size_t depth) {
    const std::string name = "zelto_deep_file_bench_" + std::to_string(::getpid()) + "_" + std::to_string(depth);
    const std::string path = (std::filesystem::temp_directory_path() / (name + ".zelto")).string();
    if (std::filesystem::exists(path)) return path;
    Document doc = new_empty_document("Deep");
    NodeId parent = doc.pages.front();
    for (std::size_t i = 0; i < depth; ++i) parent = *doc_create_node(doc, parent, FrameKind{}, "F", 0, 0, 10, 10);
    return save_bench_file(doc, name);
}

// `command` on the saved chain, into an empty engine (open) or one with a document (import): the
// chains the readers take must come in, deeper ones must be refused.
void run_on_chain(benchmark::State& state, const char* command) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const bool taken = depth <= kDocTreeDepthLimit;
    const std::string path = deep_file(depth);
    const Json args{{"path", path}};
    for (auto _ : state) {
        state.PauseTiming();
        const bool open = std::string_view(command) == "file.open";
        EnginePtr e = open ? engine_make() : engine_make_with_document(new_empty_document("Into"));
        state.ResumeTiming();
        auto r = engine_execute(*e, command, args);
        if (static_cast<bool>(r) != taken)
            state.SkipWithError(r ? "a chain past the limit came in" : cmd_error_fmt(r.error()).c_str());
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}

void BM_DeepFileOpen(benchmark::State& state) { run_on_chain(state, "file.open"); }
BENCHMARK(BM_DeepFileOpen)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_DeepFileImport(benchmark::State& state) { run_on_chain(state, "file.import"); }
BENCHMARK(BM_DeepFileImport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_InstanceChainImport(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    Document doc = new_empty_document("Chain");
    const NodeId page = doc.pages.front();
    NodeId before = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const NodeId main = *doc_create_node(doc, page, ComponentKind{}, "C", 0, static_cast<double>(i) * 12, 10, 10);
        if (before != 0 && !comp_instantiate(doc, before, main, 0, 0, std::nullopt)) state.SkipWithError("no instance");
        before = main;
    }
    const std::string path =
        save_bench_file(doc, "zelto_instance_chain_bench_" + std::to_string(::getpid()) + "_" + std::to_string(length));
    const Json args{{"path", path}};
    for (auto _ : state) {
        state.PauseTiming();
        EnginePtr e = engine_make_with_document(new_empty_document("Into"));
        state.ResumeTiming();
        if (auto r = engine_execute(*e, "file.import", args); !r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_InstanceChainImport)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InstanceChainByCommands(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Document doc = new_empty_document("Chain");
        const NodeId page = doc.pages.front();
        std::vector<NodeId> mains;
        for (std::size_t i = 0; i < length; ++i)
            mains.push_back(*doc_create_node(doc, page, ComponentKind{}, "C", 0, static_cast<double>(i) * 12, 10, 10));
        EnginePtr e = engine_make_with_document(std::move(doc));
        state.ResumeTiming();
        for (std::size_t i = 1; i < length; ++i)
            if (auto r = engine_execute(*e, "instance.create", Json{{"component", mains[i - 1]}, {"parent", mains[i]}}); !r) {
                state.SkipWithError(cmd_error_fmt(r.error()).c_str());
                break;
            }
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstanceChainByCommands)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
