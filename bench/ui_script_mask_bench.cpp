// The scripts the interface's fonts must cover, on a frame where nothing changed: a 100,000-layer
// document with Japanese, Korean and Chinese names is scanned once, and later frames only compare the
// tab and its revision (goal ≤ 5 µs a frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ui_headless.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

constexpr int kLayers = 100000;

Document named_layers() {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    Node page_record = *doc_node(doc, page);
    const char* names[] = {"Rectangle", "\xE3\x83\x9C\xE3\x82\xBF\xE3\x83\xB3", "\xEB\xB2\x84\xED\x8A\xBC",
                           "\xE6\x8C\x89\xE9\x92\xAE"};
    for (int i = 0; i < kLayers; ++i) {
        const NodeId id = doc_alloc_node_id(doc).value();
        Node n = doc_node_new(id, RectangleKind{}, std::string(names[i % 4]) + " " + std::to_string(i), 10, 10);
        n.parent = page;
        doc_nodes_insert(doc.nodes, id, NodeRef(std::move(n)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(doc.nodes, page, NodeRef::make(std::move(page_record)));
    return doc;
}

void BM_ScriptMaskUnchangedFrame(benchmark::State& state) {
    UiState ui = new_ui_state(named_layers(), nullptr);
    bench::HeadlessUi h;
    ui_follow_scripts(main_window_frame(ui), h.ctx);  // the first frame scans the document
    for (auto _ : state) ui_follow_scripts(main_window_frame(ui), h.ctx);
    state.counters["scripts"] = ui.font_scripts;
}
BENCHMARK(BM_ScriptMaskUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto::shell

BENCHMARK_MAIN();
