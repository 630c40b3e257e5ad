// Libraries through the executor: publishing an unchanged 20,000-layer file beside building its
// library alone (same run); placing a component of 2,000 layers with 50 dependencies the first time
// and again (copy reused); the read-only guard after a one-layer edit beside 50,000 copied layers;
// the update listing of 5 libraries of 1,000 components with 2,000 copies; removing a library whose
// 2,000 copies nothing uses in a file of 100,000 layers; and accepting 100 changed components used
// by 10,000 instances beside pushing the same edits from one instance of each into local mains.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

#include "areas/library/library_guard.hpp"
#include "library_files.hpp"
#include "areas/library/library_publish.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

// Layers are 10 by 10. The returned id serves as the parent of further layers or as the main of an
// instance.
NodeId layer(Document& d, NodeKind kind, NodeId parent, std::string name, double x = 0, double y = 0) {
    return *doc_create_node(d, parent, std::move(kind), std::move(name), x, y, 10, 10);
}

// For the timed calls: a refused command marks the benchmark as failed and gives a null value
// back, while setup steps go through must().
Json run(benchmark::State& state, Engine& e, std::string_view command, const Json& args) {
    auto r = e.execute(command, args);
    if (!r) {
        state.SkipWithError(cmd_error_fmt(r.error()).c_str());
        return Json();
    }
    return *r;
}

using bench::must;
using bench::publish_to;

// One folder serves the whole process, made on first use. Benchmarks share it, so each setup uses
// file names of its own; a setup that runs again publishes to the same path again.
bench::LibraryFolder& folder() {
    static bench::LibraryFolder f;
    return f;
}

// 500 components of 40 layers (20,000 layers), 300 paint styles and 2,000 number variables.
Document big_kit() {
    Document d = new_empty_document("Kit");
    const NodeId page = d.pages.front();
    Variables& vars = d.variables.mut();
    // One collection with the single mode M:1. Each variable names both by id, so the strings
    // "C:1" and "M:1" below have to match these.
    vars.collections.push_back(Collection{"C:1", "Numbers", {Mode{"M:1", "One"}}, {}});
    for (int i = 0; i < 2000; ++i) {
        Variable v;
        v.id = fmt::format("V:{}", i + 1);
        v.name = fmt::format("n/{}", i);
        v.collection = "C:1";
        v.resolvedType = VariableType::number;
        v.values["M:1"] = static_cast<double>(i);
        vars.variables.push_back(std::move(v));
    }
    // Ids run from S:1 to S:300, the range the components' fills pick from.
    for (int i = 0; i < 300; ++i)
        d.styles.mut().push_back(Style{fmt::format("S:{}", i + 1), fmt::format("Fill {}", i), "",
                                       StylePaint{{doc_solid_paint(Color{1, 0, 0, 1})}}, {}});
    for (int c = 0; c < 500; ++c) {
        // c % 20 spreads the components over 20 name groups of 25: component 23 is "Group 3/Item
        // 23".
        const NodeId comp = layer(d, ComponentKind{}, page, fmt::format("Group {}/Item {}", c % 20, c), c * 20.0, 0);
        // 39 rectangles and the component itself make 40 layers, and 500 of those make 20,000.
        for (int k = 0; k < 39; ++k) {
            const NodeId r = layer(d, RectangleKind{}, comp, fmt::format("r{}", k));
            // Only the first rectangle takes a style. Components 0 and 300 both get S:1, so the
            // first 200 styles are used twice and the other 100 once.
            if (k == 0) (**doc_node_mut(d, r)).styles_mut().fill = fmt::format("S:{}", c % 300 + 1);
        }
    }
    // The finished kit starts with an empty change record, as if none of the layers above had just
    // been made.
    d.changed.clear();
    return d;
}

