// Exchange files of 10,000 mixed layers: the export (goal: at most three times the native save of the
// same document, in wait and in the CPU of all its threads, measured beside the save), the read up to the decoded message (at most the export), the schema compile (1 ms or
// less) and the message encode (at most twice the decode of the same message). The import mapping of the
// decoded message: at most the decode; one path blob shared by 200,000 layers at most twice 200,000
// layers with a small blob each. The writers alone: 10,000 mixed layers at most twice the native save;
// 1,000 instances of a 50-layer component with overrides at most three times the same number of
// layers without instances; 1,000 one-sided strokes at most twice outlining their paths alone. The
// whole import (file to document) at most three times the native open, with the REST import of the
// mapped tree also measured alone, and the mapped tree's shape built in the flat value tree and
// converted back to Json. The import and its stages (read, mapping, REST import) report the wait
// beside the CPU of all the threads they run on: each of them spreads over cores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <map>

#include "zelto/base/parallel_loop.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/tree_edit.hpp"

#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/fig/fig_writer.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"
#include "zelto/format/flat_json.hpp"
#include "zelto/format/flat_value.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/format/rest/rest_import.hpp"

#include "data_scale.hpp"
#include "mixed_layers.hpp"

namespace {

using namespace zelto;

const Document& document(std::int64_t layers) {
    static std::map<std::int64_t, Document> docs;
    auto it = docs.find(layers);
    if (it == docs.end()) it = docs.emplace(layers, bench::mixed_document(static_cast<NodeId>(layers))).first;
    return it->second;
}

std::int64_t layers_of(const benchmark::State& state) { return state.range(0) / bench::kDataDivisor; }

const KiwiSchema& schema() {
    static const KiwiSchema s = compile_schema_text(fig_export_schema_text()).value();
    return s;
}

void BM_NativeSave(benchmark::State& state) {
    const Document& doc = document(layers_of(state));
    for (auto _ : state) {
        auto r = file_save_native(doc, std::nullopt, {}, {});
        if (!r) state.SkipWithError(r.error().text.c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NativeSave)->Arg(10000)->Unit(benchmark::kMillisecond);

void write_message(benchmark::State& state, const Document& doc) {
    for (auto _ : state) {
        FigWriter w(doc);
        benchmark::DoNotOptimize(fig_write_document(w));
    }
}

// The document writer alone: every layer through all the field writers, no encoding.
void BM_FigWriteNodes(benchmark::State& state) { write_message(state, document(layers_of(state))); }
// 51,050: as many layers as the instance document below.
BENCHMARK(BM_FigWriteNodes)->Arg(10000)->Arg(51050)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One component of 50 rectangles and `count` instances of it, each overriding the fill of every
// tenth copied layer.
Document instance_document(std::int64_t count) {
    Document d = doc_new_document("Instances");
    const NodeId page = d.pages.at(0);
    const NodeId comp = doc_create_node(d, page, ComponentKind{}, "Card", 0, 0, 200, 500).value();
    std::vector<NodeId> parts;
    for (int i = 0; i < 50; ++i) {
        const NodeId r = doc_create_node(d, comp, RectangleKind{}, "Part " + std::to_string(i), 0, i * 10.0, 200, 10).value();
        doc_node_mut_opt(d, r)->set_fills({doc_solid_paint(Color{0.2f, 0.3f, 0.4f, 1})});
        parts.push_back(r);
    }
    for (std::int64_t k = 0; k < count; ++k) {
        const double x = 220.0 * static_cast<double>(k + 1);
        const NodeId inst = doc_create_node(d, page, InstanceKind{comp, {}}, "Card", x, 0, 200, 500).value();
        for (int i = 0; i < 50; ++i) {
            const NodeId c = doc_create_node(d, inst, RectangleKind{}, "Part " + std::to_string(i), 0, i * 10.0, 200, 10).value();
            Node& n = *doc_node_mut_opt(d, c);
            n.source = parts[static_cast<std::size_t>(i)];
            n.set_fills({doc_solid_paint(i % 10 == 0 ? Color{0.9f, 0.1f, static_cast<float>(k % 7) / 7.0f, 1}
                                                     : Color{0.2f, 0.3f, 0.4f, 1})});
            if (i % 10 == 0) n.set_overrides({"fills"});
        }
    }
    return d;
}

void BM_FigWriteInstances(benchmark::State& state) {
    static const Document doc = instance_document(state.range(0) / bench::kDataDivisor);
    write_message(state, doc);
}
BENCHMARK(BM_FigWriteInstances)->Arg(1000)->Unit(benchmark::kMillisecond);

// `count` lines whose strokes are wider on one side: each is written as its outline.
const Document& sided_document(std::int64_t count) {
    static const Document doc = [count] {
        Document d = doc_new_document("Strokes");
        const NodeId page = d.pages.at(0);
        for (std::int64_t k = 0; k < count; ++k) {
            const NodeId id = doc_create_node(d, page, StarKind{7, 0.45}, "Star", 0, 0, 60.0 + static_cast<double>(k % 17), 50).value();
            Node& n = *doc_node_mut_opt(d, id);
            StrokeProps s;
            s.weight = 6;
            s.width_profile = WidthProfile{{{0, 1, 0.5}, {0.5, 2, -0.5}, {1, 1, 0.5}}};
            n.set_stroke(s);
            n.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
            n.set_fills({});
        }
        return d;
    }();
    return doc;
}

void BM_FigStrokeOutline(benchmark::State& state) { write_message(state, sided_document(state.range(0) / bench::kDataDivisor)); }
BENCHMARK(BM_FigStrokeOutline)->Arg(1000)->Unit(benchmark::kMillisecond);

// The outliner alone on the same layers' paths.
void BM_FigStrokeOutlinePathsAlone(benchmark::State& state) {
    const Document& doc = sided_document(state.range(0) / bench::kDataDivisor);
    std::vector<std::pair<BezPath, StrokeProps>> paths;
    for (NodeId id : doc_node(doc, doc.pages.at(0))->children) {
        const Node& n = *doc_node(doc, id);
        paths.emplace_back(doc_node_geometry(n).value(), n.stroke());
    }
    for (auto _ : state)
        for (const auto& [path, stroke] : paths) benchmark::DoNotOptimize(path_node_stroke_outline(path, stroke, true));
}
BENCHMARK(BM_FigStrokeOutlinePathsAlone)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_NativeOpen(benchmark::State& state) {
    const auto saved = file_save_native(document(layers_of(state)), std::nullopt, {}, {});
    if (!saved) return state.SkipWithError(saved.error().text.c_str());
    for (auto _ : state) {
        auto r = file_open_native(*saved);
        if (!r) state.SkipWithError(r.error().text.c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NativeOpen)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// File bytes to document: the read, the mapping and the REST import.
void BM_FigImport(benchmark::State& state) {
    const auto bytes = export_fig_file(document(layers_of(state)), std::nullopt).value().bytes;
    for (auto _ : state) {
        auto r = import_fig_file(bytes, "Bench");
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FigImport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FigImport)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

double fig_wall_ms(const auto& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The import beside the native open of the same document as the user waits, one after the other in
// each round: `ratio` is the import's wall time over the open's (goal: at most 3).
void BM_FigImportBesideNativeOpen(benchmark::State& state) {
    const Document& doc = document(layers_of(state));
    const auto fig = export_fig_file(doc, std::nullopt).value().bytes;
    const auto native = file_save_native(doc, std::nullopt, {}, {});
    if (!native) return state.SkipWithError(native.error().text.c_str());
    double fig_ms = 0, native_ms = 0;
    for (auto _ : state) {
        native_ms += fig_wall_ms([&] {
            auto r = file_open_native(*native);
            if (!r) state.SkipWithError(r.error().text.c_str());
            benchmark::DoNotOptimize(r);
        });
        fig_ms += fig_wall_ms([&] {
            auto r = import_fig_file(fig, "Bench");
            if (!r) state.SkipWithError(r.error().c_str());
            benchmark::DoNotOptimize(r);
        });
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["fig_ms"] = fig_ms / rounds;
    state.counters["native_ms"] = native_ms / rounds;
    state.counters["ratio"] = native_ms > 0 ? fig_ms / native_ms : 0;
}
BENCHMARK(BM_FigImportBesideNativeOpen)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FigImportBesideNativeOpen)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()
    ->Iterations(bench::once_or(3));

double fig_process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The export beside the native save of the same document, one after the other in each round: the
// wait and the CPU of all the threads of each (goal: the export at most three times the save in both).
// The second argument is the export's threads: 1, its default, or 0 for the whole pool.
void BM_FigExportBesideNativeSave(benchmark::State& state) {
    const Document& doc = document(layers_of(state));
    FigExportLimits limits;
    limits.threads = state.range(1) > 0 ? static_cast<std::uint32_t>(state.range(1)) : parallel_loop_threads();
    double fig_ms = 0, native_ms = 0, fig_cpu = 0, native_cpu = 0;
    for (auto _ : state) {
        double cpu = fig_process_cpu_ms();
        native_ms += fig_wall_ms([&] {
            auto r = file_save_native(doc, std::nullopt, {}, {});
            if (!r) state.SkipWithError(r.error().text.c_str());
            benchmark::DoNotOptimize(r);
        });
        native_cpu += fig_process_cpu_ms() - cpu;
        cpu = fig_process_cpu_ms();
        fig_ms += fig_wall_ms([&] {
            auto r = export_fig_file(doc, std::nullopt, limits);
            if (!r) state.SkipWithError(r.error().text.c_str());
            benchmark::DoNotOptimize(r);
        });
        fig_cpu += fig_process_cpu_ms() - cpu;
    }
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["fig_ms"] = fig_ms / rounds;
    state.counters["native_ms"] = native_ms / rounds;
    state.counters["ratio"] = native_ms > 0 ? fig_ms / native_ms : 0;
    state.counters["fig_cpu_ms"] = fig_cpu / rounds;
    state.counters["native_cpu_ms"] = native_cpu / rounds;
    state.counters["cpu_ratio"] = native_cpu > 0 ? fig_cpu / native_cpu : 0;
}
BENCHMARK(BM_FigExportBesideNativeSave)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FigExportBesideNativeSave)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MeasureProcessCPUTime()->Iterations(bench::once_or(3));

void BM_FigExport(benchmark::State& state) {
    const Document& doc = document(layers_of(state));
    std::size_t size = 0;
    for (auto _ : state) {
        auto r = export_fig_file(doc, std::nullopt);
        if (!r) state.SkipWithError(r.error().text.c_str());
        size = r ? r->bytes.size() : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["package_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_FigExport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_FigDecode(benchmark::State& state) {
    const auto bytes = export_fig_file(document(layers_of(state)), std::nullopt).value().bytes;
    for (auto _ : state) {
        auto r = fig_read_file(bytes);
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FigDecode)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FigDecode)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

void BM_FigMap(benchmark::State& state) {
    const auto bytes = export_fig_file(document(layers_of(state)), std::nullopt).value().bytes;
    const auto file = fig_read_file(bytes);
    if (!file) return state.SkipWithError(file.error().c_str());
    for (auto _ : state) {
        auto r = map_fig_message(file->message.root, "Bench");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FigMap)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FigMap)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

// The REST import of the mapped tree alone, freeing the tree included: the import's share beside
// the read and the mapping. Each round imports a fresh copy, made while the clock is stopped.
void BM_FigRestImport(benchmark::State& state) {
    const auto bytes = export_fig_file(document(layers_of(state)), std::nullopt).value().bytes;
    const auto file = fig_read_file(bytes);
    if (!file) return state.SkipWithError(file.error().c_str());
    const auto m = map_fig_message(file->message.root, "Bench");
    for (auto _ : state) {
        state.PauseTiming();
        FlatJson tree;
        const FlatRef root = flat_copy(tree, FlatValue(m.file, m.root));
        std::vector<VectorNetwork> networks = m.networks;
        std::vector<MappedGeometry> geometries = m.geometries;
        RestMappedRecords records = m.records;
        state.ResumeTiming();
        auto r = import_rest_tree(std::move(tree), root, [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(); },
                                  nullptr, std::move(networks), std::move(geometries), std::move(records));
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FigRestImport)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FigRestImport)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);

KiwiValue guid_of(std::uint64_t local) {
    return KiwiValue::object({{"sessionID", KiwiValue::uint(1)}, {"localID", KiwiValue::uint(local)}});
}

// A page of vector layers, layer i drawing blob `blob_of(i)`; each blob is ten line commands.
KiwiValue vector_page(std::uint64_t layers, std::uint64_t blobs, bool shared) {
    std::vector<KiwiValue> nodes;
    nodes.push_back(KiwiValue::object({{"guid", guid_of(0)}, {"type", KiwiValue::enumeration("DOCUMENT")}}));
    nodes.push_back(KiwiValue::object({{"guid", guid_of(1)}, {"type", KiwiValue::enumeration("CANVAS")},
                                       {"parentIndex", KiwiValue::object({{"guid", guid_of(0)}, {"position", KiwiValue::str("a")}})}}));
    for (std::uint64_t i = 0; i < layers; ++i) {
        std::vector<KiwiEntry> path{{"commandsBlob", KiwiValue::uint(shared ? 0 : i % blobs)}};
        nodes.push_back(KiwiValue::object(
            {{"guid", guid_of(10 + i)}, {"type", KiwiValue::enumeration("VECTOR")},
             {"parentIndex", KiwiValue::object({{"guid", guid_of(1)}, {"position", KiwiValue::str(std::to_string(i))}})},
             {"fillGeometry", KiwiValue::array({KiwiValue::object(std::move(path))})}}));
    }
    std::vector<KiwiValue> blob_list;
    for (std::uint64_t b = 0; b < blobs; ++b) {
        std::vector<std::uint8_t> bytes;
        for (int c = 0; c < 10; ++c) {
            bytes.push_back(2);
            for (const float v : {static_cast<float>(b), static_cast<float>(c) * 0.5f}) {
                std::uint8_t raw[4];
                std::memcpy(raw, &v, 4);
                bytes.insert(bytes.end(), raw, raw + 4);
            }
        }
        blob_list.push_back(KiwiValue::object({{"bytes", KiwiValue::bytes(std::move(bytes))}}));
    }
    return KiwiValue::object({{"nodeChanges", KiwiValue::array(std::move(nodes))}, {"blobs", KiwiValue::array(std::move(blob_list))}});
}

void BM_FigMapSharedBlob(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const KiwiValue m = vector_page(n, 1, true);
    for (auto _ : state) benchmark::DoNotOptimize(map_fig_message(m, "Bench"));
}
BENCHMARK(BM_FigMapSharedBlob)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_FigMapDistinctBlobs(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    const KiwiValue m = vector_page(n, n, false);
    for (auto _ : state) benchmark::DoNotOptimize(map_fig_message(m, "Bench"));
}
BENCHMARK(BM_FigMapDistinctBlobs)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_KiwiSchemaCompile(benchmark::State& state) {
    for (auto _ : state) {
        auto s = compile_schema_text(fig_export_schema_text());
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_KiwiSchemaCompile)->Unit(benchmark::kMicrosecond);

KiwiValue message_of(const Document& doc) {
    FigWriter w(doc);
    return fig_write_document(w);
}

void BM_KiwiEncodeMessage(benchmark::State& state) {
    const KiwiValue root = message_of(document(layers_of(state)));
    const auto index = *kiwi_find_definition(schema(), "Message");
    for (auto _ : state) {
        KiwiBytes out;
        if (!encode_kiwi_message(schema(), index, root, out, 0)) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_KiwiEncodeMessage)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_KiwiDecodeMessage(benchmark::State& state) {
    const KiwiValue root = message_of(document(layers_of(state)));
    const auto index = *kiwi_find_definition(schema(), "Message");
    KiwiBytes bytes;
    if (!encode_kiwi_message(schema(), index, root, bytes, 0)) return state.SkipWithError("encode failed");
    for (auto _ : state) {
        KiwiReader reader(schema(), bytes);
        auto v = decode_kiwi_message(reader, index, 0);
        if (!v) state.SkipWithError(v.error().c_str());
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_KiwiDecodeMessage)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
