// Moving one of 10,000 siblings on a page of 100,000 layers with snapping on, through the canvas
// tools' pointer entry: goals at most 4 ms per pointer move and 15 ms for the press. Dragging
// thousands of selected layers on a page of 100,000: at most 4 ms per move step with 4,096 selected,
// fewer selected costing less.
#include <benchmark/benchmark.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/undo.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace {

using namespace zelto;

// Ten frames side by side, each holding 10,000 rectangles 30 units wide on a grid 50 apart.
Document pointer_scene(NodeId& moving) {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    for (int f = 0; f < 10; ++f) {
        const double fx = f * 6000.0;
        const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "F", fx, 0, 5000, 5000);
        for (int i = 0; i < 10'000; ++i) {
            const NodeId r = *doc_create_node(doc, frame, RectangleKind{}, "R", (i % 100) * 50.0, (i / 100) * 50.0,
                                              30, 30);
            if (f == 0 && i == 5050) moving = r;
        }
    }
    return doc;
}

Engine& engine(NodeId& moving) {
    static NodeId id = 0;
    static Engine e = [] {
        Engine made = engine_new_with_document(pointer_scene(id));
        made.active_tab()->viewport.snap_objects = true;
        return made;
    }();
    moving = id;
    return e;
}

PointerEvent pointer_at(PointerKind kind, double x, double y) {
    PointerEvent ev;
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    ev.screen_x = x;
    ev.screen_y = y;
    ev.zoom = 1;
    return ev;
}

// The layer at (2515, 2515) on the page: the press selects it, opens the gesture and collects the
// snap context of its 10,000 siblings.
void BM_ToolPointerPress(benchmark::State& state) {
    NodeId moving = 0;
    Engine& e = engine(moving);
    for (auto _ : state) {
        if (auto r = tool_pointer(e, e.tabs().front().id, pointer_at(PointerKind::Press, 2515, 2515)); !r) state.SkipWithError("press refused");
        state.PauseTiming();
        (void)tool_escape(e, e.tabs().front().id);
        e.active_tab()->selection.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolPointerPress)->Unit(benchmark::kMillisecond);

void BM_ToolPointerMove(benchmark::State& state) {
    NodeId moving = 0;
    Engine& e = engine(moving);
    if (auto r = tool_pointer(e, e.tabs().front().id, pointer_at(PointerKind::Press, 2515, 2515)); !r) state.SkipWithError("press refused");
    double dx = 0;
    for (auto _ : state) {
        // Each move lands somewhere else, near edges and spacings alike.
        dx = dx > 400 ? -400 : dx + 7.3;
        if (auto r = tool_pointer(e, e.tabs().front().id, pointer_at(PointerKind::Move, 2515 + dx, 2515 + dx * 0.5)); !r)
            state.SkipWithError("move refused");
    }
    (void)tool_escape(e, e.tabs().front().id);
}
BENCHMARK(BM_ToolPointerMove)->Unit(benchmark::kMillisecond);

// Rectangles 30 units wide on a grid 50 apart, 400 to a row, straight on the page.
Document flat_scene() {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    for (int i = 0; i < 100'000; ++i)
        (void)doc_create_node(doc, page, RectangleKind{}, "R", (i % 400) * 50.0, (i / 400) * 50.0, 30, 30);
    return doc;
}

// Argument: how many layers are selected (the first ones of the page, the pressed one among them).
void BM_DragSelectedLayersMoveStep(benchmark::State& state) {
    static Engine e = [] {
        Engine made = engine_new_with_document(flat_scene());
        made.active_tab()->viewport.snap_objects = true;
        return made;
    }();
    DocTab& tab = *e.active_tab();
    const auto& kids = doc_node(*tab.document, tab.page)->children;
    engine_set_selection(e, std::vector<NodeId>(kids.begin(), kids.begin() + state.range(0)));
    if (auto r = tool_pointer(e, e.tabs().front().id, pointer_at(PointerKind::Press, 15, 15)); !r) state.SkipWithError("press refused");
    double dx = 0;
    for (auto _ : state) {
        dx = dx > 400 ? -400 : dx + 7.3;
        if (auto r = tool_pointer(e, e.tabs().front().id, pointer_at(PointerKind::Move, 15 + dx, 15 + dx * 0.5)); !r)
            state.SkipWithError("move refused");
    }
    (void)tool_escape(e, e.tabs().front().id);
}
BENCHMARK(BM_DragSelectedLayersMoveStep)->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
