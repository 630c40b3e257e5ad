// The WebAssembly interpreter against the tools' one (`wasm-interp`), spawned on the same module in the same
// run: a recursive fib(30) compiled from C by clang for wasm32, and a byte-by-byte copy of 16 MiB written in the
// text format. Goal: at most 4 times the tools' time. Skipped with a message when a tool is missing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_scale.hpp"
#include "timing.hpp"
#include "zelto/plugin/wasm/decode.hpp"
#include "zelto/plugin/wasm/execution.hpp"

namespace zelto {
namespace {

using zelto::bench::median;
using zelto::bench::seconds;

constexpr const char* kFibC = R"(
static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
__attribute__((export_name("run"))) int run(void) { return fib(30); }
)";

// dst[i] = src[i] for 16 MiB, one byte at a time.
constexpr const char* kCopyWat = R"((module
  (memory 512)
  (func (export "run") (result i32) (local $i i32)
    (loop $next
      (i32.store8 offset=16777216 (local.get $i) (i32.load8_u (local.get $i)))
      (br_if $next (i32.ne (local.tee $i (i32.add (local.get $i) (i32.const 1))) (i32.const 16777216))))
    (i32.load8_u offset=16777216 (i32.const 5)))))";

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("zelto_bench_" + std::to_string(::getpid()) + "_" + name);
}

bool have(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

// Builds the module with `command` (which reads `source` and writes `out`); empty when the tool failed.
std::vector<std::uint8_t> build(const std::string& text, const std::string& ext, const std::string& command_head) {
    const auto source = scratch("src." + ext);
    const auto out = scratch("module.wasm");
    std::ofstream(source) << text;
    const std::string command = command_head + " '" + source.string() + "' -o '" + out.string() + "' 2>/dev/null";
    std::vector<std::uint8_t> bytes;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(source);
    return bytes;
}

void compare(benchmark::State& state, const std::vector<std::uint8_t>& bytes, const char* missing) {
    if (bytes.empty()) {
        state.SkipWithError(missing);
        return;
    }
    const auto file = scratch("module.wasm");
    const bool reference = have("wasm-interp");
    const std::string command = "wasm-interp '" + file.string() + "' --run-all-exports >/dev/null";
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        ours.push_back(seconds([&] {
            auto m = wasm_decode(std::span<const std::uint8_t>(bytes));
            auto inst = wasm_instantiate(std::move(*m));
            WasmExecution ex(**inst, (*inst)->module().find_export("run")->index, {});
            std::uint64_t fuel = ~std::uint64_t{0};
            const WasmOutcome o = ex.run(fuel);
            if (!std::holds_alternative<WasmFinished>(o)) state.SkipWithError("the module did not finish");
            benchmark::DoNotOptimize(o);
        }));
        if (reference)
            theirs.push_back(seconds([&] {
                if (std::system(command.c_str()) != 0) state.SkipWithError("wasm-interp failed");
            }));
    }
    std::filesystem::remove(file);
    if (reference) state.counters["vs_wasm_interp"] = median(ours) / std::max(median(theirs), 1e-9);
    else state.SetLabel("wasm-interp is not installed: no reference figure");
}

void BM_WasmFib(benchmark::State& state) {
    const auto bytes = build(kFibC, "c", "clang --target=wasm32 -O2 -nostdlib -Wl,--no-entry");
    compare(state, bytes, "clang cannot build for wasm32 here");
}
BENCHMARK(BM_WasmFib)->Iterations(bench::once_or(5))->Unit(benchmark::kMillisecond);

void BM_WasmMemcpyLoop(benchmark::State& state) {
    const auto bytes = build(kCopyWat, "wat", "wat2wasm");
    compare(state, bytes, "wat2wasm is not installed");
}
BENCHMARK(BM_WasmMemcpyLoop)->Iterations(bench::once_or(5))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
