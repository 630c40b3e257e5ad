// The REST import of a generated file of 200,000 layers (paints, styled text, instances and
// variable bindings) beside reading the same text into a JSON value. Goals: the import at most
// 2.5 times the read, its heap high mark at most 5 times the file size; instances nested through a
// chain of components grow linearly (50,000 components at most 12 times the time of 5,000).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <span>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/format/rest/rest_import.hpp"

#include "heap_count.hpp"

namespace {

using namespace zelto;

// The limit for the running id, not an exact count: big_file() hands out ids 2 to 199,999.
constexpr int kLayers = 200'000;
constexpr int kPerFrame = 99;  // children of each frame, the frame itself makes 100 layers

// Two members' worth of nesting without the root's braces, since big_file() appends it inside the
// root object. Rectangles bind their colour to v1 and frames their spacing to v2; both have a
// value for the single mode m.
const char* kVariables =
    R"("meta":{"variableCollections":{"c":{"id":"c","name":"Theme","modes":[{"modeId":"m","name":"Light"}]}},)"
    R"("variables":{"v1":{"id":"v1","name":"Brand","resolvedType":"COLOR","variableCollectionId":"c",)"
    R"("valuesByMode":{"m":{"r":0.1,"g":0.2,"b":0.9,"a":1}}},"v2":{"id":"v2","name":"Gap","resolvedType":"FLOAT",)"
    R"("variableCollectionId":"c","valuesByMode":{"m":8}}}})";

// Appends one child without a separator, so the caller writes the commas. k picks the kind by its
// remainder and the place in a grid of ten columns: k = 47 is an instance at (210, 120), as 47 % 3
// is 2, 47 % 10 is 7 and 47 / 10 is 4. Doubled braces are fmt's escape for a single one.
void append_child(std::string& out, int id, int k) {
    const double x = (k % 10) * 30.0, y = (k / 10) * 30.0;
    switch (k % 3) {
        case 0:
            // The literal colour differs from v1's value, so a bound fill can be told from an
            // unbound one.
            out += fmt::format(R"({{"id":"{}","type":"RECTANGLE","name":"Box {}","relativeTransform":[[1,0,{}],[0,1,{}]],)"
                               R"("size":{{"x":24,"y":24}},"cornerRadius":4,"fills":[{{"type":"SOLID","color":{{"r":0.2,)"
                               R"("g":0.4,"b":0.6,"a":1}},"boundVariables":{{"color":{{"type":"VARIABLE_ALIAS","id":"v1"}}}}}}],)"
                               R"("strokes":[{{"type":"SOLID","color":{{"r":0,"g":0,"b":0,"a":1}}}}],"strokeWeight":1}})",
                               id, id, x, y);
            break;
        case 1:
            // The eleven overrides cover "Hello world": five characters keep the base weight of
            // 400 and the next six, from the space on, take style 1 at 700. The id that follows
            // has no entries.
            out += fmt::format(R"({{"id":"{}","type":"TEXT","name":"Label","relativeTransform":[[1,0,{}],[0,1,{}]],)"
                               R"("size":{{"x":120,"y":20}},"characters":"Hello world {}","style":{{"fontFamily":"Inter",)"
                               R"("fontSize":14,"fontWeight":400}},"characterStyleOverrides":[0,0,0,0,0,1,1,1,1,1,1],)"
                               R"("styleOverrideTable":{{"1":{{"fontWeight":700}}}},)"
                               R"("fills":[{{"type":"SOLID","color":{{"r":0,"g":0,"b":0,"a":1}}}}]}})",
                               id, x, y, id);
            break;
        default:
            // Refers to the component that big_file() writes first, at the same 80 x 32 size.
            out += fmt::format(R"({{"id":"{}","type":"INSTANCE","name":"Button","componentId":"0:1",)"
                               R"("relativeTransform":[[1,0,{}],[0,1,{}]],"size":{{"x":80,"y":32}}}})",
                               id, x, y);
            break;
    }
}

// One page of frames, the first a component that the instances use.
const std::string& big_file() {
    // Built once on first use and kept to the end of the program, so both benchmarks read the same
    // text. They fetch it before their loops, which keeps the building out of the timing.
    static const std::string text = [] {
        std::string out = R"({"name":"Big","document":{"type":"DOCUMENT","children":[{"type":"CANVAS","name":"Page",)"
                          R"("children":[{"id":"0:1","type":"COMPONENT","name":"Button","relativeTransform":[[1,0,0],[0,1,0]],)"
                          R"("size":{"x":80,"y":32},"fills":[{"type":"SOLID","color":{"r":1,"g":1,"b":1,"a":1}}]})";
        int id = 2;
        // Each full frame uses 100 ids. 1,999 of them take 199,900, and the 98 left make a last
        // frame with 97 children.
        for (int f = 0; id < kLayers; ++f) {
            // The comma can come first because the component already stands ahead of every frame
            // in the list.
            out += fmt::format(R"(,{{"id":"{}","type":"FRAME","name":"Frame {}","relativeTransform":[[1,0,{}],[0,1,0]],)"
                               R"("size":{{"x":300,"y":300}},"layoutMode":"VERTICAL","itemSpacing":8,)"
                               R"("boundVariables":{{"itemSpacing":{{"type":"VARIABLE_ALIAS","id":"v2"}}}},"children":[)",
                               id, f, f * 320);
            ++id;
            // The id is tested here too, so the last frame stops at the limit instead of filling
            // up.
            for (int k = 0; k < kPerFrame && id < kLayers; ++k, ++id) {
                if (k) out += ',';
                append_child(out, id, k);
            }
            out += "]}";
        }
        // Closes the page and the document but leaves the root open for the variables.
        out += "]}]},";
        out += kVariables;
        out += "}";
        return out;
    }();
    return text;
}

// A view without a copy: the string must outlive the span and stay unchanged while it is read.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Answers every lookup with no bytes. The generated files use solid paints only, so no picture is
// missed.
const RestImageLookup kNoImages = [](const std::string&) { return std::optional<std::vector<std::uint8_t>>{}; };

void BM_RestJsonRead200k(benchmark::State& state) {
    const std::string& text = big_file();
    long long peak = 0;
    for (auto _ : state) {
        // The baseline for this pass. It is subtracted from the high mark below, so memory held
        // beforehand, such as the file text, doesn't count: a baseline of 100 MB and a mark of 350
        // MB give 250 MB.
        const long long before = bench::restart_heap_peak();
        auto parsed = codec_parse_json_nested(text, kRestJsonMaxNesting);
        if (!parsed) state.SkipWithError("the file didn't parse");
        // Keeps the largest growth of the passes, not the last one.
        peak = std::max(peak, bench::g_peak_bytes.load() - before);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    // The JSON value alone, for the import's peak beside it.
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_RestJsonRead200k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestImport200k(benchmark::State& state) {
    const std::string& text = big_file();
    long long peak = 0;
    for (auto _ : state) {
        const long long before = bench::restart_heap_peak();
        auto r = import_rest_file(bytes_of(text), nullptr, kNoImages);
        // The outer result is tested first, as `*r` may be read only when it holds something.
        if (!r || !*r) state.SkipWithError("the file didn't import");
        peak = std::max(peak, bench::g_peak_bytes.load() - before);
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    // The figure to hold against the goal of 5: a 60 MB file with a 240 MB peak gives 4.
    state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(text.size());
}
BENCHMARK(BM_RestImport200k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Component i holds an instance of component i - 1.
std::string chain_file(int n) {
    std::string out = R"({"document":{"type":"DOCUMENT","children":[{"type":"CANVAS","name":"Chain","children":[)";
    // All components are siblings on the page and linked only by id, so the JSON gets longer with
    // n but not deeper. For n = 3, c1 is empty, c2 holds i2 pointing to c1, and c3 holds i3
    // pointing to c2.
    for (int i = 1; i <= n; ++i) {
        if (i > 1) out += ',';
        out += fmt::format(R"({{"id":"c{}","type":"COMPONENT","name":"C{}","relativeTransform":[[1,0,0],[0,1,{}]],)"
                           R"("size":{{"x":10,"y":10}},"children":[)",
                           i, i, i * 12);
        // The first component has no predecessor, so it ends the chain.
        if (i > 1)
            out += fmt::format(R"({{"id":"i{}","type":"INSTANCE","componentId":"c{}","relativeTransform":[[1,0,0],[0,1,0]],)"
                               R"("size":{{"x":10,"y":10}}}})",
                               i, i - 1);
        out += "]}";
    }
    out += "]}]}}";
    return out;
}

void BM_RestInstanceChain(benchmark::State& state) {
    // Built before the loop, so only the import is timed.
    const std::string text = chain_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = import_rest_file(bytes_of(text), nullptr, kNoImages);
        if (!r || !*r) state.SkipWithError("the chain didn't import");
        benchmark::DoNotOptimize(r);
    }
    state.SetComplexityN(state.range(0));
}
// The sizes are ten times apart: linear growth gives a ratio near 10 and quadratic growth one near
// 100, so the goal of 12 tells them apart.
BENCHMARK(BM_RestInstanceChain)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
