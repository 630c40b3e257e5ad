// Engine core: one-layer edits through the full executor on a 100k-layer document, the memory that
// 1,000 such undo steps hold beyond the document, the first edit and undo of an opened document,
// catalogue lookups, the executor's own cost around a command that does nothing, and many layers created one request at a time or in one batch (the post-edit
// pass must cost in proportion to what each request changed, not to the page).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "heap_count.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

constexpr int kLayers = 100'000;

// bench.set {id, x}: moves one layer, as a property setter would.
[[nodiscard]] CmdResult set_x(Engine& e, const Json& args) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    auto id = cmd_arg_node_id("bench.set", args, "id");
    if (!id) return std::unexpected(id.error());
    Node* n = doc_node_mut_opt(doc_mut(*tab), *id);
    if (!n) return std::unexpected(CmdError::no_such_node(*id));
    n->transform.m[4] = cmd_arg_number_or(args, "x", 0);
    return cmd_ok();
}

Engine make_engine() {
    Document doc = new_empty_document("Big");
    for (int i = 0; i < kLayers; ++i)
        (void)doc_create_node(doc, doc.pages[0], RectangleKind{}, "Layer", (i % 400) * 20.0, (i / 400) * 20.0, 10, 10);
    Engine e = engine_new_with_document(std::move(doc));
    e.add_local_command({"bench.set", "Set position", "{id, x}", set_x, true});
    return e;
}

// Argument 0: the bare setter above; 1: the real node.set with its property applier.
const char* edit_command(const benchmark::State& state) { return state.range(0) == 0 ? "bench.set" : "node.set"; }

void BM_EditOneLayerThroughExecutor(benchmark::State& state) {
    Engine e = make_engine();
    const char* command = edit_command(state);
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(kLayers / 2);
    double x = 0;
    for (auto _ : state) {
        args["x"] = x += 1;
        auto r = e.execute(command, args);
        if (!r) state.SkipWithError("the edit failed");
        benchmark::DoNotOptimize(r);
    }
    state.counters["undo_steps"] = static_cast<double>(e.tabs()[0].undo.size());
}
BENCHMARK(BM_EditOneLayerThroughExecutor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Bytes that 1,000 one-layer undo steps keep alive beyond the document itself.
void BM_UndoMemoryThousandSteps(benchmark::State& state) {
    const char* command = edit_command(state);
    for (auto _ : state) {
        state.PauseTiming();
        Engine e = make_engine();
        engine_command_log_trim(e, 0);
        state.ResumeTiming();
        const long long before = bench::g_live_bytes.load();
        Json args = Json::object();
        for (int i = 0; i < 1000; ++i) {
            args["id"] = static_cast<std::uint64_t>(2 + (i * 97) % kLayers);
            args["x"] = static_cast<double>(i);
            if (!e.execute(command, args)) state.SkipWithError("the edit failed");
        }
        // The log is not undo memory.
        engine_command_log_trim(e, 0);
        e.set_last_command(std::nullopt);
        const long long after = bench::g_live_bytes.load();
        state.counters["undo_steps"] = static_cast<double>(e.tabs()[0].undo.size());
        state.counters["undo_MiB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
        state.PauseTiming();
        {
            Engine dropped = std::move(e);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoMemoryThousandSteps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first edit of a freshly opened document, its undo back to the opened version and the edit
// after that: each touches one layer, however large the document.
void BM_FirstEditUndoAndEditAgain(benchmark::State& state) {
    Json args = Json::object();
    args["id"] = static_cast<std::uint64_t>(kLayers / 2);
    args["x"] = 5.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<Engine>(make_engine());
        state.ResumeTiming();
        bool ok = e->execute("node.set", args).has_value();
        ok = ok && e->execute("edit.undo", Json::object()).has_value();
        ok = ok && e->execute("node.set", args).has_value();
        if (!ok) state.SkipWithError("a step failed");
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstEditUndoAndEditAgain)->Iterations(3)->Unit(benchmark::kMicrosecond);

// The executor's cost around a command that does nothing: argument 0 a local no-op, 1 the catalogue's
// page.list on a one-page document (the row's door: lookup, document check, context, guard).
void BM_ExecuteNoop(benchmark::State& state) {
    Engine e = engine_new_with_document(new_empty_document("Small"));
    e.add_local_command({"bench.noop", "No-op", "{}", [](Engine&, const Json&) -> CmdResult { return cmd_ok(); }, false});
    const char* command = state.range(0) == 0 ? "bench.noop" : "page.list";
    const Json args = Json::object();
    for (auto _ : state) {
        auto r = e.execute(command, args);
        if (!r) state.SkipWithError("the command failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ExecuteNoop)->Arg(0)->Arg(1);

void BM_CatalogueLookup(benchmark::State& state) {
    const auto all = engine_commands();
    std::size_t i = 0;
    for (auto _ : state) {
        const CommandSpec* c = engine_command_lookup(all[i++ % all.size()].id);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CatalogueLookup);

// The node.create request for the i-th rectangle (or frame) of a grid.
Json create_args(int i, const char* type = "rect") {
    Json args = Json::object();
    args["type"] = type;
    args["x"] = Json(static_cast<double>((i % 100) * 20));
    args["y"] = Json(static_cast<double>((i / 100) * 20));
    return args;
}

void BM_CreateLayersOneByOne(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Engine e = engine_new_with_document(new_empty_document("Bench"));
        for (int i = 0; i < count; ++i)
            if (!e.execute("node.create", create_args(i))) state.SkipWithError("node.create failed");
        benchmark::DoNotOptimize(e.tabs()[0].document);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateLayersOneByOne)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One command.batch of `count` node.create steps.
Json create_batch(int count, const char* type) {
    Json steps = Json::array();
    for (int i = 0; i < count; ++i) {
        Json step = Json::object();
        step["command"] = "node.create";
        step["params"] = create_args(i, type);
        steps.push_back(std::move(step));
    }
    Json batch = Json::object();
    batch["commands"] = std::move(steps);
    return batch;
}

void run_batch(benchmark::State& state, const char* type) {
    const int count = static_cast<int>(state.range(0));
    const Json batch = create_batch(count, type);
    for (auto _ : state) {
        Engine e = engine_new_with_document(new_empty_document("Bench"));
        if (!e.execute("command.batch", batch)) state.SkipWithError("command.batch failed");
        benchmark::DoNotOptimize(e.tabs()[0].document);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_CreateLayersInOneBatch(benchmark::State& state) { run_batch(state, "rect"); }
BENCHMARK(BM_CreateLayersInOneBatch)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Frames take a numbered name ("Frame 12"): numbering must not read every layer of the document.
void BM_CreateFramesOneByOne(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Engine e = engine_new_with_document(new_empty_document("Bench"));
        for (int i = 0; i < count; ++i)
            if (!e.execute("node.create", create_args(i, "frame"))) state.SkipWithError("node.create failed");
        benchmark::DoNotOptimize(e.tabs()[0].document);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateFramesOneByOne)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CreateFramesInOneBatch(benchmark::State& state) { run_batch(state, "frame"); }
BENCHMARK(BM_CreateFramesInOneBatch)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
