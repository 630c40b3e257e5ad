// The layers list over 100,000 layers (10,000 frames of 9 children, all expanded and selected), headless:
// a scrolled frame with the rows cached (goal: at most 2 ms), the rows built again after an edit
// (goal: at most 15 ms) and a one-letter search (goal: at most 10 ms).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fixtures/imgui_fixture.hpp"
#include "frames_document.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/panels/layers/layers.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

constexpr std::size_t kFrames = 10000, kChildren = 9;

// The page's frames and their children.
struct BigPage {
    Document doc;
    NodeId page = 0;
    std::vector<NodeId> all;
    std::set<NodeId> frames;
    BigPage() {
        auto made = bench::bench_frames_document("Layers", kFrames, kChildren, 100, nullptr, nullptr);
        doc = std::move(made.doc);
        page = made.page;
        all = std::move(made.children);
        all.insert(all.end(), made.frames.begin(), made.frames.end());
        frames.insert(made.frames.begin(), made.frames.end());
    }
};

void BM_LayersScrolledFrame(benchmark::State& state) {
    BigPage big;
    test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx(tk.context());
    shell::UiState ui = shell::new_ui_state(std::move(big.doc), nullptr);
    ui.main_window.layers->expanded = big.frames;
    engine_set_selection(ui.engine, big.all);
    double time = 0;
    float scroll = 0;
    auto frame = [&] {
        time += 1.0 / 60;
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        shell::layers_list(shell::main_window_frame(ui), ctx, {56, 40, 296, 1000});
        tk.end();
    };
    frame();  // takes the selection in and builds the rows once
    frame();
    ImGuiWindow* area = nullptr;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(w->Name).find("layers_scroll") != std::string_view::npos) area = w;
    for (auto _ : state) {
        scroll = scroll > 3e6f ? 0 : scroll + 997;  // a new stretch of rows every frame
        if (area) ImGui::SetScrollY(area, scroll);
        frame();
    }
    state.counters["rows"] = static_cast<double>(big.all.size());
}
BENCHMARK(BM_LayersScrolledFrame)->Unit(benchmark::kMillisecond);

void BM_LayersRowsRebuiltAfterAnEdit(benchmark::State& state) {
    BigPage big;
    for (auto _ : state) {
        const std::uint64_t digest = layer_expanded_digest(big.frames);
        std::vector<LayerRow> rows = layer_rows_for(big.doc, big.page, "", big.frames);
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_LayersRowsRebuiltAfterAnEdit)->Unit(benchmark::kMillisecond);

// One letter that nothing matches (the whole tree is walked) and one that every name holds (the walk
// stops descending at its row limit).
void BM_LayersOneLetterSearch(benchmark::State& state) {
    BigPage big;
    const std::string query = state.range(0) == 0 ? "q" : "e";
    for (auto _ : state) {
        std::vector<LayerRow> rows = layer_rows_for(big.doc, big.page, layer_query(query), {});
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel(query);
}
BENCHMARK(BM_LayersOneLetterSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
