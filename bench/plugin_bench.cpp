// Plugin checks: decoding and validating a generated 16 MiB module (goal: at most 4 times what the
// system's `wasm-validate` takes on the same file in the same run, and a heap peak of at most 4 times
// the module), instantiating a 1 MiB one, and the check of a 256 KB manifest of 64 commands × 32 parameters (goal: at most twice
// one JSON read of the same text).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "timing.hpp"
#include "heap_count.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/plugin/manifest.hpp"
#include "zelto/plugin/sandbox.hpp"
#include "zelto/plugin/wasm/decode.hpp"

namespace zelto {
namespace {

using zelto::bench::median;
using zelto::bench::seconds;

using Bytes = std::vector<std::uint8_t>;

void uleb(Bytes& out, std::uint64_t v) {
    do {
        std::uint8_t b = v & 0x7F;
        v >>= 7;
        if (v != 0) b |= 0x80;
        out.push_back(b);
    } while (v != 0);
}

void section(Bytes& out, std::uint8_t id, const Bytes& content) {
    out.push_back(id);
    uleb(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
}

// Functions of () -> () with eight i32 locals and eight nested blocks around additions, until the
// module reaches `size` bytes. A plugin's module also has a memory of two pages, exports it, and exports a
// `zelto_run` (i32) -> (i32), so that it passes the plugin module check.
Bytes generated_module(std::size_t size, bool plugin = false) {
    Bytes body;
    body.insert(body.end(), {0x01, 0x08, 0x7F});  // 8 locals of i32
    for (int i = 0; i < 8; ++i) body.insert(body.end(), {0x02, 0x40});
    for (int i = 0; i < 150; ++i) body.insert(body.end(), {0x20, 0x00, 0x41, 0x01, 0x6A, 0x21, std::uint8_t(1 + i % 7)});
    for (int i = 0; i < 8; ++i) body.push_back(0x0B);
    body.push_back(0x0B);
    Bytes entry;
    uleb(entry, body.size());
    entry.insert(entry.end(), body.begin(), body.end());
    const std::size_t count = size / entry.size() + 1;

    const Bytes run_body = {0x04, 0x00, 0x20, 0x00, 0x0B};  // zelto_run: local.get 0

    Bytes out = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
    section(out, 1, {0x02, 0x60, 0x00, 0x00, 0x60, 0x01, 0x7F, 0x01, 0x7F});
    Bytes functions;
    uleb(functions, count + (plugin ? 1 : 0));
    functions.insert(functions.end(), count, 0x00);
    if (plugin) functions.push_back(0x01);
    section(out, 3, functions);
    if (plugin) {
        section(out, 5, {0x01, 0x00, 0x02});
        Bytes exports = {0x02};
        auto entry_of = [&](std::string_view name, std::uint8_t kind, std::size_t index) {
            uleb(exports, name.size());
            for (char c : name) exports.push_back(static_cast<std::uint8_t>(c));
            exports.push_back(kind);
            uleb(exports, index);
        };
        entry_of("memory", 0x02, 0);
        entry_of("zelto_run", 0x00, count);
        section(out, 7, exports);
    }
    Bytes code;
    uleb(code, count + (plugin ? 1 : 0));
    for (std::size_t i = 0; i < count; ++i) code.insert(code.end(), entry.begin(), entry.end());
    if (plugin) code.insert(code.end(), run_body.begin(), run_body.end());
    section(out, 10, code);
    return out;
}

bool have_wasm_validate() { return std::system("command -v wasm-validate >/dev/null 2>&1") == 0; }

void BM_WasmValidate16MB(benchmark::State& state) {
    const Bytes module = generated_module(16u << 20);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zelto_bench_module_" + std::to_string(::getpid()) + ".wasm");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    const bool reference = have_wasm_validate();
    const std::string command = "wasm-validate '" + file.string() + "'";
    std::vector<double> ours, theirs;
    long long peak = 0;
    for (auto _ : state) {
        const long long base = bench::restart_heap_peak();
        ours.push_back(seconds([&] {
            auto decoded = wasm_decode(std::span<const std::uint8_t>(module));
            if (!decoded) state.SkipWithError(decoded.error().c_str());
            benchmark::DoNotOptimize(decoded);
        }));
        peak = std::max(peak, bench::g_peak_bytes.load() - base);
        if (reference)
            theirs.push_back(seconds([&] {
                if (std::system(command.c_str()) != 0) state.SkipWithError("wasm-validate refused the module");
            }));
    }
    std::filesystem::remove(file);
    state.counters["module_MB"] = double(module.size()) / 1e6;
    state.counters["peak_per_module"] = double(peak) / double(module.size());
    if (reference) state.counters["vs_wasm_validate"] = median(ours) / std::max(median(theirs), 1e-9);
    else state.SetLabel("wasm-validate is not installed: no reference figure");
}
BENCHMARK(BM_WasmValidate16MB)->Iterations(3)->Unit(benchmark::kMillisecond);

// Instantiating a 1 MiB plugin module as a run does: the module check (decoding and validating), the store,
// the host functions (goal: at most 5 ms).
void BM_WasmInstantiate1MB(benchmark::State& state) {
    const Bytes module = generated_module(1u << 20, true);
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(seconds([&] {
            auto instance = plugin_sandbox_instantiate(module, PluginLimits{});
            if (!instance) return state.SkipWithError(instance.error().display().c_str());
            benchmark::DoNotOptimize(instance);
        }));
    }
    state.counters["median_ms"] = median(times) * 1e3;
}
BENCHMARK(BM_WasmInstantiate1MB)->Iterations(20)->Unit(benchmark::kMillisecond);

std::string big_manifest() {
    std::string s = R"({"id": "big", "name": "Big", "version": "1.0.0", "main": "big.wasm", "api": 3, "commands": [)";
    for (int c = 0; c < 64; ++c) {
        s += (c ? "," : "") + std::string(R"({"id": "command)") + std::to_string(c) + R"(", "label": "Command )" +
             std::to_string(c) + R"(", "params": [)";
        for (int p = 0; p < 32; ++p) {
            s += (p ? "," : "") + std::string(R"({"name": "p)") + std::to_string(p) + R"(", "label": "Parameter )" +
                 std::to_string(p) + R"( of this command, described", "type": "number", "default": )" +
                 std::to_string(p) + R"(, "min": 0, "max": 1000})";
        }
        s += "]}";
    }
    s += "]}";
    return s;
}

void BM_ManifestCheck(benchmark::State& state) {
    const std::string text = big_manifest();
    std::vector<double> ours, read;
    for (auto _ : state) {
        ours.push_back(seconds([&] {
            auto m = plugin_manifest_parse(text);
            if (!m) state.SkipWithError(m.error().c_str());
            benchmark::DoNotOptimize(m);
        }));
        read.push_back(seconds([&] { benchmark::DoNotOptimize(codec_parse_json(text)); }));
    }
    state.counters["manifest_KB"] = double(text.size()) / 1024;
    state.counters["vs_json_read"] = median(ours) / std::max(median(read), 1e-12);
}
BENCHMARK(BM_ManifestCheck)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
