// A press with the Move tool on a layer of a selection of all 100,000 layers of a page, and its release
// (goal: the press under 50 ms, what its move needs, not a pass over the selection for each layer).
#include <benchmark/benchmark.h>

#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "pointer_at.hpp"
#include "zelto/engine/tools/pointer.hpp"

namespace {

using namespace zelto;


void BM_PressOnAFullSelection(benchmark::State& state) {
    Document doc = new_empty_document("Bench");
    std::vector<NodeId> all;
    all.reserve(100'000);
    for (int i = 0; i < 100'000; ++i)
        all.push_back(*doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", (i % 400) * 20, (i / 400) * 20, 10, 10));
    EnginePtr e = engine_make_with_document(std::move(doc));
    DocTab& opened = *engine_current_tab(*e);
    engine_set_selection(opened, all);
    const TabId tab = opened.id;
    const Point inside{2005, 1005};  // the middle of a layer in the middle of the page
    for (auto _ : state) {
        auto r = tool_pointer(*e, tab, bench::pointer_at(PointerKind::Press, inside));
        if (!r) {
            state.SkipWithError(cmd_error_fmt(r.error()).c_str());
            break;
        }
        state.PauseTiming();
        (void)tool_pointer(*e, tab, bench::pointer_at(PointerKind::Release, inside));
        engine_set_selection(*engine_current_tab(*e), all);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PressOnAFullSelection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
