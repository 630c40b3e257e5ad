// Variables through the executor (handler, post-edit pass, undo step): a mode switch on a frame of
// bound layers, one value change among many bound layers, an import into a document that already
// holds every variable, and many creations in a row with their history kept.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

Json args(std::initializer_list<std::pair<const char*, Json>> kv) {
    Json o = Json::object();
    for (auto& [k, v] : kv) o[k] = v;
    return o;
}

// A set-up step; its undo step is dropped so that set-up keeps no history of copies.
void variables_must(Engine& e, std::string_view cmd, const Json& a) {
    if (!e.execute(cmd, a)) throw std::runtime_error(std::string(cmd));
    e.tabs()[0].undo.clear();
}

// A Theme collection (Light, Dark) with `colors` colour and `numbers` number variables, written
// straight into the store (set-up, not timed).
void theme(Engine& e, int colors, int numbers) {
    variables_must(e, "variable.createCollection", args({{"name", "Theme"}, {"modes", Json::array({"Light", "Dark"})}}));
    Variables& store = doc_mut(e.tabs()[0]).variables.mut();
    const std::string cid = store.collections.front().id;
    const std::string light = cid + "/mode1", dark = cid + "/mode2";
    for (int i = 0; i < colors + numbers; ++i) {
        Variable v;
        v.id = fmt::format("VariableID:{}", i + 1);
        v.collection = cid;
        if (i < colors) {
            v.name = fmt::format("c{}", i);
            v.values = {{light, Color{1, 1, 1, 1}}, {dark, Color{0, 0, static_cast<float>(i % 256) / 255, 1}}};
        } else {
            v.name = fmt::format("n{}", i - colors);
            v.resolvedType = VariableType::number;
            v.values = {{light, 100.0}, {dark, static_cast<double>(i % 100)}};
        }
        store.variables.push_back(std::move(v));
    }
}

// Layers bound straight in the records (set-up, not timed): fill to one of the first `colors` colour
// variables and opacity to one of the first `numbers` number variables (which follow the theme's
// `theme_colors` colours).
void bind_all(Engine& e, const std::vector<NodeId>& ids, int colors, int numbers, int theme_colors) {
    Document& d = doc_mut(e.tabs()[0]);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Node* n = doc_node_mut_opt(d, ids[i]);
        n->bound_mut()["fill"] = d.variables->variables[i % static_cast<std::size_t>(colors)].id;
        n->bound_mut()["opacity"] = d.variables->variables[static_cast<std::size_t>(theme_colors) + i % static_cast<std::size_t>(numbers)].id;
    }
    d.changed.clear();
}

// variable.setMode on a frame holding `count` bound layers (200 variables), Light and Dark in turn.
void BM_VariableSetModeOnBoundFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Document doc = new_empty_document("Bench");
    const NodeId frame = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "Frame", 0, 0, 2000, 2000);
    std::vector<NodeId> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(*doc_create_node(doc, frame, RectangleKind{}, "R", i % 100 * 20, i / 100 * 20, 10, 10));
    Engine e = engine_new_with_document(std::move(doc));
    theme(e, 100, 100);
    bind_all(e, ids, 100, 100, 100);
    variables_must(e, "variable.set", args({{"variable", "c0"}, {"value", "#000001"}}));
    const Json to[2] = {args({{"ids", Json::array({frame})}, {"collection", "Theme"}, {"mode", "Dark"}}),
                        args({{"ids", Json::array({frame})}, {"collection", "Theme"}, {"mode", "Light"}})};
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.execute("variable.setMode", to[k++ % 2]));
        e.tabs()[0].undo.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VariableSetModeOnBoundFrame)->Arg(10'000)->Unit(benchmark::kMillisecond);

// variable.set of a variable bound by 100 layers, with `bound` layers bound in all (the others to
// other variables).
void BM_VariableSetAmongBoundLayers(benchmark::State& state) {
    const auto bound = static_cast<int>(state.range(0));
    Document doc = new_empty_document("Bench");
    std::vector<NodeId> ids;
    for (int i = 0; i < bound; ++i)
        ids.push_back(*doc_create_node(doc, doc.pages.front(), RectangleKind{}, "R", i % 300 * 20, i / 300 * 20, 10, 10));
    Engine e = engine_new_with_document(std::move(doc));
    theme(e, 1000, 1);
    // Layers 0, 1000, 2000, ... share c0 when there are 100,000; with 100 layers all of them do.
    bind_all(e, ids, bound >= 1000 ? 1000 : 1, 1, 1000);
    const Json set[2] = {args({{"variable", "c0"}, {"mode", "Light"}, {"value", "#FF0000"}}),
                         args({{"variable", "c0"}, {"mode", "Light"}, {"value", "#00FF00"}})};
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.execute("variable.set", set[k++ % 2]));
        e.tabs()[0].undo.clear();
    }
}
BENCHMARK(BM_VariableSetAmongBoundLayers)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

// variable.import of `count` variables into a document that holds them all already.
void BM_VariableImportKnown(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine e = engine_new_with_document(new_empty_document("Bench"));
    theme(e, count / 2, count / 2);
    const Json text = *e.execute("variable.export", Json::object());
    const Json in = args({{"variables", json_parse(text["text"].get<std::string>())}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.execute("variable.import", in));
        e.tabs()[0].undo.clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VariableImportKnown)->Arg(10'000)->Unit(benchmark::kMillisecond);

// `count` variable.create one after another with their undo steps kept, as a script adding a
// palette would: each step may keep only what it changed.
void BM_VariableCreateMany(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const Json collection = args({{"name", "Palette"}, {"modes", Json::array({"Light", "Dark"})}});
    for (auto _ : state) {
        state.PauseTiming();
        Engine e = engine_new_with_document(new_empty_document("Bench"));
        variables_must(e, "variable.createCollection", collection);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            const Json a = args({{"collection", "Palette"}, {"name", fmt::format("c{}", i)}, {"type", "color"},
                                 {"value", "#336699"}});
            if (!e.execute("variable.create", a)) state.SkipWithError("variable.create");
        }
        state.PauseTiming();
        if (e.tabs()[0].document->variables->variables.size() != static_cast<std::size_t>(count))
            state.SkipWithError("variable count");
        // The engine and its history are freed outside the timing.
        { Engine gone = std::move(e); }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VariableCreateMany)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
