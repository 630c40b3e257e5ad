// The heap a hostile exchange file costs before it is refused: a struct of 10,000 bools in an array
// of 50,000, deflated to a small file, at the decoder's real budgets. Goal: the whole read stays under
// 2 GB; `peak_MB` is the high mark of the read beside `chunk_MB`, the inflated message it must hold.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "zelto/format/fig/fig_container.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"

#include "heap_count.hpp"

namespace {

using namespace zelto;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMessageBytes = 110'000'000;  // past the scalar budget, short of the whole array

void append_chunk(Bytes& out, const Bytes& chunk) {
    const auto n = static_cast<std::uint32_t>(chunk.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    out.insert(out.end(), chunk.begin(), chunk.end());
}

const Bytes& hostile_canvas() {
    static const Bytes canvas = [] {
        std::string fields;
        for (int i = 0; i < 10'000; ++i) fields += fmt::format("{}bool b{}", i ? ", " : "", i);
        const auto schema = compile_schema_text("struct Wide " + fields + "\nmessage Message Wide[] w=1\n").value();
        Bytes message{0x01};
        kiwi_write_varuint(message, 50'000);
        message.resize(message.size() + kMessageBytes, 1);
        Bytes out{'f', 'i', 'g', '-', 'k', 'i', 'w', 'i', 101, 0, 0, 0};
        append_chunk(out, fig_deflate_raw(encode_kiwi_schema(schema)).value());
        append_chunk(out, fig_deflate_raw(message).value());
        return out;
    }();
    return canvas;
}

void BM_FigReadHostilePeak(benchmark::State& state) {
    const Bytes& canvas = hostile_canvas();
    long long peak = 0;
    for (auto _ : state) {
        const long long before = bench::restart_heap_peak();
        auto r = fig_read_file(canvas);
        if (r) state.SkipWithError("the hostile file was read");
        peak = std::max(peak, bench::g_peak_bytes.load() - before);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["chunk_MB"] = static_cast<double>(kMessageBytes) / 1e6;
    state.counters["file_KB"] = static_cast<double>(canvas.size()) / 1e3;
}
BENCHMARK(BM_FigReadHostilePeak)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
