// SVG import costs: a generated 10 MB file of 100,000 paths in nested groups with solid and gradient
// paints imported into a document; and the limits, which must cost nothing: a gzip bomb stopped at
// 64 MiB of output (goal 0.5 s) and the nesting scan of 64 MiB of text (goal 150 ms).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "zelto/doc/document.hpp"
#include "zelto/render/svg_import.hpp"

namespace {

using namespace zelto;

std::string big_svg() {
    std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="2000"><defs>)"
                    R"(<linearGradient id="g"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#036"/></linearGradient></defs>)";
    int n = 0;
    for (int a = 0; a < 100; ++a) {
        s += fmt::format("<g id='a{}' transform='translate({} 0)'>", a, a * 20);
        for (int b = 0; b < 10; ++b) {
            s += fmt::format("<g opacity='0.9' transform='translate(0 {})'>", b * 200);
            for (int c = 0; c < 100; ++c, ++n)
                s += fmt::format("<path d='M{} {} c 3.25 -1.5 6.5 1.5 9.75 0 s 2.5 6 0 9 l -9.75 0.5 q -2 -4.5 0 -9.5 z' "
                                 "fill='{}' stroke='#123456' stroke-width='0.5'/>",
                                 c % 10 * 2, c / 10 * 20, n % 3 ? "#3a7" : "url(#g)");
            s += "</g>";
        }
        s += "</g>";
    }
    return s + "</svg>";
}

void BM_SvgImport10MB(benchmark::State& state) {
    const std::string text = big_svg();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for (auto _ : state) {
        Document doc = doc_new_document("bench");
        auto r = svg_import(doc, bytes, doc.pages.front(), 0, 0, "big");
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(doc);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_SvgImport10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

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

}  // namespace
BENCHMARK_MAIN();
