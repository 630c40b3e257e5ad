#include <benchmark/benchmark.h>

#include <stdexcept>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

Document page_of_rects(int count, NodeId* parent_out = nullptr, bool in_frame = false) {
    Document doc = new_empty_document("Bench");
    NodeId parent = doc.pages.front();
    if (in_frame) parent = *doc_create_node(doc, parent, FrameKind{}, "Frame", 0, 0, 1000, 1000);
    for (int i = 0; i < count; ++i)
        (void)doc_create_node(doc, parent, RectangleKind{}, "R", i % 1000, i / 1000, 10, 10);
    if (parent_out) *parent_out = parent;
    doc.changed.clear();  // as a tab holds it after its first post-edit pass
    return doc;
}

void check(const CmdResult& r) {
    if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
}

// Select every layer of a 100,000-layer page, then delete them: one command each. With a second
// argument of 1 the page also holds a main component and an instance of it, so the instance steps
// run (the goal is 50 ms without components; the run with them shows what they add).
void BM_SelectAllDelete(benchmark::State& state) {
    Document page = page_of_rects(static_cast<int>(state.range(0)));
    if (state.range(1) != 0) {
        const NodeId main = *doc_create_node(page, page.pages.front(), ComponentKind{}, "Card", 0, -200, 100, 50);
        (void)doc_create_node(page, main, RectangleKind{}, "Bg", 0, 0, 100, 50);
        page.changed.clear();
    }
    EnginePtr e = engine_make_with_document(std::move(page));
    if (state.range(1) != 0) {
        const NodeId main = doc_node(*engine_current_tab(*e)->document, engine_current_tab(*e)->page)->children.back();
        Json made = Json::object();
        made["component"] = Json(static_cast<std::uint64_t>(main));
        made["x"] = 200;
        made["y"] = -200;
        check(engine_execute(*e, "instance.create", made));
        engine_current_tab(*e)->undo.clear();
    }
    const DocPtr base = engine_current_tab(*e)->document;
    const Json empty = Json::object();
    for (auto _ : state) {
        state.PauseTiming();
        engine_current_tab(*e)->document = base;
        engine_current_tab(*e)->undo.clear();
        engine_current_tab(*e)->selection.clear();
        state.ResumeTiming();
        if (!engine_execute(*e, "select.all", empty)) {
            // Selection commands not in this build: select as they would.
            engine_set_selection(*e, doc_node(*base, base->pages.front())->children);
        }
        check(engine_execute(*e, "edit.delete", empty));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectAllDelete)->Args({100'000, 0})->Args({100'000, 1})->Unit(benchmark::kMillisecond);

// Duplicate a frame holding 10,000 layers.
void BM_DuplicateSubtree(benchmark::State& state) {
    NodeId frame = 0;
    EnginePtr e = engine_make_with_document(page_of_rects(static_cast<int>(state.range(0)), &frame, true));
    const DocPtr base = engine_current_tab(*e)->document;
    Json args = Json::object();
    args["ids"] = Json::array({frame});
    for (auto _ : state) {
        state.PauseTiming();
        engine_current_tab(*e)->document = base;
        engine_current_tab(*e)->undo.clear();
        state.ResumeTiming();
        check(engine_execute(*e, "edit.duplicate", args));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DuplicateSubtree)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One undo and one redo, on documents of growing size: the time should not grow with it.
void BM_UndoRedo(benchmark::State& state) {
    EnginePtr e = engine_make_with_document(page_of_rects(static_cast<int>(state.range(0))));
    Json args = Json::object();
    args["ids"] = Json::array({doc_node(*engine_current_tab(*e)->document, engine_current_tab(*e)->page)->children.front()});
    check(engine_execute(*e, "object.toggleVisible", args));
    const Json empty = Json::object();
    for (auto _ : state) {
        check(engine_execute(*e, "edit.undo", empty));
        check(engine_execute(*e, "edit.redo", empty));
    }
}
BENCHMARK(BM_UndoRedo)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
