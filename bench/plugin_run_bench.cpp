// A plugin run of 1,000 `node.create` calls through the host, against 1,000 direct runs of the same
// command, interleaved round by round (goal: at most twice as long). The plugin is assembled from text
// by `wat2wasm`; without it the benchmark says so and measures nothing.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin_versus.hpp"
#include "plugin_wat.hpp"
#include "timing.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

using zelto::bench::plugin_import_args;
using zelto::bench::plugin_module_missing;
using zelto::bench::plugin_versus_rounds;
using zelto::bench::wat_escaped;
using zelto::bench::wat_module;
using zelto::bench::seconds;

constexpr int kCalls = 1000;
constexpr std::string_view kParams = R"({"type":"rectangle","x":10,"y":20,"width":30,"height":40})";

// The module's bytes, or none when the assembler is missing.
std::vector<std::uint8_t> calling_module() {
    const std::string wat = fmt::format(R"((module
  (import "zelto" "call" (func $call (param i32 i32 i32 i32) (result i32)))
  (memory (export "memory") 1)
  (data (i32.const 0) "node.create")
  (data (i32.const 64) "{}")
  (func (export "zelto_run") (param i32) (result i32) (local i32)
    (local.set 1 (i32.const {}))
    (loop $l
      (drop (call $call (i32.const 0) (i32.const 11) (i32.const 64) (i32.const {})))
      (local.set 1 (i32.sub (local.get 1) (i32.const 1)))
      (br_if $l (local.get 1)))
    (i32.const 0)))
)",
                                        wat_escaped(kParams), kCalls, kParams.size());
    return wat_module("plugin_run", wat);
}

void BM_PluginRun1000Calls(benchmark::State& state) {
    const auto module = calling_module();
    if (plugin_module_missing(state, module)) return;
    const Json import = plugin_import_args(R"({"id": "bench", "name": "Bench", "version": "1", "main": "b.wasm",
        "permissions": {"access": "write"}, "commands": [{"id": "make", "label": "Make"}]})", module);
    const Json run = json_parse(R"({"id": "bench"})");
    const Json params = json_parse(kParams);
    plugin_versus_rounds(
        state, "plugin",
        [&] {
            auto a = engine_make_with_document(new_empty_document("Bench"));
            if (!engine_execute(*a, "plugin.import", import)) state.SkipWithError("plugin.import failed");
            return seconds([&] {
                auto r = engine_execute(*a, "plugin.run", run);
                if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
            });
        },
        [&](Engine& b) {
            for (int i = 0; i < kCalls; ++i)
                if (!engine_execute(b, "node.create", params)) return state.SkipWithError("node.create failed");
        });
}
BENCHMARK(BM_PluginRun1000Calls)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
