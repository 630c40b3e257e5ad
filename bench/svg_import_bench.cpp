// SVG import costs: a generated 10 MB file of 73,000 paths in nested groups with solid and gradient
// paints imported into a document, every layer of it (under the import's layer cap) (goal: at most 0.3 × the time an independent reader, spawned in the
// same run, takes to parse and render it at 1×; peak heap at most 400 MB); and the limits, which must
// cost nothing: a gzip bomb stopped at 64 MiB of output (goal 0.5 s), the nesting scan of 64 MiB of text
// (goal 150 ms), and 1,000 shapes sharing one vector pattern, whose tile is rendered once; and 100 MB of
// path data, refused.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fmt/format.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "heap_count.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/svg_import.hpp"

namespace {

using namespace zelto;

// 100 groups of 10 groups of 73 paths: 10.03 MB and 74,100 layers, all of which the import keeps.
constexpr int kBigSvgPathsPerGroup = 73;
constexpr std::uint64_t kBigSvgLayers = 100 + 100 * 10 + 100 * 10 * kBigSvgPathsPerGroup;
static_assert(kBigSvgLayers < kSvgMaxLayers, "the timed import must keep every layer the reference draws");

std::string big_svg() {
    std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="2000"><defs>)"
                    R"(<linearGradient id="g"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#036"/></linearGradient></defs>)";
    int n = 0;
    for (int a = 0; a < 100; ++a) {
        s += fmt::format("<g id='a{}' transform='translate({} 0)'>", a, a * 20);
        for (int b = 0; b < 10; ++b) {
            s += fmt::format("<g opacity='0.9' transform='translate(0 {})'>", b * 200);
            for (int c = 0; c < kBigSvgPathsPerGroup; ++c, ++n)
                s += fmt::format("<path d='M{} {} c 3.25 -1.5 6.5 1.5 9.75 0 s 2.5 6 0 9 l -9.75 0.5 q -2 -4.5 0 -9.5 z' "
                                 "fill='{}' stroke='#123456' stroke-width='0.5'/>",
                                 c % 10 * 2, c / 10 * 20, n % 3 ? "#3a7" : "url(#g)");
            s += "</g>";
        }
        s += "</g>";
    }
    return s + "</svg>";
}

// Seconds the independent reader takes to parse and render the file at 1× (its image discarded);
// none when it is not installed.
std::optional<double> reference_seconds(const std::string& text) {
    if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0) return std::nullopt;
    const auto path = std::filesystem::temp_directory_path() / fmt::format("svg-bench-{}.svg", ::getpid());
    std::ofstream(path, std::ios::binary) << text;
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(fmt::format("rsvg-convert '{}' >/dev/null", path.string()).c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(path);
    if (status != 0) return std::nullopt;
    return seconds;
}

