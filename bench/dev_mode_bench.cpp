// Dev mode's reads as the panels ask for them while they draw, and its commands on large files:
// the sections of one layer beside 10,000 variables and 1,000 styles, the ready-for-dev list and
// the hand-off assets over large pages, the comparison of a 40,000-layer ready frame with 2,000
// changes, and the playground on a small and a large document.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "data_scale.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/dev_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

using bench::kDataDivisor;

// Makes a layer at 0, 0 in its parent and returns the new id. The creation result is dereferenced
// without a check, so `parent` must already be a node of `d`.
NodeId add(Document& d, NodeKind kind, NodeId parent, double w = 20, double h = 20) {
    return *doc_create_node(d, parent, std::move(kind), "Layer", 0, 0, w, h);
}

// Frames of 99 rectangles each under the first page, `layers` layers in all.
NodeId fill_page(Document& d, int layers) {
    const NodeId page = d.pages.front();
    NodeId last = 0;
    // Both loops advance the same count and frames count too, so the total is exact: 250 layers
    // become two frames of 99 rectangles and a third of 49. The id returned is the last rectangle
    // made, or 0 when `layers` is below 2.
    for (int made = 0; made < layers;) {
        const NodeId f = add(d, FrameKind{}, page, 2000, 2000);
        ++made;
        for (int i = 0; i < 99 && made < layers; ++i, ++made) last = add(d, RectangleKind{}, f);
    }
    return last;
}

