// Building each starter template (goals: 150 ms for the mobile app and the icon set, 300 ms for the
// rest) against replaying the commands the build ran on a fresh engine (goal: the build at most 3× the
// replay, the kit's own cost). The counters "peak_heap_ratio" give the build's heap high mark over the
// finished document's heap (goal for the design system: at most 4).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "areas/templates/template_kit.hpp"
#include "heap_count.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto {
namespace {

struct Logged {
    std::string id;
    Json args;
};

std::vector<Logged> record(const TemplateEntry& t) {
    TemplateKit kit = tpl_kit_new(std::string(t.name));
    std::vector<Logged> out;
    if (!t.build(kit)) return out;
    for (std::size_t i = 0; i < kit_log_size(kit); ++i) {
        Json e = kit_log_entry(kit, i);
        out.push_back({e["id"].get<std::string>(), std::move(e["args"])});
    }
    return out;
}

void BM_TemplateBuild(benchmark::State& state, const TemplateEntry* t) {
    long long peak = 0, kept = 0;
    for (auto _ : state) {
        const long long base = bench::restart_heap_peak();
        auto doc = tpl_build_document(*t, Color{1, 1, 1, 1});
        if (!doc) {
            state.SkipWithError(cmd_error_fmt(doc.error()).c_str());
            return;
        }
        peak = bench::g_peak_bytes.load() - base;
        kept = bench::g_live_bytes.load() - base;
        benchmark::DoNotOptimize(doc->pages.size());
    }
    state.counters["peak_heap_ratio"] = kept > 0 ? static_cast<double>(peak) / static_cast<double>(kept) : 0;
}

void BM_TemplateReplay(benchmark::State& state, const TemplateEntry* t) {
    const std::vector<Logged> log = record(*t);
    for (auto _ : state) {
        EnginePtr e = engine_make_with_document(new_empty_document(std::string(t->name)));
        for (const Logged& l : log)
            if (!engine_execute(*e, l.id, l.args)) {
                state.SkipWithError(("replay failed at " + l.id).c_str());
                return;
            }
        benchmark::DoNotOptimize(engine_current_tab(*e));
    }
    state.counters["commands"] = static_cast<double>(log.size());
}

const bool kRegistered = [] {
    for (const TemplateEntry& t : STARTER_TEMPLATES) {
        benchmark::RegisterBenchmark(("BM_TemplateBuild/" + std::string(t.id)).c_str(), BM_TemplateBuild, &t)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_TemplateReplay/" + std::string(t.id)).c_str(), BM_TemplateReplay, &t)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