void BM_SvgImport10MB(benchmark::State& state) {
    const std::string text = big_svg();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    double seconds = 0;
    long long peak = 0, kept = 0;
    std::size_t layers = 0;
    for (auto _ : state) {
        Document doc = doc_new_document("bench");
        const std::size_t before = doc.nodes.size();
        const long long base = bench::restart_heap_peak();
        const auto start = std::chrono::steady_clock::now();
        auto r = svg_import(doc, bytes, doc.pages.front(), 0, 0, "big");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = bench::g_peak_bytes.load() - base;
        kept = bench::g_live_bytes.load() - base;  // the document alone: the parse trees are gone
        if (!r) state.SkipWithError(r.error().c_str());
        else if (!r->warnings.empty()) state.SkipWithError(("a part was left out: " + r->warnings.front()).c_str());
        layers = doc.nodes.size() - before - 1;  // less the frame holding them
        benchmark::DoNotOptimize(doc);
    }
    if (layers != kBigSvgLayers) state.SkipWithError(fmt::format("{} layers imported of {}", layers, kBigSvgLayers).c_str());
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["layers"] = static_cast<double>(layers);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
    if (const auto reference = reference_seconds(text)) {
        state.counters["reference_ms"] = *reference * 1e3;
        state.counters["ratio"] = seconds / *reference;
    } else {
        state.SetLabel("no reference reader installed: ratio not measured");
    }
}
BENCHMARK(BM_SvgImport10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 MB of line segments in one path: refused on what it would need, before its data is read (goal:
// within 5 s, peak heap at most ten times the file; the XML reader allocates with malloc, which the
// heap counter does not see: its copy of the text adds one file's size).
void BM_SvgImportRefuses100MBOfPathData(benchmark::State& state) {
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000"><path fill="#345" d="M0 0)";
    for (int i = 0; text.size() < 100'000'000; ++i) text += fmt::format(" L{}.5 {}.25", i % 997, i % 991);
    text += R"("/></svg>)";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    long long peak = 0;
    for (auto _ : state) {
        Document doc = doc_new_document("bench");
        const long long base = bench::restart_heap_peak();
        auto r = svg_import(doc, bytes, doc.pages.front(), 0, 0, "paths");
        peak = bench::g_peak_bytes.load() - base;
        if (r) state.SkipWithError("the file was imported, not refused");
        benchmark::DoNotOptimize(doc);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_SvgImportRefuses100MBOfPathData)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SvgGzipBomb(benchmark::State& state) {
    // 1 GiB of zeros, deflated.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 1 << 16> buf{};
    for (int i = 0; i <= 1024; ++i) {
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = i == 1024 ? 0 : static_cast<uInt>(zeros.size());
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, i == 1024 ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    for (auto _ : state) benchmark::DoNotOptimize(svg_decompress(out, kSvgMaxDecompressed));
}
BENCHMARK(BM_SvgGzipBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgNestingScan64MiB(benchmark::State& state) {
    std::string text = "<svg>";
    while (text.size() < (64u << 20)) text += "<g a='x > y'><rect width='1'/><!-- c --></g>";
    for (auto _ : state) benchmark::DoNotOptimize(svg_nesting_depth(text));
}
BENCHMARK(BM_SvgNestingScan64MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Imports the text once per iteration; the images the last import stored.
std::size_t import_counting_images(benchmark::State& state, const std::string& text) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::size_t images = 0;
    for (auto _ : state) {
        Document doc = doc_new_document("bench");
        auto r = svg_import(doc, bytes, doc.pages.front(), 0, 0, "patterns");
        if (!r) state.SkipWithError(r.error().c_str());
        images = doc.image_index.get().size();
        benchmark::DoNotOptimize(doc);
    }
    return images;
}

void BM_SvgSharedPattern1000Shapes(benchmark::State& state) {
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000"><defs>)"
                       R"(<pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20">)"
                       R"(<circle cx="10" cy="10" r="8" fill="#36c"/><path d="M0 0L20 20" stroke="#000"/></pattern></defs>)";
    for (int i = 0; i < 1000; ++i)
        text += fmt::format(R"~(<rect x="{}" y="{}" width="20" height="20" fill="url(#p)"/>)~", i % 50 * 20, i / 50 * 20);
    text += "</svg>";
    state.counters["tile_images"] = static_cast<double>(import_counting_images(state, text));
}
BENCHMARK(BM_SvgSharedPattern1000Shapes)->Unit(benchmark::kMillisecond);

// Grids a layer's tiles can't repeat are drawn over each layer: a turned one in user space needs a
// drawing per shape; an offset one in bounding-box units is placed alike on shapes of one size, which
// share one drawing.
void BM_SvgPatternDrawnOverLayers1000Shapes(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    std::string text = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000"><defs>)"
                                   R"(<pattern id="p" {}><circle cx="2.5" cy="2.5" r="2" fill="#36c"/></pattern></defs>)",
                                   shared ? R"~(x="0.1" y="0.1" width="0.25" height="0.25")~"
                                          : R"~(patternUnits="userSpaceOnUse" width="5" height="5" patternTransform="rotate(30)")~");
    for (int i = 0; i < 1000; ++i)
        text += fmt::format(R"~(<rect x="{}" y="{}" width="20" height="20" fill="url(#p)"/>)~", i % 50 * 20, i / 50 * 20);
    text += "</svg>";
    state.counters["images"] = static_cast<double>(import_counting_images(state, text));
}
BENCHMARK(BM_SvgPatternDrawnOverLayers1000Shapes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
