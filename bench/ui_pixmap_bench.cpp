// A rendered canvas image of 2880 × 1800 pixels turned into a toolkit image (goal: at most 6 ms): taken
// over from the renderer (the canvas's path), copied from a borrowed buffer, and converted from Display P3.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "zelto/ui/theme/look.hpp"

namespace zelto {
namespace {

constexpr std::uint32_t kW = 2880, kH = 1800;

std::vector<std::uint8_t> frame_pixels() {
    std::vector<std::uint8_t> px(std::size_t{kW} * kH * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const auto a = static_cast<std::uint8_t>(i % 7 == 0 ? 128 : 255);
        px[i] = static_cast<std::uint8_t>(i * 13 % a);
        px[i + 1] = static_cast<std::uint8_t>(i * 7 % a);
        px[i + 2] = static_cast<std::uint8_t>(i * 3 % a);
        px[i + 3] = a;
    }
    return px;
}

void BM_PixmapTakenOver(benchmark::State& state) {
    const std::vector<std::uint8_t> src = frame_pixels();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> px = src;  // the renderer's fresh buffer
        state.ResumeTiming();
        UiColorImage img = ui_pixmap_to_color_image(std::move(px), kW, kH, false);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
// Untimed copies dominate the run: a fixed number of rounds.
BENCHMARK(BM_PixmapTakenOver)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PixmapCopied(benchmark::State& state) {
    const std::vector<std::uint8_t> src = frame_pixels();
    for (auto _ : state) {
        UiColorImage img = ui_pixmap_to_color_image(std::span<const std::uint8_t>(src), kW, kH, false);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
BENCHMARK(BM_PixmapCopied)->Unit(benchmark::kMillisecond);

void BM_PixmapDisplayP3(benchmark::State& state) {
    const std::vector<std::uint8_t> src = frame_pixels();
    for (auto _ : state) {
        UiColorImage img = ui_pixmap_to_color_image(std::span<const std::uint8_t>(src), kW, kH, true);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
BENCHMARK(BM_PixmapDisplayP3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
