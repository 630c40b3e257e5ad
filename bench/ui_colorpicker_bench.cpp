// The picker's "On this page" colours on a page of about 200,000 layers (19,999 frames of 9 rectangles,
// each with a solid fill of one of 40 colours): counted in full, followed after a one-layer edit (goal for
// a count after an edit: at most 25 ms) and read from the store on a frame with the page unchanged
// (goal: far below the 0.5 ms of a whole picker frame).
// A live colour step of the popup (one frame of a drag: `fill.set` inside the gesture "Color") on one
// layer of 100,000 (goal: at most 1 ms) and on 1,000 layers at once (goal: at most 8 ms).
// The canvas after one live step on a 200 × 200 layer over the 10,000 shapes of a 1920 × 1080 view:
// only the step's damage is redrawn (goal: at most 20 % of a full render of that view, in the same run).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frames_document.hpp"
#include "shapes10k.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/styles/document_colors.hpp"
#include "zelto/render/viewport.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "zelto/ui/colorpicker/page_colors.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

// 199,990 layers: with the page every node lies within the walk's 200,000.
constexpr std::size_t kPickerFrames = 19999, kPickerChildren = 9;

EnginePtr big_page_engine() {
    std::size_t painted = 0;
    bench::FramesDocument d = bench::bench_frames_document("Colours", kPickerFrames, kPickerChildren, 100, {}, [&](std::size_t, Node& ch) {
        const float v = static_cast<float>(painted++ % 40) / 40.0f;
        ch.set_fills({doc_solid_paint({v, 1 - v, 0.5f, 1})});
    });
    return engine_make_with_document(std::move(d.doc));
}

void BM_PageColoursFullCount(benchmark::State& state) {
    EnginePtr e = big_page_engine();
    const DocTab& tab = *engine_current_tab(*e);
    for (auto _ : state) benchmark::DoNotOptimize(style_document_colors(tab.document->nodes, tab.page).size());
}
BENCHMARK(BM_PageColoursFullCount)->Unit(benchmark::kMillisecond);

// Each step recolours one rectangle, as one step of the picker does, then counts.
void BM_PageColoursAfterAnEdit(benchmark::State& state) {
    EnginePtr e = big_page_engine();
    DocTab& tab = *engine_current_tab(*e);
    const NodeId layer = doc_node(*tab.document, doc_node(*tab.document, tab.page)->children[kPickerFrames / 2])->children[4];
    UiStore store;
    cp_page_colors(store, tab);
    std::size_t step = 0;
    for (auto _ : state) {
        const float v = static_cast<float>(step++ % 7) / 7.0f;
        doc_node_mut(doc_mut(tab), layer).value()->set_fills({doc_solid_paint({v, v, 1, 1})});
        ++tab.revision;  // as every edit does
        benchmark::DoNotOptimize(cp_page_colors(store, tab).size());
    }
}
BENCHMARK(BM_PageColoursAfterAnEdit)->Unit(benchmark::kMillisecond);

void BM_PageColoursUnchangedPage(benchmark::State& state) {
    EnginePtr e = big_page_engine();
    DocTab& tab = *engine_current_tab(*e);
    UiStore store;
    cp_page_colors(store, tab);
    for (auto _ : state) benchmark::DoNotOptimize(cp_page_colors(store, tab).size());
}
BENCHMARK(BM_PageColoursUnchangedPage)->Unit(benchmark::kMicrosecond);

// 100,000 rectangles straight on the page, each with a solid fill.
Document flat_page(std::size_t count) {
    Document doc = new_empty_document("Layers");
    const NodeId page = doc.pages.front();
    Node page_record = *doc_node(doc, page);
    NodeId id = doc.next_id;
    for (std::size_t i = 0; i < count; ++i) {
        const NodeId layer = id++;
        Node n = doc_node_new(layer, RectangleKind{}, "Rectangle", 10, 10);
        n.parent = page;
        n.set_fills({doc_solid_paint({0.5f, 0.5f, 0.5f, 1})});
        page_record.children.push_back(layer);
        doc_nodes_insert(doc.nodes, layer, NodeRef::make(std::move(n)));
    }
    doc_nodes_insert(doc.nodes, page, NodeRef::make(std::move(page_record)));
    doc.next_id = id;
    return doc;
}

