// Text content operations that run on every keystroke.
#include <benchmark/benchmark.h>

#include "zelto/base/utf8.hpp"
#include "zelto/doc/text_data.hpp"

namespace {

std::string sample_text(std::size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += "Grüße, мир! 😀 line\n";
    return s;
}

void BM_CharCount(benchmark::State& state) {
    std::string s = sample_text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(zelto::utf8_count(s));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_CharCount)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_TypeCharacter(benchmark::State& state) {
    zelto::TextData t;
    t.characters = sample_text(static_cast<std::size_t>(state.range(0)));
    zelto::TextStyle bold;
    bold.font_style = "Bold";
    std::uint64_t n = zelto::doc_text_char_count(t);
    for (std::uint64_t i = 0; i + 10 < n; i += 20) t.runs.push_back({i, i + 10, bold});
    for (auto _ : state) {
        zelto::TextData copy = t;
        zelto::doc_text_replace_range(copy, n / 2, n / 2, "x");
        benchmark::DoNotOptimize(copy.characters.data());
    }
}
BENCHMARK(BM_TypeCharacter)->Arg(1024)->Arg(65536);

void BM_ApplyStyleToRange(benchmark::State& state) {
    zelto::TextData t;
    t.characters = sample_text(static_cast<std::size_t>(state.range(0)));
    zelto::TextStyle source;
    source.font_family = "Roboto";
    std::uint64_t n = zelto::doc_text_char_count(t);
    for (auto _ : state) {
        zelto::TextData copy = t;
        zelto::doc_text_apply_style_range(copy, 1, n / 2, source, "S:1");
        benchmark::DoNotOptimize(copy.runs.data());
    }
}
BENCHMARK(BM_ApplyStyleToRange)->Arg(1024)->Arg(16384);

}  // namespace
BENCHMARK_MAIN();
