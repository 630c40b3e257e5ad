// Exchange files of 10,000 mixed layers: the export (goal: at most three times the native save of the
// same document), the read up to the decoded message (at most the export), the schema compile (1 ms or
// less) and the message encode (at most twice the decode of the same message).
#include <benchmark/benchmark.h>

#include "zelto/format/fig/fig_export.hpp"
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
