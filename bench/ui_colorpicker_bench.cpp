// The picker's "On this page" colours on a page of 200,000 layers (20,000 frames of 9 rectangles, each
// with a solid fill of one of 40 colours): counted after an edit (goal: at most 25 ms) and read from the
// store on a frame with the page unchanged (goal: far below the 0.5 ms of a whole picker frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/colorpicker/page_colors.hpp"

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

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
