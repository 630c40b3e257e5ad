// The Typography section and the font picker, headless: one frame of the section for 1,000
// selected text layers with 10 style runs each (10,000 spans) drawn from 50 distinct styles (goal:
// at most 2 ms), the same with every span its own style (10,000 distinct, goal: 10 ms), and one
// frame of the font picker over 5,000 families after its first (goal: 1 ms), the same with the rows'
// previews rendered and cached, a lookup of a cached preview (goal: 1 µs) and a preview rendered
// cold (goal: 5 ms).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "panel_bench.hpp"
#include "text_setup.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/font_preview.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

// `count` text layers of 100 characters, each with 10 runs; run r of layer l uses style
// (l × 10 + r) mod `distinct`.
struct TextDoc {
    Document doc = new_empty_document("Type");
    NodeId page = doc.pages.front();
    std::vector<NodeId> texts;
    TextDoc(std::size_t count, std::size_t distinct) {
        Node page_record = *doc_node(doc, page);
        NodeId id = doc.next_id;
        for (std::size_t l = 0; l < count; ++l) {
            const NodeId t = id++;
            TextData data;
            data.characters = std::string(100, 'a');
            for (std::uint64_t r = 0; r < 10; ++r) {
                TextStyle s;
                s.font_size = 8 + static_cast<double>((l * 10 + r) % distinct);
                data.runs.push_back(StyleRun{r * 10, r * 10 + 10, s});
            }
            Node n = doc_node_new(t, std::move(data), "Text " + std::to_string(l), 200, 20);
            n.parent = page;
            n.transform = Affine::translate(0, static_cast<double>(l) * 30);
            doc_nodes_insert(doc.nodes, t, NodeRef::make(std::move(n)));
            page_record.children.push_back(t);
            texts.push_back(t);
        }
        doc_nodes_insert(doc.nodes, page, NodeRef::make(std::move(page_record)));
        doc.next_id = id;
    }
};

void section(benchmark::State& state, std::size_t distinct) {
    TextDoc big(1000, distinct);
    const std::vector<NodeId> selected = big.texts;
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    bench::PanelFrames panel;
    const DocPtr doc = engine_current_tab(ui.engine)->document;
    panel.run(state, [&] { shell::typography_section(shell::main_window_frame(ui), panel.ctx, *doc, selected); });
    state.counters["styles"] = static_cast<double>(shell::selection_text_styles(*doc, selected, std::nullopt).size());
}

void BM_TypographySectionFiftyStyles(benchmark::State& state) { section(state, 50); }
BENCHMARK(BM_TypographySectionFiftyStyles)->Unit(benchmark::kMillisecond);

void BM_TypographySectionTenThousandStyles(benchmark::State& state) { section(state, 10000); }
BENCHMARK(BM_TypographySectionTenThousandStyles)->Unit(benchmark::kMillisecond);

void BM_FontPickerFiveThousandFamilies(benchmark::State& state) {
    std::vector<std::string> families;
    for (int i = 0; i < 5000; ++i) families.push_back("Family " + std::to_string(10000 + i));
    bench::PanelFrames panel;
    bool first = true;
    panel.run(state, [&] {
        (void)shell::font_picker_over(panel.ctx, families, "Family 10002", first);
        first = false;
    });
}
BENCHMARK(BM_FontPickerFiveThousandFamilies)->Unit(benchmark::kMillisecond);

// GPU uploads are counted out: the headless toolkit has no GPU.
void no_gpu(FontPreviewCache& cache) {
    cache.upload = [](const std::string&, const UiColorImage&) -> std::expected<std::shared_ptr<UiTexture>, std::string> {
        return std::shared_ptr<UiTexture>();
    };
}

// The installed families first, so the rows in view are real fonts with previews, then 5,000 more.
void BM_FontPickerFiveThousandFamiliesWithPreviews(benchmark::State& state) {
    bench::load_fonts();
    std::vector<std::string> families = text_family_names();
    for (int i = 0; i < 5000; ++i) families.push_back("Family " + std::to_string(10000 + i));
    bench::PanelFrames panel;
    no_gpu(ui_font_preview_cache(panel.ctx));
    const auto draw = [&] { (void)shell::font_picker_over(panel.ctx, families, "DejaVu Sans", false); };
    for (int i = 0; i < 8; ++i) panel.frame(draw);  // every preview in view rendered
    panel.run(state, draw);
    state.counters["rendered"] = static_cast<double>(ui_font_preview_cache(panel.ctx).rendered);
}
BENCHMARK(BM_FontPickerFiveThousandFamiliesWithPreviews)->Unit(benchmark::kMillisecond);

void BM_FontPreviewCachedLookup(benchmark::State& state) {
    bench::load_fonts();
    bench::PanelFrames panel;
    no_gpu(ui_font_preview_cache(panel.ctx));
    const TextStyle style = bench::bench_text("").style;
    std::uint32_t budget = 1;
    panel.frame([&] { (void)ui_text_style_preview(panel.ctx, style, "DejaVu Sans", budget); });
    for (auto _ : state) benchmark::DoNotOptimize(ui_text_style_preview(panel.ctx, style, "DejaVu Sans", budget));
}
BENCHMARK(BM_FontPreviewCachedLookup);

// A new text each time, so neither the preview cache nor the layout cache has it.
void BM_FontPreviewColdRender(benchmark::State& state) {
    bench::load_fonts();
    const TextStyle style = bench::bench_text("").style;
    std::uint64_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ui_text_style_preview_image(style, "DejaVu Sans " + std::to_string(n++), 2));
}
BENCHMARK(BM_FontPreviewColdRender)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
