// Component commands over large documents, through the executor: the component list of 10,000
// components with 100,000 instances; 1,000 selected instances switched between variants of a
// 200-variant set by their property values, beside the same switch by swapping (same run); and the
// properties report of a set of 1,000 variants named with three axes; and a property of those 1,000
// variants renamed in a document of 100,000 layers.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

// Builds large documents of components, variants and instances, then times single engine commands
// on them. Each benchmark fills a Document directly, moves it into an engine and runs a named
// command in the timed loop, so the building stays outside the measured time. The two switching
// benchmarks start from the same document, so their figures can be compared. Commands that
// alternate between two states keep a flag across iterations, so that each run has a real change
// to make.
NodeId variant_layer(Document& d, NodeKind kind, NodeId parent, std::string name, double x, double y, double w, double h) {
    return *doc_create_node(d, parent, std::move(kind), std::move(name), x, y, w, h);
}

// A command that returns an error marks the benchmark as failed, so the time of a refused command
// can't pass for a result.
void run_component_command(benchmark::State& state, Engine& e, const char* command, const Json& args) {
    auto r = engine_execute(e, command, args);
    if (!r) state.SkipWithError(cmd_error_fmt(r.error()).c_str());
    benchmark::DoNotOptimize(r);
}

void BM_ComponentList(benchmark::State& state) {
    Document d = new_empty_document("List");
    const NodeId page = d.pages.front();
    std::vector<NodeId> mains;
    // Names fall into 50 groups of 200: i = 1234 gives "Group 34/Item 1234" at x 680, y 240.
    for (int i = 0; i < 10'000; ++i)
        mains.push_back(variant_layer(d, ComponentKind{}, page, fmt::format("Group {}/Item {}", i % 50, i), (i % 100) * 20.0,
                              (i / 100) * 20.0, 10, 10));
    const NodeId other = *doc_add_page(d, "Instances");
    // The modulo deals the instances out evenly, ten to each main, on a page apart from the mains.
    for (int i = 0; i < 100'000; ++i)
        (void)*comp_instantiate(d, mains[static_cast<std::size_t>(i) % mains.size()], other, (i % 300) * 20.0,
                                (i / 300) * 20.0);
    // Drops what the building edits left in the changed record, so the engine doesn't start with
    // it.
    d.changed.clear();
    EnginePtr e = engine_make_with_document(std::move(d));
    for (auto _ : state) run_component_command(state, *e, "component.list", Json::object());
}
BENCHMARK(BM_ComponentList)->Unit(benchmark::kMillisecond);

// A set of 200 variants ("Size=s0, Tone=t0" …) of two layers each, and 1,000 instances of the first.
struct Switching {
    EnginePtr e;
    std::vector<NodeId> variants;
    Json ids = Json::array();
};

Switching make_switching() {
    Document d = new_empty_document("Variants");
    const NodeId page = d.pages.front();
    Switching s;
    // The set spans y -3000 to 0, which keeps it above the instances laid out from y 0 down.
    const NodeId set = variant_layer(d, ComponentSetKind{}, page, "Set", 0, -3000, 4000, 3000);
    for (int i = 0; i < 200; ++i) {
        // Twenty sizes by ten tones make every name a distinct combination: i = 27 gives "Size=s7,
        // Tone=t1". Index 1 therefore differs from index 0 in Size alone, which both switching
        // benchmarks rely on.
        const NodeId v = variant_layer(d, ComponentKind{}, set, fmt::format("Size=s{}, Tone=t{}", i % 20, i / 20),
                               (i % 20) * 150.0, (i / 20) * 80.0, 120, 60);
        variant_layer(d, RectangleKind{}, v, "Bg", 0, 0, 120, 60);
        variant_layer(d, EllipseKind{}, v, "Dot", 10, 10, 8, 8);
        s.variants.push_back(v);
    }
    for (int i = 0; i < 1'000; ++i)
        s.ids.push_back(static_cast<std::uint64_t>(
            *comp_instantiate(d, s.variants.front(), page, (i % 40) * 150.0, (i / 40) * 80.0)));
    d.changed.clear();
    // The document is moved away here, so everything that needs it, the instance ids included, has
    // to be gathered before this line.
    s.e = engine_make_with_document(std::move(d));
    return s;
}

void BM_SetPropertiesSwitchesVariants(benchmark::State& state) {
    Switching s = make_switching();
    Json args = Json::object();
    args["ids"] = s.ids;
    bool second = false;
    for (auto _ : state) {
        args["properties"] = Json::object();
        // The flag flips before it is read, so the first iteration asks for s1 while the instances
        // still stand at s0, and the next one goes back. Tone isn't passed.
        args["properties"]["Size"] = (second = !second) ? "s1" : "s0";
        run_component_command(state, *s.e, "instance.setProperties", args);
    }
}
BENCHMARK(BM_SetPropertiesSwitchesVariants)->Unit(benchmark::kMillisecond);

void BM_SwapSwitchesVariants(benchmark::State& state) {
    Switching s = make_switching();
    Json args = Json::object();
    args["ids"] = s.ids;
    bool second = false;
    for (auto _ : state) {
        // Indices 1 and 0 are "Size=s1, Tone=t0" and "Size=s0, Tone=t0", the same pair the
        // property benchmark names.
        args["component"] = static_cast<std::uint64_t>(s.variants[(second = !second) ? 1 : 0]);
        run_component_command(state, *s.e, "instance.swap", args);
    }
}
BENCHMARK(BM_SwapSwitchesVariants)->Unit(benchmark::kMillisecond);

void BM_ComponentPropertiesOfAThousandVariants(benchmark::State& state) {
    Document d = new_empty_document("Report");
    const NodeId set = variant_layer(d, ComponentSetKind{}, d.pages.front(), "Set", 0, 0, 10'000, 10'000);
    // The three digits of i pick the three values, so no combination repeats: i = 347 gives size
    // 7, state 4, tone 3.
    for (int i = 0; i < 1'000; ++i)
        variant_layer(d, ComponentKind{}, set, fmt::format("Size=size {}, State=state {}, Tone=tone {}", i % 10, (i / 10) % 10, i / 100),
              (i % 40) * 130.0, (i / 40) * 70.0, 120, 60);
    d.changed.clear();
    EnginePtr e = engine_make_with_document(std::move(d));
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(set);
    for (auto _ : state) run_component_command(state, *e, "component.properties", args);
}
BENCHMARK(BM_ComponentPropertiesOfAThousandVariants)->Unit(benchmark::kMillisecond);

// A text property of a set of 1,000 variants renamed and back, beside 100,000 other layers.
void BM_RenamePropertyOfAThousandVariants(benchmark::State& state) {
    Document d = new_empty_document("Rename");
    const NodeId set = variant_layer(d, ComponentSetKind{}, d.pages.front(), "Set", 0, 0, 10'000, 10'000);
    for (int i = 0; i < 1'000; ++i) {
        ComponentKind k;
        // The property is put on each variant's own ComponentKind, while the command below is
        // given only the id of the set.
        k.props.emplace("Label", PropText{"Go"});
        variant_layer(d, KindBox<ComponentKind>(std::move(k)), set, fmt::format("Size=size {}", i), (i % 40) * 130.0,
              (i / 40) * 70.0, 120, 60);
    }
    const NodeId other = *doc_add_page(d, "Other");
    for (int i = 0; i < 100'000; ++i) variant_layer(d, RectangleKind{}, other, "Layer", (i % 400) * 20.0, (i / 400) * 20.0, 10, 10);
    d.changed.clear();
    EnginePtr e = engine_make_with_document(std::move(d));
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(set);
    bool second = false;
    for (auto _ : state) {
        // The old name must be read before the next line flips the flag. The first pass goes from
        // Label to Caption, the second from Caption to Label; in the other order both fields would
        // hold the same name.
        args["name"] = second ? "Caption" : "Label";
        args["newName"] = (second = !second) ? "Caption" : "Label";
        run_component_command(state, *e, "component.editProperty", args);
    }
}
BENCHMARK(BM_RenamePropertyOfAThousandVariants)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
