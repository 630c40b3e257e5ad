// Writing 1M image-filter records as document text (goal: 150 ms or less), beside nlohmann::json
// dumping the same records' JSON values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zelto/codec/paint_codec.hpp"

#include "data_scale.hpp"

namespace {

using namespace zelto;

constexpr int kJsonTextCount = 1000000 / bench::kDataDivisor;

std::vector<ImageFilters> make_filters() {
    std::vector<ImageFilters> out;
    out.reserve(kJsonTextCount);
    for (int i = 0; i < kJsonTextCount; ++i) {
        auto f = [&](int k) { return static_cast<float>((i * 7 + k * 131) % 2001 - 1000) / 1000.0f; };
        out.push_back(ImageFilters{f(0), f(1), f(2), f(3), f(4), 0, i % 5 == 0 ? 1.0f : f(6)});
    }
    return out;
}

// The text goes to an output that only counts it, as a file member's stream would take it.
void BM_WriteImageFiltersText(benchmark::State& state) {
    auto filters = make_filters();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        JsonSink sink([&](std::string_view b) -> std::expected<void, std::string> {
            bytes += b.size();
            return {};
        });
        auto a = JsonFrame::array(sink);
        for (const auto& f : filters) json_text_image_filters(a.element(), f);
        a.close();
        if (!sink.finish()) state.SkipWithError("write failed");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kJsonTextCount);
}
BENCHMARK(BM_WriteImageFiltersText)->Unit(benchmark::kMillisecond);

// The same records as JSON values, dumped by nlohmann::json (the values are built outside the timing).
void BM_DumpImageFiltersNlohmann(benchmark::State& state) {
    Json values = Json::array();
    for (const auto& f : make_filters()) values.push_back(json_ser_image_filters_e(f));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = values.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kJsonTextCount);
}
BENCHMARK(BM_DumpImageFiltersNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
