// Exchange files of 10,000 mixed layers: the export (goal: at most three times the native save of the
// same document), the read up to the decoded message (at most the export), the schema compile (1 ms or
// less) and the message encode (at most twice the decode of the same message). The import mapping of the
// decoded message: at most the decode; one path blob shared by 200,000 layers at most twice 200,000
// layers with a small blob each.
#include <benchmark/benchmark.h>

#include <cstring>

#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/fig/fig_writer.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"
#include "zelto/format/native_file.hpp"

#include "data_scale.hpp"
#include "mixed_layers.hpp"

namespace {

using namespace zelto;

const Document& document(std::int64_t layers) {
    static const Document doc = bench::mixed_document(static_cast<NodeId>(layers));
    return doc;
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
BENCHMARK(BM_FigExport)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FigDecode(benchmark::State& state) {
    const auto bytes = export_fig_file(document(layers_of(state)), std::nullopt).value().bytes;
    for (auto _ : state) {
        auto r = fig_read_file(bytes);
        if (!r) state.SkipWithError(r.error().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FigDecode)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FigMap(benchmark::State& state) {
    const auto bytes = export_fig_file(document(layers_of(state)), std::nullopt).value().bytes;
    const auto file = fig_read_file(bytes);
    if (!file) return state.SkipWithError(file.error().c_str());
    for (auto _ : state) {
        auto r = map_fig_message(file->message.root, "Bench");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_FigMap)->Arg(10000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_KiwiEncodeMessage)->Arg(10000)->Unit(benchmark::kMillisecond);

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