// Publishing again with nothing changed, beside building the same library from nothing.
void BM_LibraryPublishUnchanged(benchmark::State& state) {
    Engine e = engine_new_with_document(big_kit());
    // The first version is published outside the timing, so every timed call meets a file that is
    // already published as it stands.
    must(e, "library.publish", Json::object());
    for (auto _ : state) {
        auto r = e.execute("library.publish", Json::object());
        // The test is turned round on purpose: with nothing changed the command has to refuse, and
        // a success means a needless new version was made.
        if (r) state.SkipWithError("published a new version of an unchanged file");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LibraryPublishUnchanged)->Unit(benchmark::kMillisecond);

void BM_LibraryBuildAlone(benchmark::State& state) {
    const Document d = big_kit();
    // The offer is worked out before the timing. The request keeps a pointer to it, so it has to
    // outlive the loop.
    const PublishableAssets offer = lib_default_publish_offer(d, nullptr);
    const LibPublishRequest request{&offer, std::nullopt, 1, 0, {}};
    // The library is built by a direct call, without the engine's command handling, to show how
    // much of a publish the build itself takes.
    for (auto _ : state) {
        auto lib = lib_publish_library(d, nullptr, request);
        if (!lib) state.SkipWithError(cmd_error_fmt(lib.error()).c_str());
        benchmark::DoNotOptimize(lib);
    }
}
BENCHMARK(BM_LibraryBuildAlone)->Unit(benchmark::kMillisecond);

// A kit whose "Big" component holds 2,000 layers, among them instances of 50 other components.
struct Placing {
    Engine e;
    // The tab's document with the library added and nothing placed yet, put back before each timed
    // placement.
    DocPtr before;
};

Placing make_placing() {
    Document kit = new_empty_document("Kit");
    const NodeId page = kit.pages.front();
    std::vector<NodeId> deps;
    // The dependencies come first because the instances inside "Big" need their ids. Each is a
    // component with one rectangle.
    for (int i = 0; i < 50; ++i) {
        deps.push_back(layer(kit, ComponentKind{}, page, fmt::format("Dep {}", i), i * 20.0, 500));
        layer(kit, RectangleKind{}, deps.back(), "r");
    }
    const NodeId big = layer(kit, ComponentKind{}, page, "Big");
    // 1,950 rectangles here and the 50 instances below make the 2,000 layers inside "Big".
    for (int i = 0; i < 1950; ++i) layer(kit, RectangleKind{}, big, fmt::format("r{}", i));
    for (NodeId dep : deps) layer(kit, InstanceKind{dep, {}}, big, "dep");
    kit.changed.clear();
    const fs::path path = folder().path / "place.zelto";
    publish_to(path, std::move(kit));
    Placing p{engine_new_with_document(new_empty_document("App")), nullptr};
    must(p.e, "library.add", Json{{"path", path.string()}});
    // Taken after library.add: the list of enabled libraries is part of the document, so an
    // earlier snapshot would lose the library when put back.
    p.before = p.e.tabs().at(0).document;
    return p;
}

void BM_LibraryPlaceFirst(benchmark::State& state) {
    Placing p = make_placing();
    const Json args{{"library", "Kit"}, {"component", "Big"}};
    for (auto _ : state) {
        state.PauseTiming();
        // Putting the old document back removes the copies the last iteration brought in. Without
        // it only the first iteration would be a first placement. The clock is stopped, so the
        // swap isn't measured.
        p.e.tabs().at(0).document = p.before;
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(state, p.e, "library.place", args));
    }
}
BENCHMARK(BM_LibraryPlaceFirst)->Unit(benchmark::kMillisecond);

void BM_LibraryPlaceAgain(benchmark::State& state) {
    Placing p = make_placing();
    const Json args{{"library", "Kit"}, {"component", "Big"}};
    // One placement in the setup brings the copies in, so the timed ones find them there.
    must(p.e, "library.place", args);
    // Every iteration starts from this document with exactly one placement, so the file doesn't
    // grow from one iteration to the next.
    const DocPtr placed = p.e.tabs().at(0).document;
    for (auto _ : state) {
        state.PauseTiming();
        p.e.tabs().at(0).document = placed;
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(state, p.e, "library.place", args));
    }
}
BENCHMARK(BM_LibraryPlaceAgain)->Unit(benchmark::kMillisecond);

