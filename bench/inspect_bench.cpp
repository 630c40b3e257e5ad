// Describing a wide frame with node.get (through the executor, and as a control request line), and
// flattening a boolean group of many overlapping circles with a cold boolean cache through the executor.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/render/boolean_cache.hpp"

namespace zelto {
namespace {

// A frame of 1,000 rectangles, each with a fill, a stroke and a drop shadow; `elsewhere` more
// rectangles on the page beside it.
EnginePtr wide_frame(NodeId& frame, int elsewhere = 0) {
    Document doc = new_empty_document("Bench");
    for (int i = 0; i < elsewhere; ++i)
        (void)*doc_create_node(doc, doc.pages.front(), RectangleKind{}, "Other", i % 400 * 20, 5000 + i / 400 * 20, 10, 10);
    frame = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "Frame", 0, 0, 4000, 4000);
    for (int i = 0; i < 1000; ++i) {
        const NodeId r = *doc_create_node(doc, frame, RectangleKind{}, "R", i % 40 * 100, i / 40 * 100, 80, 80);
        Node* n = doc_node_mut_opt(doc, r);
        n->set_fills({doc_solid_paint(Color{0.2f, 0.4f, 0.6f, 1})});
        n->set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
        n->stroke_mut().weight = 2;
        n->set_effects({Effect{DropShadow{}, true}});
    }
    return engine_make_with_document(std::move(doc));
}

void describe_wide_frame(benchmark::State& state, int elsewhere) {
    NodeId frame = 0;
    EnginePtr e = wide_frame(frame, elsewhere);
    Json args = Json::object();
    args["id"] = Json(static_cast<std::uint64_t>(frame));
    for (auto _ : state) {
        auto r = engine_execute(*e, "node.get", args);
        if (!r || r->at("children").size() != 1000) state.SkipWithError("node.get");
        benchmark::DoNotOptimize(r);
    }
}

void node_get_wide_frame(benchmark::State& state) { describe_wide_frame(state, 0); }
BENCHMARK(node_get_wide_frame)->Unit(benchmark::kMillisecond);

// The same frame in a document of 100,000 more layers: the reply costs what it describes, not the document.
void node_get_wide_frame_in_large_document(benchmark::State& state) { describe_wide_frame(state, 100'000); }
BENCHMARK(node_get_wide_frame_in_large_document)->Unit(benchmark::kMillisecond);

// The same as one control request line in and the reply line out, as zelto-run and the program's
// channel answer it. With `kept` the document stays as it was; without, the frame is renamed back and
// forth, a new version each time.
void node_get_wide_frame_line(benchmark::State& state) {
    NodeId frame = 0;
    EnginePtr e = wide_frame(frame);
    const bool kept = state.range(0) != 0;
    const std::string line = Json{{"id", 1}, {"method", "node.get"}, {"params", {{"id", frame}}}}.dump();
    Json rename = Json{{"ids", Json::array({frame})}, {"props", {{"name", "Frame"}}}};
    int round = 0;
    for (auto _ : state) {
        if (!kept) {
            state.PauseTiming();
            rename["props"]["name"] = ++round % 2 ? "Frame A" : "Frame B";
            if (!engine_execute(*e, "node.set", rename)) state.SkipWithError("node.set");
            state.ResumeTiming();
        }
        ControlOutcome out = control_handle_line(*e, line, std::nullopt);
        if (!out.reply || out.reply->find(R"("ok":true)") == std::string::npos) state.SkipWithError("node.get");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(node_get_wide_frame_line)->Arg(1)->Arg(0)->ArgName("kept")->Unit(benchmark::kMillisecond);

// A boolean group of 100 circles of radius 60 on a 10 × 10 grid `step` apart: 40 lets neighbours
// overlap; 4 lets every circle overlap every other, so that their intersection is not empty.
Document circles_group(BoolOp op, NodeId& group, double step) {
    Document doc = new_empty_document("Bench");
    group = *doc_create_node(doc, doc.pages.front(), BooleanOpKind{op}, "Bool", 0, 0, 520, 520);
    for (int i = 0; i < 100; ++i)
        (void)*doc_create_node(doc, group, EllipseKind{}, "C", i % 10 * step, i / 10 * step, 120, 120);
    return doc;
}

void flatten_circles(benchmark::State& state, BoolOp op) {
    NodeId group = 0;
    const Document doc = circles_group(op, group, op == BoolOp::intersect ? 4 : 40);
    Json args = Json::object();
    args["ids"] = Json::array();
    args["ids"].push_back(Json(static_cast<std::uint64_t>(group)));
    for (auto _ : state) {
        state.PauseTiming();
        EnginePtr e = engine_make_with_document(doc);
        render_boolean_cache_clear();
        state.ResumeTiming();
        auto r = engine_execute(*e, "bool.flatten", args);
        if (!r) {
            state.SkipWithError("bool.flatten");
            break;
        }
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
void flatten_union(benchmark::State& state) { flatten_circles(state, BoolOp::union_); }
void flatten_exclude(benchmark::State& state) { flatten_circles(state, BoolOp::exclude); }
void flatten_subtract(benchmark::State& state) { flatten_circles(state, BoolOp::subtract); }
void flatten_intersect(benchmark::State& state) { flatten_circles(state, BoolOp::intersect); }
BENCHMARK(flatten_union)->Unit(benchmark::kMillisecond);
BENCHMARK(flatten_exclude)->Unit(benchmark::kMillisecond);
BENCHMARK(flatten_subtract)->Unit(benchmark::kMillisecond);
BENCHMARK(flatten_intersect)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
