// Annotation cards on the canvas, one frame built into the painter's shape list: 2,000 annotated
// frames with 10 notes each spread over the view (goal ≤ 3 ms a frame), and the same layers piled on
// one spot, where every card meets the ones before it. Handing the list to the toolkit is not measured.
#include <benchmark/benchmark.h>

#include <string>

#include "canvas_state.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/canvas/overlays/annotations.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

constexpr UiRect kCanvas{0, 0, 1600, 1000};

// `layers` frames in a grid `columns` wide (or all at one spot with 0), each with `notes` notes.
UiState annotated(std::size_t layers, std::size_t notes, std::size_t columns) {
    Document d = new_empty_document("Annotations");
    const NodeId page = d.pages.front();
    for (std::size_t i = 0; i < layers; ++i) {
        const double x = columns ? static_cast<double>(i % columns) * 40 : 100;
        const double y = columns ? static_cast<double>(i / columns) * 30 : 100;
        auto id = doc_create_node(d, page, FrameKind{}, "Frame", x, y, 20, 20);
        if (!id) throw std::runtime_error(id.error().message());
        Node& n = **doc_node_mut(d, *id);
        for (std::size_t k = 0; k < notes; ++k)
            n.annotations_mut().push_back(Annotation{"A note for developers, long enough to wrap onto a second line " +
                                                   std::to_string(k),
                                               {},
                                               std::nullopt});
    }
    UiState ui = bench::canvas_state(std::move(d), kCanvas, 800, 500);
    ui.main_window.panels.right_tab = RightTab::Inspect;
    return ui;
}

void cards_loop(benchmark::State& state, UiState& ui) {
    CanvasPainter painter(canvas_measure_fixed);
    std::size_t shapes = 0;
    for (auto _ : state) {
        painter.clear();
        annotation_canvas_overlay(main_window_frame(ui), painter, ui_tokens_light(), kCanvas);
        shapes = painter.kept().size();
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}

void BM_AnnotationCards2000Layers(benchmark::State& state) {
    UiState ui = annotated(2000, 10, 50);
    cards_loop(state, ui);
}
BENCHMARK(BM_AnnotationCards2000Layers)->Unit(benchmark::kMillisecond);

void BM_AnnotationCardsPiledOnOneSpot(benchmark::State& state) {
    UiState ui = annotated(2000, 10, 0);
    cards_loop(state, ui);
}
BENCHMARK(BM_AnnotationCardsPiledOnOneSpot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto::shell

BENCHMARK_MAIN();
