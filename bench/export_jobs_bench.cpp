// Names of export jobs that all collide: 1,000 layers of one name, each with a 1x and a 2x PNG
// setting, capped at 1,000 jobs; and the same through file.exportLayers' job step over 1,000
// different layers whose long names must be cut to one file name. Goal: 1,000 jobs in 5 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "areas/files/export_names.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

Document layers_named(const std::string& name, int count, std::vector<NodeId>& ids) {
    Document doc = new_empty_document("Bench");
    ExportSetting one, two;
    two.size = ExportScale{2};
    for (int i = 0; i < count; ++i) {
        const NodeId id = *doc_create_node(doc, doc.pages.front(), RectangleKind{}, name, i, 0, 10, 10);
        doc_node_mut_opt(doc, id)->exports_mut() = {one, two};
        ids.push_back(id);
    }
    return doc;
}

void BM_CollidingJobNames(benchmark::State& state) {
    std::vector<NodeId> ids;
    const Document doc = layers_named("Icons/Logo", 1000, ids);
    for (auto _ : state) {
        auto jobs = file_export_jobs(doc, ids);
        benchmark::DoNotOptimize(jobs);
        if (jobs.size() != 1000) state.SkipWithError("expected 1000 jobs");
    }
}
BENCHMARK(BM_CollidingJobNames)->Unit(benchmark::kMillisecond);

void BM_CollidingLongNames(benchmark::State& state) {
    std::string name;
    for (int i = 0; i < 200; ++i) name += "\u00e9";
    std::vector<NodeId> ids;
    const Document doc = layers_named(name + "/" + name, 1000, ids);
    for (auto _ : state) {
        auto jobs = file_export_jobs(doc, ids);
        benchmark::DoNotOptimize(jobs);
    }
}
BENCHMARK(BM_CollidingLongNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
