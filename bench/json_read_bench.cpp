// The text reader against nlohmann::json on the same texts: a validating skip of a 100 MB document
// (goal: 150 ms or less) and 1M image-filter records read back through their field table (goal:
// 300 ms or less). The texts are made here, with fixed content.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/paint_codec.hpp"

#include "data_scale.hpp"

namespace {

using namespace zelto;

// Node-like objects with ids, names, numbers, nested lists, escapes and non-ASCII text.
const std::string& document_text() {
    // The string is made on the first call and kept for the process. Each document benchmark asks
    // for it before its loop, so making the text never counts in the timing.
    static const std::string text = [] {
        std::string s = "{\"format\":\"zelto\",\"version\":1,\"nodes\":{";
        // The loop below stops at the first object that reaches this size. The extra 1 MiB
        // reserved leaves room for that last object and the closing braces, so the string isn't
        // moved while it grows.
        const std::size_t size = (std::size_t{100} << 20) / bench::kDataDivisor;
        s.reserve(size + (std::size_t{1} << 20));
        for (std::uint64_t i = 1; s.size() < size; ++i) {
            if (i > 1) s += ',';
            fmt::format_to(std::back_inserter(s),
                           R"("{0}":{{"id":{0},"name":"Rectangle {1}","type":"rectangle","visible":true,"locked":false,)"
                           R"("transform":[1.0,0.0,{2},0.0,1.0,{3}],"size":[{4},48.0],"opacity":0.85,)"
                           R"("fills":[{{"type":"solid","color":[0.2,0.4,0.6,1.0],"blend":"normal"}}],)"
                           R"("note":"caf\u00e9 \"quoted\" \u2014 d\u00e9j\u00e0 vu","children":[],"parent":{5}}})",
                           4294967296u + i, i % 1000, static_cast<double>(i % 977) * 1.5, -static_cast<double>(i % 613) * 0.25,
                           120 + i % 50, 4294967296u + i / 100);
        }
        s += "}}";
        return s;
    }();
    return text;
}

// This count sizes the list, reserves the output and is what the text reader's result is checked
// against.
constexpr int kFilters = 1000000 / bench::kDataDivisor;

const std::string& filters_text() {
    static const std::string text = [] {
        std::string s = "[";
        for (int i = 0; i < kFilters; ++i) {
            if (i) s += ',';
            // The remainder is 0 to 200, so values run from -1 to 1 in steps of 0.01: i = 0, k = 1
            // gives 13 - 100 = -87, written as -0.87.
            auto v = [&](int k) { return static_cast<float>((i * 7 + k * 13) % 201 - 100) / 100.0f; };
            fmt::format_to(std::back_inserter(s),
                           R"({{"exposure":{},"contrast":{},"saturation":{},"temperature":{},"tint":{},"highlights":{},"shadows":{}}})",
                           v(0), v(1), v(2), v(3), v(4), v(5), v(6));
        }
        s += ']';
        return s;
    }();
    return text;
}

// Each iteration starts a new reader at the front of the same text. finish() is asked only after
// skip() succeeded.
void BM_SkipDocument(benchmark::State& state) {
    const std::string& text = document_text();
    for (auto _ : state) {
        JsonReader r(text);
        auto ok = r.skip();
        if (!ok || !r.finish()) state.SkipWithError("skip failed");
        benchmark::DoNotOptimize(r.offset());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SkipDocument)->Unit(benchmark::kMillisecond);

// accept() checks the syntax and builds no tree, which makes it the closest nlohmann counterpart
// to the skip.
void BM_NlohmannAcceptDocument(benchmark::State& state) {
    const std::string& text = document_text();
    for (auto _ : state) benchmark::DoNotOptimize(Json::accept(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannAcceptDocument)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseDocument(benchmark::State& state) {
    const std::string& text = document_text();
    // The parsed tree is a temporary that dies at the end of this statement, so freeing it is
    // timed along with building it.
    for (auto _ : state) benchmark::DoNotOptimize(json_parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParseDocument)->Unit(benchmark::kMillisecond);

void BM_ReadImageFiltersText(benchmark::State& state) {
    const std::string& text = filters_text();
    std::vector<ImageFilters> out;
    // Reserved once, outside the timing; clear() keeps the capacity, so the loop measures reading
    // and not vector growth.
    out.reserve(kFilters);
    for (auto _ : state) {
        out.clear();
        JsonReader r(text);
        if (r.peek() != '[' || !r.begin_array()) state.SkipWithError("no list");
        // `first` belongs to one pass over the list and starts true again in the next iteration.
        for (bool first = true;;) {
            auto more = r.next_element(first);
            // An error and the end of the list both leave the loop here. An error is therefore
            // noticed only through the record count checked after the timing.
            if (!more || !*more) break;
            auto f = json_de_image_filters_f(r);
            if (!f) {
                state.SkipWithError(f.error().text.c_str());
                break;
            }
            out.push_back(*f);
        }
        benchmark::DoNotOptimize(out.data());
    }
    // `out` is cleared in every iteration, so this checks the records of the last one.
    if (out.size() != kFilters) state.SkipWithError("short read");
}
BENCHMARK(BM_ReadImageFiltersText)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseImageFilters(benchmark::State& state) {
    const std::string& text = filters_text();
    for (auto _ : state) benchmark::DoNotOptimize(json_parse(text));
}
BENCHMARK(BM_NlohmannParseImageFilters)->Unit(benchmark::kMillisecond);

// The value-tree route for comparison: nlohmann's tree, then the same table over it.
void BM_NlohmannParseThenTableImageFilters(benchmark::State& state) {
    const std::string& text = filters_text();
    std::vector<ImageFilters> out;
    out.reserve(kFilters);
    for (auto _ : state) {
        out.clear();
        // The tree lives for one iteration, so its release is part of the time, as in the
        // parse-only benchmark above.
        Json v = json_parse(text);
        for (const auto& e : v) out.push_back(*json_de_image_filters_c_e(e));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_NlohmannParseThenTableImageFilters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