void BM_InspectSections(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    const NodeId target = fill_page(d, 100'000 / kDataDivisor);
    Variables& vars = d.variables.mut();
    for (int i = 0; i < 10'000 / kDataDivisor; ++i) {
        Variable v;
        v.id = fmt::format("v{}", i);
        v.name = fmt::format("Tokens/{}", i);
        vars.variables.push_back(std::move(v));
    }
    auto& styles = d.styles.mut();
    for (int i = 0; i < 1'000 / kDataDivisor; ++i) {
        Style s;
        s.id = fmt::format("s{}", i);
        s.name = fmt::format("Style {}", i);
        styles.push_back(std::move(s));
    }
    Node& n = *doc_node_mut_opt(d, target);
    // Index of the last variable, 9,999 with a divisor of 1, so a plain search from the front
    // would have to pass the whole list to find it.
    const int last_var = 10'000 / kDataDivisor - 1;
    n.set_fills({doc_solid_paint({1, 0, 0, 1}), doc_solid_paint({0, 1, 0, 1})});
    n.set_strokes({doc_solid_paint({0, 0, 0, 1})});
    n.set_effects({Effect{DropShadow{}, true}});
    // The bindings take different ways through the lookup: one names its variable by name, two by
    // id, and "missing" matches no id or name in the list.
    n.bound_mut() = {{"fills/1/color", fmt::format("Tokens/{}", last_var)},
                     {"width", fmt::format("v{}", last_var)},
                     {"strokes/0/color", "v1"},
                     {"strokeWeight", "missing"}};
    // The style is also given by name and is the last in its list, "Style 999" with a divisor of
    // 1.
    n.styles_mut().effect = fmt::format("Style {}", 1'000 / kDataDivisor - 1);
    Engine e;  // its caches hold the name indexes the inspector keeps from frame to frame
    for (auto _ : state) benchmark::DoNotOptimize(dev_inspect_sections(d, target, ColorFormat::hsl, e.context().caches()));
}
BENCHMARK(BM_InspectSections)->Unit(benchmark::kMicrosecond);

void BM_StatusList(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    fill_page(d, 250'000 / kDataDivisor);
    int k = 0;
    // Marks the 10th, 20th and so on: 250,000 layers make 2,500 frames, of which 250 are ready.
    // Only the frames' own records are written, so the page's child list stays as it is during the
    // walk.
    for (NodeId f : doc_node(d, d.pages.front())->children)
        if (++k % 10 == 0) doc_node_mut_opt(d, f)->dev_status = DevStatus::readyForDev;
    Engine e;
    // The document stays unchanged between calls and the engine outlives the loop, so later calls
    // can use what the first left in the caches.
    for (auto _ : state) benchmark::DoNotOptimize(dev_status_list(d, DevStatusFilter::any, false, 0, e.context().caches()));
}
BENCHMARK(BM_StatusList)->Unit(benchmark::kMillisecond);

// A new version before every listing (one layer renamed), so every call walks.
void BM_StatusListAfterEdit(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    const NodeId last = fill_page(d, 250'000 / kDataDivisor);
    int k = 0;
    for (NodeId f : doc_node(d, d.pages.front())->children)
        if (++k % 10 == 0) doc_node_mut_opt(d, f)->dev_status = DevStatus::readyForDev;
    std::uint64_t n = 0;
    Engine e;
    for (auto _ : state) {
        // Switching between two names makes each write a real change: the first iteration sets
        // "A", the second "B". The layer is a plain rectangle, so the set of ready frames stays
        // the same.
        doc_node_mut_opt(d, last)->name = (++n % 2) ? "A" : "B";
        benchmark::DoNotOptimize(dev_status_list(d, DevStatusFilter::any, false, 0, e.context().caches()));
    }
}
BENCHMARK(BM_StatusListAfterEdit)->Unit(benchmark::kMillisecond);

void BM_CollectAssets(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    fill_page(d, 100'000 / kDataDivisor);
    const NodeId page = d.pages.front();
    // A few icons among the frames, so the walk classifies and stops early in some.
    int k = 0;
    // The icon goes into the frame, not the page, so the child list being walked does not grow.
    // With 100,000 layers there are 1,000 frames and 20 icons.
    for (NodeId f : doc_node(d, page)->children)
        if (++k % 50 == 0) add(d, KindBox<VectorKind>(VectorKind{}), f, 16, 16);
    const std::vector<NodeId> ids{page};
    for (auto _ : state) benchmark::DoNotOptimize(dev_collect_assets(d, ids));
}
BENCHMARK(BM_CollectAssets)->Unit(benchmark::kMillisecond);

void BM_Compare(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    const NodeId frame = add(d, FrameKind{}, d.pages.front(), 5000, 5000);
    // Holds the rectangles only, not their groups: 400 groups of 99 give 39,600 entries, and a
    // step of 20 over them renames 1,980.
    std::vector<NodeId> layers;
    for (int g = 0; g < 400 / kDataDivisor; ++g) {
        const NodeId group = add(d, FrameKind{}, frame, 500, 500);
        for (int i = 0; i < 99; ++i) layers.push_back(add(d, RectangleKind{}, group));
    }
    // The snapshot has to be taken before the renames below, since it is the old side of the
    // comparison; taken after them, both sides would hold the same names.
    DevSnapshot snap;
    for (NodeId id : doc_subtree_ids(d, frame)) snap.nodes.push_back(*d.nodes.find(id));
    // Filed under the frame's id, the same id the command gets in its arguments.
    d.dev_snapshots.mut()[frame] = Shared<DevSnapshot>(std::move(snap));
    Node& f = *doc_node_mut_opt(d, frame);
    f.dev_status = DevStatus::readyForDev;
    f.dev_changed = true;
    // Every twentieth layer renamed: 2,000 changes in 40,000 layers.
    for (std::size_t i = 0; i < layers.size(); i += 20) doc_node_mut_opt(d, layers[i])->name = "Changed";
    // The document moves into the engine here, so all setup through `d` must come before this
    // line. The ids stay usable because they are plain values.
    Engine e = engine_new_with_document(std::move(d));
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(frame);
    for (auto _ : state) benchmark::DoNotOptimize(e.execute("dev.compare", args));
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond);

void BM_Playground(benchmark::State& state) {
    Document d = new_empty_document("Bench");
    fill_page(d, static_cast<int>(state.range(0)));
    // Added after the filler, so the component is the page's last child and its own subtree stays
    // at one rectangle whatever the page size.
    const NodeId card = add(d, ComponentKind{}, d.pages.front(), 200, 80);
    add(d, RectangleKind{}, card, 200, 80);
    Engine e = engine_new_with_document(std::move(d));
    // The property is added once, outside the timed loop, and must exist before the playground is
    // asked to set it.
    Json prop = Json::object();
    prop["id"] = static_cast<std::uint64_t>(card);
    prop["name"] = "Title";
    prop["type"] = "text";
    prop["default"] = "OK";
    (void)e.execute("component.addProperty", prop);
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(card);
    // The value differs from the default "OK", so the call asks for a changed property and not the
    // component as it stands.
    args["properties"] = Json{{"Title", "Go"}};
    for (auto _ : state) benchmark::DoNotOptimize(e.execute("component.playground", args));
}
// Only the large size shrinks with the divisor; with a divisor of 1 the runs have 1,000 and
// 100,000 filler layers.
BENCHMARK(BM_Playground)->Arg(1'000)->Arg(100'000 / kDataDivisor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
