// The picker's "On this page" colours on a page of 200,000 layers (20,000 frames of 9 rectangles, each
// with a solid fill of one of 40 colours): counted after an edit (goal: at most 25 ms) and read from the
// store on a frame with the page unchanged (goal: far below the 0.5 ms of a whole picker frame).
// A live colour step of the popup (one frame of a drag: `fill.set` inside the gesture "Color") on one
// layer of 100,000 (goal: at most 1 ms) and on 1,000 layers at once (goal: at most 8 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "zelto/ui/colorpicker/page_colors.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto {
namespace {

constexpr std::size_t kFrames = 20000, kChildren = 9;

Engine big_page_engine() {
    Document doc = new_empty_document("Colours");
    const NodeId page = doc.pages.front();
    Node page_record = *doc_node(doc, page);
    NodeId id = doc.next_id;
    for (std::size_t f = 0; f < kFrames; ++f) {
        const NodeId frame = id++;
        Node fr = doc_node_new(frame, FrameKind{}, "Frame", 100, 100);
        fr.parent = page;
        for (std::size_t c = 0; c < kChildren; ++c) {
            const NodeId child = id++;
            Node ch = doc_node_new(child, RectangleKind{}, "Rectangle", 10, 10);
            ch.parent = frame;
            const float v = static_cast<float>((f * kChildren + c) % 40) / 40.0f;
            ch.set_fills({doc_solid_paint({v, 1 - v, 0.5f, 1})});
            fr.children.push_back(child);
            doc_nodes_insert(doc.nodes, child, NodeRef::make(std::move(ch)));
        }
        doc_nodes_insert(doc.nodes, frame, NodeRef::make(std::move(fr)));
        page_record.children.push_back(frame);
    }
    doc_nodes_insert(doc.nodes, page, NodeRef::make(std::move(page_record)));
    doc.next_id = id;
    return engine_new_with_document(std::move(doc));
}

void BM_PageColoursAfterAnEdit(benchmark::State& state) {
    Engine e = big_page_engine();
    DocTab& tab = *e.active_tab();
    UiStore store;
    for (auto _ : state) {
        ++tab.revision;  // as every edit does
        benchmark::DoNotOptimize(cp_page_colors(store, tab).size());
    }
}
BENCHMARK(BM_PageColoursAfterAnEdit)->Unit(benchmark::kMillisecond);

void BM_PageColoursUnchangedPage(benchmark::State& state) {
    Engine e = big_page_engine();
    DocTab& tab = *e.active_tab();
    UiStore store;
    cp_page_colors(store, tab);
    for (auto _ : state) benchmark::DoNotOptimize(cp_page_colors(store, tab).size());
}
BENCHMARK(BM_PageColoursUnchangedPage)->Unit(benchmark::kMicrosecond);

// 100,000 rectangles straight on the page, each with a solid fill.
Engine flat_page_engine(std::size_t count) {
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
    return engine_new_with_document(std::move(doc));
}

void live_steps(benchmark::State& state, std::size_t targets) {
    shell::UiState ui = shell::new_ui_state(flat_page_engine(100000), nullptr);
    const Node* page = doc_node(*ui.engine.active_tab()->document, ui.engine.active_tab()->page);
    // Spread over the page, as a selection of scattered layers is.
    std::vector<NodeId> ids;
    const std::size_t stride = page->children.size() / targets;
    for (std::size_t i = 0; i < targets; ++i) ids.push_back(page->children[i * stride]);
    const ColorTarget target = color_target::NodePaint{ids, 0, true};
    std::size_t step = 0;
    for (auto _ : state) {
        const float v = static_cast<float>(step++ % 256) / 255.0f;
        shell::ui_color_apply(ui, target, doc_solid_paint({v, 0.2f, 0.4f, 1}), true);
    }
    shell::ui_color_commit(ui);
}

void BM_LiveColourStepOneLayerOf100k(benchmark::State& state) { live_steps(state, 1); }
BENCHMARK(BM_LiveColourStepOneLayerOf100k)->Unit(benchmark::kMillisecond);

void BM_LiveColourStepThousandLayers(benchmark::State& state) { live_steps(state, 1000); }
BENCHMARK(BM_LiveColourStepThousandLayers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
