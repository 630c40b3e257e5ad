// Command batches: 100,000 creations in one batch (goal: at most 1 s, and the engine holding at most
// twice what the same document takes when opened from its file), and 2,000 creations in one batch
// onto a page of 100,000 layers against an empty page (goal: at most 1.5 times as long); 100,000
// creations of a script's mix (texts, fills, strokes) in one batch within 1 s, also as a control line;
// frames created each inside the one before, in one batch (goal: the time per frame the same at
// every depth, not growing with it; 20,000 within twice the time of 20,000 frames on the page).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "data_scale.hpp"
#include "heap_count.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"

namespace zelto {
namespace {

void add_create(Json& steps, Json params) {
    Json step = Json::object();
    step["command"] = "node.create";
    step["params"] = std::move(params);
    steps.push_back(std::move(step));
}

Json batch_of(Json steps) {
    Json batch = Json::object();
    batch["commands"] = std::move(steps);
    return batch;
}

Json create_batch(int count) {
    Json steps = Json::array();
    for (int i = 0; i < count; ++i) {
        Json params = Json::object();
        params["type"] = "rect";
        params["x"] = Json(static_cast<double>((i % 400) * 20));
        params["y"] = Json(static_cast<double>((i / 400) * 20));
        add_create(steps, std::move(params));
    }
    return batch_of(std::move(steps));
}

// The same count as a script makes them: one in twenty a text, every one filled, every other one stroked.
Json mixed_create_batch(int count) {
    Json steps = Json::array();
    for (int i = 0; i < count; ++i) {
        Json params = Json::object();
        const bool text = i % 20 == 0;
        params["type"] = text ? "text" : "rect";
        params["x"] = Json(static_cast<double>((i % 400) * 20));
        params["y"] = Json(static_cast<double>((i / 400) * 20));
        params["width"] = 16;
        params["height"] = 16;
        if (text) params["text"] = "Label " + std::to_string(i);
        Json props = Json::object();
        props["fills"] = Json::array({i % 3 == 0 ? "#FF0000" : "#3366CC"});
        if (i % 2 == 0) {
            props["strokes"] = Json::array({"#000000"});
            props["strokeWeight"] = 2;
        }
        params["props"] = std::move(props);
        add_create(steps, std::move(params));
    }
    return batch_of(std::move(steps));
}

// The batch run on a new empty document per iteration, handed over as a caller that parsed it does; the
// document's making and freeing and the value's copy not timed. Gives the seconds the batches took.
double run_batch_on_new_documents(benchmark::State& state, const Json& batch) {
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = engine_make_with_document(new_empty_document("Bench"));
        Json given = batch;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (auto r = engine_execute(*e, "command.batch", std::move(given)); !r) state.SkipWithError(r.error().text.c_str());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    return seconds;
}

// Heap held by the document of an opened file: the bytes read, then what stays after they go.
long long opened_bytes(const Document& doc) {
    auto bytes = file_save_native(doc, std::nullopt, {}, {});
    if (!bytes) return -1;
    const long long before = bench::g_live_bytes.load();
    long long held = 0;
    {
        auto opened = file_open_native(std::move(*bytes));
        if (!opened) return -1;
        held = bench::g_live_bytes.load() - before;
    }
    return held;
}

void BM_HundredThousandCreationsInOneBatch(benchmark::State& state) {
    const Json batch = create_batch(100'000 / bench::kDataDivisor);
    long long held = 0, peak = 0, opened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = engine_make_with_document(new_empty_document("Bench"));
        engine_command_log_trim(*e, 0);
        const long long base = bench::restart_heap_peak();
        state.ResumeTiming();
        if (!engine_execute(*e, "command.batch", batch)) state.SkipWithError("command.batch failed");
        state.PauseTiming();
        // The command log keeps each step's arguments: a copy of the request, not the document.
        engine_command_log_trim(*e, 0);
        held = bench::g_live_bytes.load() - base;
        peak = bench::g_peak_bytes.load() - base;
        opened = opened_bytes(*engine_current_tab(*e)->document);
        e.reset();
        state.ResumeTiming();
    }
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["opened_MB"] = static_cast<double>(opened) / 1e6;
    state.counters["held_per_opened"] = opened > 0 ? static_cast<double>(held) / static_cast<double>(opened) : 0;
}
BENCHMARK(BM_HundredThousandCreationsInOneBatch)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with the realistic mix above (goal: at most 1 s).
void BM_HundredThousandMixedCreationsInOneBatch(benchmark::State& state) {
    run_batch_on_new_documents(state, mixed_create_batch(100'000 / bench::kDataDivisor));
}
BENCHMARK(BM_HundredThousandMixedCreationsInOneBatch)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same batch as zelto-run gets it: one control line of text in, the reply line out (goal: at most 1 s).
void BM_HundredThousandMixedCreationsAsAControlLine(benchmark::State& state) {
    const std::string line =
        Json{{"id", 1},
             {"method", "engine.execute"},
             {"params", {{"command", "command.batch"}, {"params", mixed_create_batch(100'000 / bench::kDataDivisor)}}}}
            .dump();
    for (auto _ : state) {
        state.PauseTiming();
        auto e = engine_make_with_document(new_empty_document("Bench"));
        state.ResumeTiming();
        ControlOutcome out = control_handle_line(*e, line, std::nullopt);
        if (!out.reply || out.reply->find(R"("ok":true)") == std::string::npos) state.SkipWithError("command.batch failed");
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HundredThousandMixedCreationsAsAControlLine)->Iterations(1)->Unit(benchmark::kMillisecond);

// Argument: the layers already on the page.
void BM_TwoThousandCreationsInOneBatch(benchmark::State& state) {
    const Json batch = create_batch(2'000);
    Document doc = new_empty_document("Bench");
    for (int i = 0; i < state.range(0); ++i)
        (void)doc_create_node(doc, doc.pages[0], RectangleKind{}, "Layer", (i % 400) * 20.0, (i / 400) * 20.0, 10, 10);
    for (auto _ : state) {
        state.PauseTiming();
        auto e = engine_make_with_document(doc_document_clone(doc));
        state.ResumeTiming();
        if (!engine_execute(*e, "command.batch", batch)) state.SkipWithError("command.batch failed");
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TwoThousandCreationsInOneBatch)->Arg(0)->Arg(100'000 / bench::kDataDivisor)->Iterations(3)->Unit(benchmark::kMillisecond);

// `count` frame creations, each inside the one before when `nested`, else each on the page; the
// microseconds per frame as a counter (a plain number: a rate counter prints it in seconds).
void frame_creations_in_one_batch(benchmark::State& state, bool nested) {
    const auto count = static_cast<int>(state.range(0));
    // A fresh document's first layer takes the id after its page's.
    auto probe = engine_make_with_document(new_empty_document("Bench"));
    const NodeId first = engine_current_tab(*probe)->document->next_id;
    Json steps = Json::array();
    for (int i = 0; i < count; ++i) {
        Json step = Json::object();
        step["command"] = "frame.create";
        Json params{{"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}};
        if (nested && i > 0) params["parent"] = first + static_cast<NodeId>(i - 1);
        step["params"] = std::move(params);
        steps.push_back(std::move(step));
    }
    const double seconds = run_batch_on_new_documents(state, batch_of(std::move(steps)));
    state.counters["us_per_frame"] =
        seconds * 1e6 / (static_cast<double>(count) * static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}

// Argument: how many frames, each created inside the one before. `us_per_frame` stays the same as
// the argument grows when a creation costs what it changes, not the depth it lands at, also past the
// depth a walk up to the page reaches (10,000): 20,000 within twice the flat frames' time.
void BM_NestedFrameCreationsInOneBatch(benchmark::State& state) { frame_creations_in_one_batch(state, true); }
BENCHMARK(BM_NestedFrameCreationsInOneBatch)->Arg(1'000)->Arg(4'000)->Arg(10'000)->Arg(20'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same frames, each on the page: what the nested ones are measured against.
void BM_FlatFrameCreationsInOneBatch(benchmark::State& state) { frame_creations_in_one_batch(state, false); }
BENCHMARK(BM_FlatFrameCreationsInOneBatch)->Arg(20'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
