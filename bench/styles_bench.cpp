// Styles through the executor (handler, post-edit pass, undo step) on a page of 100,000 layers: a
// paint style used by 10,000 of them redefined; one layer moved while 2,000 styles (500 bound to
// variables) are used by 10,000 layers, beside the same move on a page without styles; 200 styles
// moved into a folder while 10,000 layers use them; the variable behind 500 bound styles changed.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

constexpr int kStyleLayers = 100'000;
constexpr int kLinked = 10'000;

// A page of rectangles; the first `linked` take their fill from the styles S:1 … S:styles in turn.
// Styles from `bound` on have their first fill bound to a colour variable with Light and Dark
// values. Written straight into the records (set-up, not timed).
EnginePtr make_engine(int styles, int bound, int linked) {
    Document doc = new_empty_document("Big");
    std::vector<NodeId> ids;
    ids.reserve(kStyleLayers);
    for (int i = 0; i < kStyleLayers; ++i)
        ids.push_back(*doc_create_node(doc, doc.pages[0], RectangleKind{}, "Layer", (i % 400) * 20.0, (i / 400) * 20.0, 10, 10));
    if (bound > 0) {
        Collection c;
        c.id = "VariableCollectionId:1";
        c.name = "Theme";
        c.modes = {Mode{c.id + "/mode1", "Light"}, Mode{c.id + "/mode2", "Dark"}};
        Variable v;
        v.id = "VariableID:1";
        v.name = "Bg";
        v.collection = c.id;
        v.values = {{c.modes[0].id, Color{1, 1, 1, 1}}, {c.modes[1].id, Color{0, 0, 0, 1}}};
        doc.variables.mut().collections.push_back(c);
        doc.variables.mut().variables.push_back(v);
    }
    auto& list = doc.styles.mut();
    for (int s = 0; s < styles; ++s) {
        Style st{fmt::format("S:{}", s + 1), fmt::format("Style {}", s), "", StylePaint{{doc_solid_paint(Color{1, 0, 0, 1})}}, {}};
        if (s < bound) st.bound["fills/0/color"] = "VariableID:1";
        list.push_back(std::move(st));
    }
    for (int i = 0; i < linked; ++i) {
        Node* n = doc_node_mut_opt(doc, ids[static_cast<std::size_t>(i)]);
        n->styles_mut().fill = (*doc.styles)[static_cast<std::size_t>(i % styles)].id;
        n->set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    }
    return engine_make_with_document(std::move(doc));
}

void BM_StyleUpdateUsedByManyLayers(benchmark::State& state) {
    EnginePtr e = make_engine(1, 0, kLinked);
    const char* colors[] = {"#00FF00", "#0000FF"};
    int i = 0;
    for (auto _ : state) {
        auto r = engine_execute(*e, "style.update", Json{{"style", "S:1"}, {"value", colors[i++ % 2]}});
        if (!r) state.SkipWithError("the update failed");
        engine_current_tab(*e)->undo.clear();
    }
}
BENCHMARK(BM_StyleUpdateUsedByManyLayers)->Unit(benchmark::kMillisecond);

// The same 10,000 fills set by node.set on a page without styles: what the executor and the
// post-edit pass cost for that many changed layers.
void BM_SetFillsOfManyLayers(benchmark::State& state) {
    EnginePtr e = make_engine(0, 0, 0);
    Json ids = Json::array();
    for (int i = 0; i < kLinked; ++i) ids.push_back(static_cast<std::uint64_t>(i + 2));
    const char* colors[] = {"#00FF00", "#0000FF"};
    int i = 0;
    for (auto _ : state) {
        auto r = engine_execute(*e, "node.set", Json{{"ids", ids}, {"props", {{"fills", Json::array({colors[i++ % 2]})}}}});
        if (!r) state.SkipWithError("the edit failed");
        engine_current_tab(*e)->undo.clear();
    }
}
BENCHMARK(BM_SetFillsOfManyLayers)->Unit(benchmark::kMillisecond);

// Argument 0: a page without styles; 1: 2,000 styles, 500 bound, used by 10,000 layers.
void BM_EditOneLayerBesideStyles(benchmark::State& state) {
    EnginePtr e = state.range(0) == 0 ? make_engine(0, 0, 0) : make_engine(2'000, 500, kLinked);
    Json args{{"ids", Json::array({static_cast<std::uint64_t>(kStyleLayers / 2)})}, {"props", Json::object()}};
    double x = 0;
    for (auto _ : state) {
        args["props"]["x"] = x += 1;
        auto r = engine_execute(*e, "node.set", args);
        if (!r) state.SkipWithError("the edit failed");
    }
}
BENCHMARK(BM_EditOneLayerBesideStyles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The variable that 500 of the 2,000 styles bind changes: every bound style and its layers follow.
void BM_VariableSetBehindBoundStyles(benchmark::State& state) {
    EnginePtr e = make_engine(2'000, 500, kLinked);
    const char* colors[] = {"#00FF00", "#0000FF"};
    int i = 0;
    for (auto _ : state) {
        auto r = engine_execute(*e, "variable.set", Json{{"variable", "Bg"}, {"value", colors[i++ % 2]}});
        if (!r) state.SkipWithError("the change failed");
        engine_current_tab(*e)->undo.clear();
    }
}
BENCHMARK(BM_VariableSetBehindBoundStyles)->Unit(benchmark::kMillisecond);

void BM_StyleMoveIntoFolder(benchmark::State& state) {
    EnginePtr e = make_engine(200, 0, kLinked);
    Json styles = Json::array();
    for (int s = 0; s < 200; ++s) styles.push_back(fmt::format("S:{}", s + 1));
    const char* folders[] = {"Brand/Blog", "Brand/News"};
    int i = 0;
    for (auto _ : state) {
        auto r = engine_execute(*e, "style.move", Json{{"styles", styles}, {"folder", folders[i++ % 2]}});
        if (!r) state.SkipWithError("the move failed");
        engine_current_tab(*e)->undo.clear();
    }
}
BENCHMARK(BM_StyleMoveIntoFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
