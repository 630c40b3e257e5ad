// The layer record (its size, the heap a default rectangle costs, the copy a first edit makes,
// building a million layers) and the text content operations that run on every keystroke.
#include <benchmark/benchmark.h>

#include "heap_count.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"

namespace {

// A rectangle as a creation command makes it (with its default fill).
zelto::Node default_rectangle() { return zelto::doc_node_new(2, zelto::RectangleKind{}, "Rectangle", 100, 100); }

// The record's inline size; goal 320 bytes or less.
void BM_NodeSize(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sizeof(zelto::Node));
    state.counters["sizeof_Node"] = static_cast<double>(sizeof(zelto::Node));
}
BENCHMARK(BM_NodeSize)->Iterations(1);

// Heap bytes of one default rectangle as the document stores it (the shared record and what it
// points to); goal 600 bytes or less.
void BM_DefaultRectangleHeap(benchmark::State& state) {
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = zelto::bench::g_live_bytes.load();
        zelto::NodeRef r(default_rectangle());
        bytes = zelto::bench::g_live_bytes.load() - before;
        benchmark::DoNotOptimize(r);
    }
    state.counters["heap_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DefaultRectangleHeap);

// The first edit of a layer that an undo step still shares copies the record; goal 100 ns or less.
void BM_FirstEditCopy(benchmark::State& state) {
    const zelto::NodeRef held(default_rectangle());
    for (auto _ : state) {
        zelto::NodeRef slot = held;
        zelto::Node& n = zelto::doc_node_make_mut(slot);
        n.opacity = 0.5f;
        benchmark::DoNotOptimize(&n);
    }
}
BENCHMARK(BM_FirstEditCopy);

// A document of a million rectangles built layer by layer; goal one second or less.
void BM_BuildLayers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        zelto::Document doc = zelto::doc_new_document("Bench");
        const zelto::NodeId page = doc.pages.front();
        for (int i = 0; i < count; ++i)
            (void)zelto::doc_create_node(doc, page, zelto::RectangleKind{}, "Rectangle", i % 1000, i / 1000, 10, 10);
        state.counters["heap_MiB"] = static_cast<double>(zelto::bench::g_live_bytes.load()) / (1024.0 * 1024.0);
        state.PauseTiming();
        {
            zelto::Document dropped = std::move(doc);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildLayers)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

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