// The guard after renaming one layer of a file whose store page holds 50,000 copied layers.
void BM_LibraryGuardOneLayerEdit(benchmark::State& state) {
    Document kit = new_empty_document("Kit");
    const NodeId big = layer(kit, ComponentKind{}, kit.pages.front(), "Big");
    // 200 frames of 249 rectangles each: 200 * 250 = 50,000 layers under the component.
    for (int i = 0; i < 200; ++i) {
        const NodeId g = layer(kit, FrameKind{}, big, fmt::format("g{}", i));
        for (int k = 0; k < 249; ++k) layer(kit, RectangleKind{}, g, "r");
    }
    kit.changed.clear();
    const fs::path path = folder().path / "guard.zelto";
    publish_to(path, std::move(kit));
    Engine e = engine_new_with_document(new_empty_document("App"));
    must(e, "library.add", Json{{"path", path.string()}});
    must(e, "library.import", Json{{"library", "Kit"}, {"component", "Big"}});
    // A layer of the file's own, made on its first page and not among the copies, so renaming it
    // is an edit outside the library's content.
    const NodeId mine = layer(doc_mut(e.tabs().at(0)), RectangleKind{}, e.tabs().at(0).document->pages.front(), "Mine");
    const Document before = *e.tabs().at(0).document;
    // `after` starts as a copy of `before` and differs in one name only. The guard's time then
    // shows what 50,000 untouched copies cost it.
    Document after = before;
    doc_node_mut_opt(after, mine)->name = "Renamed";
    // The guard is called directly with the name of the command it stands behind, so neither
    // running the command nor making the edit is timed.
    for (auto _ : state) benchmark::DoNotOptimize(lib_guard_library_copies("node.set", before, after));
}
BENCHMARK(BM_LibraryGuardOneLayerEdit)->Unit(benchmark::kMicrosecond);

// `count` components of one layer each, "Item {i}".
Document kit_of(std::string name, int count, std::string_view suffix) {
    Document kit = new_empty_document(std::move(name));
    for (int i = 0; i < count; ++i) {
        // The names matter: the benchmarks import components by "Item {i}", counting from 0.
        const NodeId c = layer(kit, ComponentKind{}, kit.pages.front(), fmt::format("Item {}", i), i * 20.0, 0);
        layer(kit, RectangleKind{}, c, fmt::format("r{}", suffix));
    }
    kit.changed.clear();
    return kit;
}

// 5 libraries of 1,000 components, 400 of each copied in, then every library published again with
// each component changed.
void BM_LibraryUpdates(benchmark::State& state) {
    Engine e = engine_new_with_document(new_empty_document("App"));
    std::vector<Document> kits;
    for (int k = 0; k < 5; ++k) {
        const fs::path path = folder().path / fmt::format("updates-{}.zelto", k);
        // The document handed back is kept, so the second version can be made by editing it and
        // its components keep their ids.
        kits.push_back(publish_to(path, kit_of(fmt::format("Kit {}", k), 1000, "")));
        must(e, "library.add", Json{{"path", path.string()}});
        // 400 of the 1,000 components from each of the 5 libraries give the 2,000 copies; the
        // other 600 stay out of the file.
        for (int i = 0; i < 400; ++i)
            must(e, "library.import", Json{{"library", fmt::format("Kit {}", k)}, {"component", fmt::format("Item {}", i)}});
    }
    for (int k = 0; k < 5; ++k) {
        Document next = kits[static_cast<std::size_t>(k)];
        // The ids are gathered first, so no node is edited while the node table is being walked.
        std::vector<NodeId> rects;
        for (const auto& [id, ref] : next.nodes)
            if (ref->is<RectangleKind>()) rects.push_back(id);
        // Each component holds one rectangle, so renaming every rectangle changes every component.
        for (NodeId id : rects) doc_node_mut_opt(next, id)->name = "changed";
        // Published to the same path the file's library points at, after the imports, which leaves
        // the copies one version behind.
        publish_to(folder().path / fmt::format("updates-{}.zelto", k), std::move(next));
    }
    const Json first = must(e, "library.updates", Json::object());
    // Checked once before the timing, so that an empty listing can't pass for a fast one.
    if (first.dump().size() < 1000) state.SkipWithError("no updates listed");
    for (auto _ : state) benchmark::DoNotOptimize(run(state, e, "library.updates", Json::object()));
}
BENCHMARK(BM_LibraryUpdates)->Unit(benchmark::kMillisecond);

