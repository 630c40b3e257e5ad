// A native file of about 170k mixed layers (a document text of about 100 MB at full scale): saved
// into memory (goal: 1.0 s or less) and opened (1.2 s or less, peak heap at most three times the
// text), each beside nlohmann::json dumping and parsing the same text; and the recent-file preview
// of the saved file (150 ms or less).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "zelto/codec/json_text.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/format/preview.hpp"

#include "data_scale.hpp"
#include "heap_count.hpp"
#include "mixed_layers.hpp"

namespace {

using namespace zelto;

constexpr int kLayers = 170000 / bench::kDataDivisor;

// Built on the first call and kept for the whole process, so saving, opening and the JSON
// comparisons all work from one document.
const Document& document() {
    static const Document doc = bench::mixed_document(static_cast<NodeId>(kLayers));
    return doc;
}

// A failed save is cached as an empty vector and not tried again; callers get no error from here.
const std::vector<std::uint8_t>& saved() {
    static const std::vector<std::uint8_t> bytes = [] {
        auto r = file_save_native(document(), std::nullopt, {}, {});
        return r ? *r : std::vector<std::uint8_t>{};
    }();
    return bytes;
}

// The document's text without the archive around it: input for the nlohmann benchmarks and the
// base for the size and heap counters.
const std::string& root_text() {
    static const std::string text = [] {
        std::string out;
        JsonSink s(out);
        json_text_document_root(s, document());
        return out;
    }();
    return text;
}

void BM_SaveNative(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        auto r = file_save_native(document(), std::nullopt, {}, {});
        if (!r) state.SkipWithError(r.error().text.c_str());
        // SkipWithError does not leave the loop body, so a failed result still reaches this line
        // and must not be dereferenced.
        size = r ? r->size() : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["archive_bytes"] = static_cast<double>(size);
    state.counters["text_bytes"] = static_cast<double>(root_text().size());
}
BENCHMARK(BM_SaveNative)->Unit(benchmark::kMillisecond);

void BM_NlohmannDumpSameText(benchmark::State& state) {
    // Parsed before the loop, so only the dump is timed.
    auto value = codec_parse_json(root_text());
    if (!value) return state.SkipWithError(value.error().text.c_str());
    for (auto _ : state) {
        std::string out = value->dump();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_NlohmannDumpSameText)->Unit(benchmark::kMillisecond);

void BM_OpenNative(benchmark::State& state) {
    // Fetched before the loop: building and saving the document stay out of both the time and the
    // heap peak.
    const auto& bytes = saved();
    long long peak = 0;
    for (auto _ : state) {
        // The peak is taken relative to this base, so the document and saved bytes already in
        // memory do not count against opening. Each pass overwrites the figure, and the counter
        // reports the last one.
        const long long base = bench::restart_heap_peak();
        auto r = file_open_native(bytes);
        peak = bench::g_peak_bytes.load() - base;
        if (!r) state.SkipWithError(format_error_display(r.error()).c_str());
        benchmark::DoNotOptimize(r);
    }
    // Growth of 250 MB for a text of 100 MB reads as 2.5. The lower bound of 1 avoids dividing by
    // zero if the text is empty.
    state.counters["peak_heap_per_text_byte"] =
        static_cast<double>(peak) / static_cast<double>(std::max<std::size_t>(root_text().size(), 1));
}
BENCHMARK(BM_OpenNative)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseSameText(benchmark::State& state) {
    for (auto _ : state) {
        // The parsed value dies inside the loop, so freeing it is timed too, as it is for the
        // opened document in BM_OpenNative.
        auto v = json_parse(root_text());
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_NlohmannParseSameText)->Unit(benchmark::kMillisecond);

void BM_RecentFilePreview(benchmark::State& state) {
    // The process id in the name keeps benchmark processes running at the same time from
    // overwriting each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zelto_native_bench_" + std::to_string(::getpid()) + ".zelto")).string();
    {
        // The inner scope closes the stream, which flushes the file before the first preview reads
        // it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(saved().data()), static_cast<std::streamsize>(saved().size()));
    }
    for (auto _ : state) {
        auto p = recent_file_preview(path, 720);
        benchmark::DoNotOptimize(p);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RecentFilePreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
