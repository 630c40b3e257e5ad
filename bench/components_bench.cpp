// Main-component edits carried into 1,000 instances of a main that nests two more (A holds an
// instance of B, B one of C; about 20 layers per instance), run through the full executor: a fill
// and a text of C changed, a rectangle added to C, the fill change beside 100,000 unrelated layers,
// and a fill set inside one instance (compare with BM_EditOneLayerThroughExecutor of the engine
// benchmarks in the same run).
#include <benchmark/benchmark.h>

#include <string>

#include "zelto/base/json.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

constexpr int kInstances = 1'000;

struct Mains {
    EnginePtr e;
    NodeId c_rect = 0, c_text = 0, c_main = 0, inside = 0;
};

NodeId component_layer(Document& d, NodeKind kind, NodeId parent, double x, double y, double w, double h) {
    return *doc_create_node(d, parent, std::move(kind), "Layer", x, y, w, h);
}

NodeId text_layer(Document& d, NodeId parent, double x, double y) {
    TextData t;
    t.characters = "Label";
    return component_layer(d, KindBox<TextData>(std::move(t)), parent, x, y, 60, 16);
}

Mains make_mains(int unrelated) {
    Document d = new_empty_document("Mains");
    const NodeId page = d.pages.front();
    Mains m;
    // C: six layers; B: an instance of C and five layers; A: an instance of B and four layers.
    const NodeId c = component_layer(d, ComponentKind{}, page, 0, -400, 120, 60);
    m.c_main = c;
    m.c_rect = component_layer(d, RectangleKind{}, c, 0, 0, 120, 60);
    m.c_text = text_layer(d, c, 8, 8);
    for (int i = 0; i < 4; ++i) component_layer(d, EllipseKind{}, c, 10.0 + 12 * i, 40, 8, 8);
    const NodeId b = component_layer(d, ComponentKind{}, page, 200, -400, 140, 120);
    (void)*comp_instantiate(d, c, b, 0, 0);
    for (int i = 0; i < 5; ++i) component_layer(d, RectangleKind{}, b, 10.0 * i, 70, 8, 8);
    const NodeId a = component_layer(d, ComponentKind{}, page, 400, -400, 160, 180);
    (void)*comp_instantiate(d, b, a, 0, 0);
    for (int i = 0; i < 3; ++i) component_layer(d, RectangleKind{}, a, 10.0 * i, 130, 8, 8);
    text_layer(d, a, 0, 150);
    NodeId first = 0;
    for (int i = 0; i < kInstances; ++i) {
        const NodeId inst = *comp_instantiate(d, a, page, (i % 40) * 200.0, (i / 40) * 200.0);
        if (i == kInstances / 2) first = inst;
    }
    m.inside = doc_node(d, first)->children.back();
    if (unrelated > 0) {
        const NodeId other = *doc_add_page(d, "Other");
        for (int i = 0; i < unrelated; ++i) component_layer(d, RectangleKind{}, other, (i % 400) * 20.0, (i / 400) * 20.0, 10, 10);
    }
    d.changed.clear();
    m.e = engine_make_with_document(std::move(d));
    return m;
}

Json fill_args(NodeId id, bool second) {
    Json args = Json::object();
    args["ids"] = Json::array({static_cast<std::uint64_t>(id)});
    args["props"] = Json::object();
    args["props"]["fills"] = second ? "#3366FF" : "#FF6633";
    return args;
}

void run_component_edit(benchmark::State& state, Engine& e, const char* command, const Json& args) {
    auto r = engine_execute(e, command, args);
    if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
}

// Argument: unrelated layers on another page.
void BM_CompMainFillPropagates(benchmark::State& state) {
    Mains m = make_mains(static_cast<int>(state.range(0)));
    bool second = false;
    for (auto _ : state) run_component_edit(state, *m.e, "node.set", fill_args(m.c_rect, second = !second));
}
BENCHMARK(BM_CompMainFillPropagates)->Arg(0)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_CompMainTextPropagates(benchmark::State& state) {
    Mains m = make_mains(0);
    Json args = Json::object();
    args["ids"] = Json::array({static_cast<std::uint64_t>(m.c_text)});
    bool second = false;
    for (auto _ : state) {
        args["props"] = Json::object();
        args["props"]["text"] = (second = !second) ? "Label two" : "Label";
        run_component_edit(state, *m.e, "node.set", args);
    }
}
BENCHMARK(BM_CompMainTextPropagates)->Unit(benchmark::kMillisecond);

void BM_CompMainLayerAdded(benchmark::State& state) {
    Mains m = make_mains(0);
    Json create = Json::object();
    create["type"] = "rectangle";
    create["parent"] = static_cast<std::uint64_t>(m.c_main);
    create["x"] = 100;
    create["y"] = 4;
    create["width"] = 8;
    create["height"] = 8;
    for (auto _ : state) {
        auto r = engine_execute(*m.e, "node.create", create);
        if (!r) {
            state.SkipWithError(cmd_error_fmt(r.error()).c_str());
            break;
        }
        state.PauseTiming();
        Json del = Json::object();
        del["ids"] = Json::array({(*r)["id"]});
        run_component_edit(state, *m.e, "edit.delete", del);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompMainLayerAdded)->Unit(benchmark::kMillisecond);

void BM_CompFillInsideOneInstance(benchmark::State& state) {
    Mains m = make_mains(0);
    bool second = false;
    for (auto _ : state) run_component_edit(state, *m.e, "node.set", fill_args(m.inside, second = !second));
}
BENCHMARK(BM_CompFillInsideOneInstance)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