// 2,000 copies nothing uses beside 98,000 layers of the file's own.
void BM_LibraryRemoveUnused(benchmark::State& state) {
    const fs::path path = folder().path / "remove.zelto";
    publish_to(path, kit_of("Kit", 2000, ""));
    Document app = new_empty_document("App");
    // 98 frames of 999 rectangles each: 98 * 1,000 = 98,000 layers.
    for (int f = 0; f < 98; ++f) {
        const NodeId frame = layer(app, FrameKind{}, app.pages.front(), fmt::format("F{}", f), f * 100.0, 0);
        for (int i = 0; i < 999; ++i) layer(app, RectangleKind{}, frame, "r");
    }
    app.changed.clear();
    Engine e = engine_new_with_document(std::move(app));
    must(e, "library.add", Json{{"path", path.string()}});
    // The components are imported and no instance is placed, so all 2,000 copies count as unused
    // when the library goes.
    for (int i = 0; i < 2000; ++i)
        must(e, "library.import", Json{{"library", "Kit"}, {"component", fmt::format("Item {}", i)}});
    // Holds the library and all its copies. A removal takes them out of the tab's document, so
    // each iteration needs this one back.
    const DocPtr before = e.tabs().at(0).document;
    // The command takes the library's id. Only one library was added, so it is the first of the
    // enabled ones.
    const std::string id = before->libraries->enabled.at(0).id;
    for (auto _ : state) {
        state.PauseTiming();
        e.tabs().at(0).document = before;
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(state, e, "library.remove", Json{{"id", id}}));
    }
}
BENCHMARK(BM_LibraryRemoveUnused)->Unit(benchmark::kMillisecond);

// 100 components of five rectangles, "Item {i}"; `red` gives each one's first rectangle its fill.
Document kit_of_items(float red) {
    Document kit = new_empty_document("Kit");
    for (int i = 0; i < 100; ++i) {
        const NodeId c = layer(kit, ComponentKind{}, kit.pages.front(), fmt::format("Item {}", i), i * 20.0, 0);
        for (int k = 0; k < 5; ++k) {
            const NodeId r = layer(kit, RectangleKind{}, c, fmt::format("r{}", k));
            // Only "r0" gets a fill of its own, and it is the layer whose fill the two benchmarks
            // below change.
            if (k == 0) doc_node_mut_opt(kit, r)->set_fills({doc_solid_paint(Color{red, 0, 0, 1})});
        }
    }
    kit.changed.clear();
    return kit;
}

// 100 instances of each main, on a page of the document's own; the first instance of each main
// comes first in the answer.
std::vector<NodeId> place_instances(Document& doc, const std::vector<NodeId>& mains) {
    std::vector<NodeId> out;
    const NodeId page = doc.pages.front();
    // The outer loop counts the rounds and the inner one goes through the mains, so with 100 mains
    // instance n of main m is at n * 100 + m: index 250 is the third instance of main 50. Callers
    // rely on entry m being the first instance of main m.
    for (int n = 0; n < 100; ++n)
        for (std::size_t m = 0; m < mains.size(); ++m) {
            auto id = comp_instantiate(doc, mains[m], page, n * 20.0, static_cast<double>(m) * 20.0, std::nullopt);
            if (!id) throw std::runtime_error(id.error().message());
            out.push_back(*id);
        }
    doc.changed.clear();
    return out;
}

// Whether the edit reached the instance's first layer.
bool shows_new_fill(const Engine& e, NodeId instance) {
    // Reads the document now in the tab, which after a timed loop is the last iteration's result.
    // A missing or empty instance counts as not reached, and the fills must be exactly the one
    // blue paint.
    const Document& d = *e.tabs().at(0).document;
    const Node* i = doc_node(d, instance);
    if (!i || i->children.empty()) return false;
    const Node* first = doc_node(d, i->children.front());
    return first && first->fills() == std::vector<Paint>{doc_solid_paint(Color{0, 0, 1, 1})};
}

