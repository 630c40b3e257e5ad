// Writing and reading 100k paints and effects as JSON values (goal: 100 ms or less each way).
#include <benchmark/benchmark.h>

#include <vector>

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"

namespace {

using namespace zelto;

// Also the item count per iteration in all four benchmarks, so the reported rates are per paint or
// per effect.
constexpr int kCount = 100000;

std::vector<Paint> make_paints() {
    std::vector<Paint> out;
    out.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        // Built in place: GCC 12 at full optimisation reads a moved temporary's gradient as maybe uninitialised.
        Paint& p = out.emplace_back();
        // One paint in four is a two-stop gradient: 25,000 gradients at half opacity and 75,000
        // solids, whose red channel cycles through ten values and which use multiply blending.
        if (i % 4 == 3) {
            p.kind = Gradient{GradientKind::linear, {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 1}}}, {0, 0}, {1, 1}, {1, 0}, {}};
            p.opacity = 0.5f;
        } else {
            p.kind = SolidPaint{Color{0.1f * static_cast<float>(i % 10), 0.2f, 0.3f, 1}};
            p.blend = BlendMode::multiply;
        }
    }
    return out;
}

std::vector<Effect> make_effects() {
    std::vector<Effect> out;
    out.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        // The three kinds take turns, giving 33,334 drop shadows and 33,333 each of layer blurs
        // and noises.
        switch (i % 3) {
            case 0: out.push_back(Effect{DropShadow{}, true}); break;
            case 1: out.push_back(Effect{LayerBlur{}, true}); break;
            default: out.push_back(Effect{Noise{}, false}); break;
        }
    }
    return out;
}

void BM_WritePaints(benchmark::State& state) {
    auto paints = make_paints();
    for (auto _ : state) {
        Json out = json_ser_paints_e(paints);
        benchmark::DoNotOptimize(out);
        // Freeing the result is the caller's business, not the writer's.
        state.PauseTiming();
        // Assigning an empty value frees the large tree while the clock is stopped, which leaves
        // the destructor at the end of the iteration next to nothing to do.
        out = Json();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_WritePaints)->Unit(benchmark::kMillisecond);

void BM_ReadPaints(benchmark::State& state) {
    // The input is the writer's own output, made once before timing, so a change in the written
    // form also changes what this benchmark reads.
    Json json = json_ser_paints_e(make_paints());
    for (auto _ : state) {
        auto r = json_de_vec_paint_e(json);
        if (!r) state.SkipWithError(r.error().text.c_str());
        // The result goes out of scope with the clock running, so freeing the paints is part of
        // the read time, unlike in the write benchmarks.
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ReadPaints)->Unit(benchmark::kMillisecond);

void BM_WriteEffects(benchmark::State& state) {
    auto effects = make_effects();
    for (auto _ : state) {
        Json out = json_ser_effects_e(effects);
        benchmark::DoNotOptimize(out);
        state.PauseTiming();
        // Freed off the clock, as in BM_WritePaints, so the two write times can be compared.
        out = Json();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_WriteEffects)->Unit(benchmark::kMillisecond);

void BM_ReadEffects(benchmark::State& state) {
    Json json = json_ser_effects_e(make_effects());
    for (auto _ : state) {
        auto r = json_de_vec_effect_e(json);
        // A refused value marks the run as failed with the reader's own message, so no time is
        // reported for a read that didn't work.
        if (!r) state.SkipWithError(r.error().text.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ReadEffects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