void live_steps(benchmark::State& state, std::size_t targets) {
    shell::UiState ui = shell::new_ui_state(flat_page(100000), nullptr);
    const Node* page = doc_node(*engine_current_tab(ui.engine)->document, engine_current_tab(ui.engine)->page);
    // Spread over the page, as a selection of scattered layers is.
    std::vector<NodeId> ids;
    const std::size_t stride = page->children.size() / targets;
    for (std::size_t i = 0; i < targets; ++i) ids.push_back(page->children[i * stride]);
    const ColorTarget target = color_target::NodePaint{ids, 0, true};
    std::size_t step = 0;
    for (auto _ : state) {
        const float v = static_cast<float>(step++ % 256) / 255.0f;
        shell::ui_color_apply(shell::main_window_frame(ui), target, doc_solid_paint({v, 0.2f, 0.4f, 1}), true);
    }
    shell::ui_color_commit(shell::main_window_frame(ui));
}

void BM_LiveColourStepOneLayerOf100k(benchmark::State& state) { live_steps(state, 1); }
BENCHMARK(BM_LiveColourStepOneLayerOf100k)->Unit(benchmark::kMillisecond);

void BM_LiveColourStepThousandLayers(benchmark::State& state) { live_steps(state, 1000); }
BENCHMARK(BM_LiveColourStepThousandLayers)->Unit(benchmark::kMillisecond);

// The shapes of the scene with a 200 × 200 rectangle on top, the layer the popup edits.
struct DamageScene {
    shell::UiState ui;
    NodeId layer = 0;
    NodeId page = 0;
};
DamageScene damage_scene() {
    Document doc = bench::shapes10k_document().doc;
    const NodeId page = bench::shapes10k_document().page;
    const NodeId layer = *doc_create_node(doc, page, RectangleKind{}, "Edited", 860, 440, 200, 200);
    doc_node_mut(doc, layer).value()->set_fills({doc_solid_paint({0.2f, 0.4f, 0.8f, 1})});
    return {shell::new_ui_state(std::move(doc), nullptr), layer, page};
}

constexpr ViewportView kView{0, 0, 1, bench::kSceneWidth, bench::kSceneHeight};

void BM_ViewportFullRender(benchmark::State& state) {
    DamageScene sc = damage_scene();
    RenderOptions o;
    for (auto _ : state) {
        std::optional<RetainedViewport> slot;
        benchmark::DoNotOptimize(render_viewport(slot, engine_current_tab(sc.ui.engine)->document, sc.page, kView, o).redrawn);
    }
}
BENCHMARK(BM_ViewportFullRender)->Unit(benchmark::kMillisecond);

void BM_ViewportAfterALiveColourStep(benchmark::State& state) {
    DamageScene sc = damage_scene();
    RenderOptions o;
    std::optional<RetainedViewport> slot;
    (void)render_viewport(slot, engine_current_tab(sc.ui.engine)->document, sc.page, kView, o);
    const ColorTarget target = color_target::NodePaint{{sc.layer}, 0, true};
    std::size_t step = 0, updated = 0;
    double redrawn = 0;
    for (auto _ : state) {
        const float v = static_cast<float>(step++ % 256) / 255.0f;
        shell::ui_color_apply(shell::main_window_frame(sc.ui), target, doc_solid_paint({v, 0.2f, 0.4f, 1}), true);
        const ViewportResult r = render_viewport(slot, engine_current_tab(sc.ui.engine)->document, sc.page, kView, o);
        updated += r.kind == ViewportResultKind::updated ? 1 : 0;
        redrawn += static_cast<double>(r.redrawn);
    }
    shell::ui_color_commit(shell::main_window_frame(sc.ui));
    // Every step an update of its damage, never a full render.
    state.counters["updated"] = static_cast<double>(updated) / static_cast<double>(step);
    state.counters["redrawn_px"] = redrawn / static_cast<double>(step);
}
BENCHMARK(BM_ViewportAfterALiveColourStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
