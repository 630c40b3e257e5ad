// Heap bytes per character of a long text: what its laid-out form keeps (glyphs, lines, the
// layout cache's copy of the text) and the high mark while laying it out.
#include <benchmark/benchmark.h>

#include <string>

#include "heap_count.hpp"
#include "text_setup.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/layout_cache.hpp"
#include "zelto/text/text_layout.hpp"

namespace {

using namespace zelto;

TextData long_text(std::size_t chars) {
    static const char* kWords[] = {"Zelto", "draws", "vectors,", "123.45", "layout;", "end."};
    std::string text;
    for (std::size_t i = 0; text.size() < chars; ++i) {
        text += kWords[i % std::size(kWords)];
        text += i % 40 == 39 ? "\n" : " ";
    }
    return bench::bench_text(std::move(text));
}

// Counters: `kept_per_char` is what one cached layout holds per character, `peak_per_char` the
// most held at once while it was made. The goal is under 100 bytes a character kept.
void BM_TextLayoutHeapPerChar(benchmark::State& state) {
    const auto chars = static_cast<std::size_t>(state.range(0));
    TextData t = long_text(chars);
    // Faces load on first use; that one-off cost is not the text's.
    benchmark::DoNotOptimize(text_shape_paragraphs(long_text(1000), 400, std::nullopt));
    double kept = 0, peak = 0;
    for (auto _ : state) {
        text_layout_cache_reset();
        const long long before = bench::restart_heap_peak();
        {
            SharedLayout layout = text_layout(t, 400, std::nullopt);
            benchmark::DoNotOptimize(layout);
            kept = static_cast<double>(bench::g_live_bytes.load() - before);
            peak = static_cast<double>(bench::g_peak_bytes.load() - before);
        }
    }
    text_layout_cache_reset();
    state.counters["kept_per_char"] = kept / static_cast<double>(t.characters.size());
    state.counters["peak_per_char"] = peak / static_cast<double>(t.characters.size());
}
BENCHMARK(BM_TextLayoutHeapPerChar)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