// The file took version 1 of the 100 components and placed 10,000 instances of them; version 2
// gives each component's first rectangle another fill.
void BM_LibraryAcceptUpdates(benchmark::State& state) {
    // The order of the setup matters: publish version 1, import and place, publish version 2, then
    // take the snapshot. The snapshot then holds old copies while the library's file holds the new
    // version.
    const fs::path path = folder().path / "accept.zelto";
    Document v1 = publish_to(path, kit_of_items(1));
    Engine e = engine_new_with_document(new_empty_document("App"));
    must(e, "library.add", Json{{"path", path.string()}});
    std::vector<NodeId> mains;
    for (int i = 0; i < 100; ++i)
        mains.push_back(must(e, "library.import", Json{{"library", "Kit"}, {"component", fmt::format("Item {}", i)}})["component"]
                            .get<NodeId>());
    // Placed straight into the tab's document, as the placing isn't what is measured. The last one
    // belongs to "Item 99" and is looked at after the loop.
    const NodeId last = place_instances(doc_mut(e.tabs().at(0)), mains).back();
    // One rectangle of each component goes from red to blue, so all 100 components differ from
    // version 1.
    for (const auto& [id, ref] : v1.nodes)
        if (ref->is<RectangleKind>() && ref->name == "r0") doc_node_mut_opt(v1, id)->set_fills({doc_solid_paint(Color{0, 0, 1, 1})});
    publish_to(path, std::move(v1));
    const DocPtr before = e.tabs().at(0).document;
    const Json pending = must(e, "library.updates", Json::object());
    // "Item 99" is the last component, so finding its name shows the new version was noticed
    // before acceptance is timed.
    if (pending.dump().find("Item 99") == std::string::npos) state.SkipWithError("the changed components are not listed");
    for (auto _ : state) {
        state.PauseTiming();
        e.tabs().at(0).document = before;
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(state, e, "library.acceptUpdates", Json::object()));
    }
    // An accept that changed the mains but left the instances behind would look fast, so the last
    // instance has to show the blue fill.
    if (!shows_new_fill(e, last)) state.SkipWithError("the update did not reach the instances");
}
BENCHMARK(BM_LibraryAcceptUpdates)->Unit(benchmark::kMillisecond);

// The same 100 components as the file's own mains with the same 10,000 instances; the first
// instance of each holds the new fill as its override, and one batch pushes each into its main.
void BM_ComponentPushSameEdits(benchmark::State& state) {
    Document app = new_empty_document("App");
    Document kit = kit_of_items(1);
    std::vector<NodeId> mains;
    const NodeId page = app.pages.front();
    // The kit is only a pattern here: its components are built again as the file's own mains, with
    // the same names and fills and no library involved.
    for (NodeId c : doc_node(kit, kit.pages.front())->children) {
        const NodeId main = layer(app, ComponentKind{}, page, doc_node(kit, c)->name);
        for (NodeId r : doc_node(kit, c)->children) {
            const NodeId copy = layer(app, RectangleKind{}, main, doc_node(kit, r)->name);
            doc_node_mut_opt(app, copy)->set_fills(doc_node(kit, r)->fills());
        }
        mains.push_back(main);
    }
    const std::vector<NodeId> instances = place_instances(app, mains);
    Json steps = Json::array();
    for (std::size_t m = 0; m < mains.size(); ++m) {
        // Entry m is the first instance of main m, and its first child is that instance's
        // counterpart of "r0".
        const NodeId first = doc_node(app, instances[m])->children.front();
        Node* w = doc_node_mut_opt(app, first);
        w->set_fills({doc_solid_paint(Color{0, 0, 1, 1})});
        // The fill is written straight to the node and not by a command, so its override has to be
        // recorded by hand as well.
        w->overrides_mut().insert("fills");
        steps.push_back(Json{{"command", "component.pushChanges"}, {"params", Json{{"id", instances[m]}}}});
    }
    app.changed.clear();
    Engine e = engine_new_with_document(std::move(app));
    // Still holds the 100 overrides not yet pushed, so every iteration has the same edits to push.
    const DocPtr before = e.tabs().at(0).document;
    const Json batch{{"label", "Push"}, {"commands", std::move(steps)}};
    for (auto _ : state) {
        state.PauseTiming();
        e.tabs().at(0).document = before;
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(state, e, "command.batch", batch));
    }
    // The last instance never got an override of its own, so blue here can only have come through
    // its main.
    if (!shows_new_fill(e, instances.back())) state.SkipWithError("the pushed fill did not reach the instances");
}
BENCHMARK(BM_ComponentPushSameEdits)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
