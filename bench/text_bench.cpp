// Text layout with and without the cache, glyph outline lookups and interface display text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "text_setup.hpp"
#include "zelto/text/caret.hpp"
#include "zelto/text/display_text.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/layout_cache.hpp"
#include "zelto/text/text_layout.hpp"

namespace {

using namespace zelto;

using bench::bench_text;
using bench::load_fonts;

TextData paragraph() {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "The quick brown fox jumps over the lazy dog. ";
    return bench_text(std::move(text));
}

void BM_LayoutUncached(benchmark::State& state) {
    TextData t = paragraph();
    for (auto _ : state) benchmark::DoNotOptimize(text_shape_paragraphs(t, 300, std::nullopt));
}
BENCHMARK(BM_LayoutUncached);

std::string mixed_10k_text() {
    static const char* kWords[] = {"Zelto", "draws", "vectors,", "123.45", "caf\u00e9", "na\u00efve", "(grid)",
                                   "\u00fcber", "layout;", "\u201cquoted\u201d", "x\u00b2", "end."};
    std::string text;
    for (std::size_t i = 0; text.size() < 10000; ++i) {
        text += kWords[i % std::size(kWords)];
        text += i % 17 == 16 ? "\n" : " ";
    }
    return text;
}

// Ten thousand characters of mixed Latin text (words, digits, punctuation, accents) wrapped at 400,
// shaped and laid out cold: the laid-out paragraphs of the run before are dropped first.
void BM_LayoutMixed10k(benchmark::State& state) {
    const TextData t = bench_text(mixed_10k_text());
    for (auto _ : state) {
        state.PauseTiming();
        text_layout_cache_reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(text_shape_paragraphs(t, 400, std::nullopt));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.characters.size()));
}
BENCHMARK(BM_LayoutMixed10k)->Unit(benchmark::kMillisecond);

// The same text with no paragraph reused, not even a repeat inside the text (the row above lays out
// about one paragraph in seven): the cold cost of shaping and laying out 10,000 characters (goal: 2 ms).
void BM_LayoutMixed10kAfresh(benchmark::State& state) {
    const TextData t = bench_text(mixed_10k_text());
    for (auto _ : state) benchmark::DoNotOptimize(text_shape_paragraphs_afresh(t, 400, std::nullopt));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.characters.size()));
}
BENCHMARK(BM_LayoutMixed10kAfresh)->Unit(benchmark::kMillisecond);

// Ten thousand characters of words never laid out before: each round makes new ones from random letters
// (with accents, digits and punctuation among them) and empties the layout caches, as a pasted text does.
std::string fresh_10k_text(std::uint64_t& seed) {
    static const char* kPieces[] = {"a", "e", "i", "o", "u", "n", "r", "s", "t", "l", "d", "g", "k", "m", "p",
                                    "w", "z", "\u00e9", "\u00fc", "\u00f1", "7", "3", ",", ".", ";", "\u201c"};
    std::string text;
    const auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (std::size_t word = 0; text.size() < 10000; ++word) {
        const std::size_t letters = 2 + next() % 9;
        for (std::size_t i = 0; i < letters; ++i) text += kPieces[next() % std::size(kPieces)];
        text += word % 17 == 16 ? "\n" : " ";
    }
    return text;
}

void BM_LayoutNeverSeen10k(benchmark::State& state) {
    std::uint64_t seed = 1;
    std::size_t characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TextData t = bench_text(fresh_10k_text(seed));
        characters += t.characters.size();
        text_layout_cache_reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(text_shape_paragraphs(t, 400, std::nullopt));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(characters));
}
BENCHMARK(BM_LayoutNeverSeen10k)->Unit(benchmark::kMillisecond);

// One paragraph without a line break: the time should grow linearly with its length.
void BM_LayoutLongLine(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += "lorem ipsum dolor ";
    const TextData t = bench_text(std::move(text), AutoResize::widthAndHeight);
    for (auto _ : state) benchmark::DoNotOptimize(text_shape_paragraphs(t, std::nullopt, std::nullopt));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayoutLongLine)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LayoutCacheHit(benchmark::State& state) {
    TextData t = paragraph();
    text_layout(t, 300, std::nullopt);
    for (auto _ : state) benchmark::DoNotOptimize(text_layout(t, 300, std::nullopt));
}
BENCHMARK(BM_LayoutCacheHit);

void BM_GlyphOutlineHit(benchmark::State& state) {
    load_fonts();
    auto face = text_font_resolve("DejaVu Sans", "Book");
    if (!face) {
        state.SkipWithError("no font");
        return;
    }
    std::uint32_t g = face->glyph_for(U'g');
    for (auto _ : state) benchmark::DoNotOptimize(text_face_glyph_outline(*face, g, nullptr));
}
BENCHMARK(BM_GlyphOutlineHit);

void BM_HitTest(benchmark::State& state) {
    auto layout = text_layout(paragraph(), 300, std::nullopt);
    for (auto _ : state) benchmark::DoNotOptimize(text_hit_test(*layout, 150, 40));
}
BENCHMARK(BM_HitTest);

void BM_DisplayTextLatin(benchmark::State& state) {
    std::string s = "Layer name with some words";
    for (auto _ : state) benchmark::DoNotOptimize(text_bidi_analyze(s));
}
BENCHMARK(BM_DisplayTextLatin);

void BM_DisplayTextArabic(benchmark::State& state) {
    std::string s = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 (test)";
    for (auto _ : state) benchmark::DoNotOptimize(text_bidi_analyze(s));
}
BENCHMARK(BM_DisplayTextArabic);

// A folder of 500 font files (links to the DejaVu files under new names), scanned into a fresh
// database: the sparse scan reads names only, faces load on demand.
void BM_ScanFolder500(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path src = "/usr/share/fonts/truetype/dejavu";
    const fs::path dir = fs::temp_directory_path() / ("zelto_bench_fonts_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(src))
        if (e.path().extension() == ".ttf") files.push_back(e.path());
    if (files.empty()) {
        state.SkipWithError("no fonts");
        return;
    }
    for (int i = 0; i < 500; ++i) {
        const fs::path& f = files[static_cast<std::size_t>(i) % files.size()];
        fs::path to = dir / (std::to_string(i) + "_" + f.filename().string());
        std::error_code ec;
        fs::create_hard_link(f, to, ec);
        if (ec) fs::copy_file(f, to);
    }
    for (auto _ : state) {
        FontDb db;
        text_fonts_scan_folders(db, {dir});
        benchmark::DoNotOptimize(db.pending.size());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ScanFolder500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
