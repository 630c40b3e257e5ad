// PDF export: the 10,000-shape scene on one page against Cairo's own PDF surface writing the same filled
// and stroked paths (goal: at most twice as long), and 20 pages of mixed-script text against the PNG
// export of the same pages at scale 1 (goal: at most three times as long; peak heap at most three times
// the output plus its font subsets: `peak_over_allowance` at most 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "timing.hpp"
#include "cairo_baseline.hpp"
// The shaper and the font library allocate with malloc: the peak counts their memory too.
#define ZELTO_BENCH_COUNT_MALLOC
#include "heap_count.hpp"
#include "shapes10k.hpp"
#include "text_setup.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/pdf/pdf_export.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"

namespace zelto {
namespace {

using zelto::bench::median;
using zelto::bench::seconds;

PdfExportOptions plain_options(const Document& doc) {
    PdfExportOptions o;
    o.title = doc.name;
    o.raster_scale = 2;
    return o;
}

void BM_PdfExportShapes10k(benchmark::State& state) {
    const bench::SceneDocument& scene = bench::shapes10k_document();
    const std::vector<NodeId> shapes = doc_node(scene.doc, scene.page)->children;
    const PdfExportOptions options = [&] {
        PdfExportOptions o = plain_options(scene.doc);
        o.area = Rect{0, 0, double(bench::kSceneWidth), double(bench::kSceneHeight)};
        return o;
    }();
    std::vector<double> ours, cairo;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Interleaved, so a busy moment of the machine hits both sides.
        ours.push_back(seconds([&] {
            auto pdf = pdf_export(scene.doc, {shapes}, options);
            if (!pdf) state.SkipWithError(pdf_export_error_fmt(pdf.error()).c_str());
            else bytes = pdf->size();
        }));
        cairo.push_back(seconds([&] {
            benchmark::DoNotOptimize(bench::cairo_pdf_shapes(bench::shapes10k(), bench::kSceneWidth, bench::kSceneHeight));
        }));
    }
    state.counters["bytes"] = double(bytes);
    state.counters["vs_cairo_pdf"] = median(ours) / std::max(median(cairo), 1e-9);
}
BENCHMARK(BM_PdfExportShapes10k)->Iterations(5)->Unit(benchmark::kMillisecond);

// The embedded font subsets' bytes as a reader gets them from their streams: the /Length1 each TrueType
// font file's dictionary gives (dictionaries are written uncompressed). Uncompressed, as the subsets
// are fonts: what a reader holds of them, and what the export builds before compressing.
std::size_t truetype_subset_bytes(const std::vector<std::uint8_t>& pdf) {
    const std::string_view text(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    const std::string_view key = "/Length1 ";
    std::size_t total = 0;
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1))
        total += std::strtoull(std::string(text.substr(at + key.size(), 12)).c_str(), nullptr, 10);
    return total;
}

// 20 pages of 600 × 800, each with 24 paragraphs in Latin, Greek, Cyrillic and Arabic.
struct TextPages {
    Document doc;
    std::vector<NodeId> frames;
};

const TextPages& text_pages() {
    static const TextPages pages = [] {
        TextPages out{doc_new_document("Text pages"), {}};
        const NodeId page = out.doc.pages[0];
        const char* const lines[] = {
            "The quick brown fox jumps over the lazy dog, and the dog does not mind at all. ",
            "Ταχίστη αλώπηξ βαφής ψημένη γη, δρασκελίζει υπέρ νωθρού κυνός. ",
            "Съешь же ещё этих мягких французских булок, да выпей чаю. ",
            "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر ومغلف بجلد أزرق. ",
        };
        for (int p = 0; p < 20; ++p) {
            const NodeId frame =
                *doc_create_node(out.doc, page, FrameKind{}, "Page " + std::to_string(p + 1), p * 700.0, 0, 600, 800);
            for (int i = 0; i < 24; ++i) {
                std::string characters;
                for (int k = 0; k < 3; ++k) characters += lines[(i + k) % 4];
                TextData t = bench::bench_text(std::move(characters), AutoResize::none);
                t.style.fills = std::vector<Paint>{doc_solid_paint(Color{0.1f, 0.1f, 0.1f, 1})};
                (void)doc_create_node(out.doc, frame, KindBox<TextData>(std::move(t)), "Text", 20, 20 + i * 32.0, 560, 30);
            }
            out.frames.push_back(frame);
        }
        return out;
    }();
    return pages;
}

void BM_PdfExportText(benchmark::State& state) {
    const TextPages& pages = text_pages();
    std::vector<std::vector<NodeId>> groups;
    for (NodeId f : pages.frames) groups.push_back({f});
    const PdfExportOptions options = plain_options(pages.doc);
    std::vector<double> ours, png;
    std::size_t bytes = 0, subsets = 0;
    std::vector<std::uint8_t> last;
    long long peak = 0;
    // The faces' files and the shaped paragraphs are the process's, loaded once for every later export:
    // one export first, so the peak is the export's own.
    if (!pdf_export(pages.doc, groups, options)) state.SkipWithError("the warm-up export failed");
    for (auto _ : state) {
        std::vector<std::uint8_t>().swap(last);
        const long long base = bench::restart_heap_peak();
        ours.push_back(seconds([&] {
            auto pdf = pdf_export(pages.doc, groups, options);
            if (!pdf) state.SkipWithError(pdf_export_error_fmt(pdf.error()).c_str());
            else last = std::move(*pdf);
        }));
        peak = std::max(peak, bench::g_peak_bytes.load() - base);
        bytes = last.size();
        subsets = truetype_subset_bytes(last);
        png.push_back(seconds([&] {
            for (NodeId f : pages.frames) {
                const Node* n = doc_node(pages.doc, f);
                const Rect area{n->transform.m[4], n->transform.m[5], n->transform.m[4] + n->width,
                                n->transform.m[5] + n->height};
                auto pixmap = render_rasterize_nodes(pages.doc, {f}, area, 1, 0);
                if (pixmap) benchmark::DoNotOptimize(render_export_raster(*pixmap, ExportFormat::png, false));
            }
        }));
    }
    state.counters["bytes"] = double(bytes);
    state.counters["peak_per_output"] = bytes ? double(peak) / double(bytes) : 0;
    state.counters["subset_bytes"] = double(subsets);
    // The goal's reading: the peak less the subsets, per byte of output.
    state.counters["peak_over_allowance"] = bytes ? double(peak - static_cast<long long>(subsets)) / double(bytes) : 0;
    state.counters["vs_png"] = median(ours) / std::max(median(png), 1e-9);
}
BENCHMARK(BM_PdfExportText)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
