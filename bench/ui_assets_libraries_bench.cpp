// The Assets tab of a file that enables 3 libraries of 2,000 components each, headless. Goal: a frame
// in which the libraries are polled and none of their files changed at most 0.2 ms (the reader only
// compares the files' stamps). The same frame without the poll is measured beside it.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "library_files.hpp"
#include "panel_bench.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/panels/assets/assets.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

using bench::must;

// A kit of 2,000 components of one rectangle, 100 to a folder, published and saved at `path`.
void save_kit(const fs::path& path, std::string name) {
    Document kit = new_empty_document(std::move(name));
    for (int i = 0; i < 2000; ++i) {
        auto c = doc_create_node(kit, kit.pages.front(), ComponentKind{}, fmt::format("Folder {}/Item {}", i / 100, i),
                                 (i % 100) * 150.0, (i / 100) * 150.0, 100, 100);
        if (!c) throw std::runtime_error(c.error().message());
        (void)doc_create_node(kit, *c, RectangleKind{}, "r", 0, 0, 100, 100);
    }
    kit.changed.clear();
    bench::publish_to(path, std::move(kit));
}

struct LibrariesTab {
    bench::LibraryFolder folder;
    bench::PanelFrames panel;
    shell::UiState ui;
    LibrariesTab() : ui(shell::new_ui_state(new_empty_document("App"), nullptr)) {
        for (int k = 0; k < 3; ++k) {
            const fs::path path = folder.path / fmt::format("kit-{}.zelto", k);
            save_kit(path, fmt::format("Kit {}", k));
            must(ui.engine, "library.add", Json{{"path", path.string()}});
        }
        ui.main_window.layers->tab = shell::LeftTab::Assets;
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        // No GPU: the thumbnails are rendered, their upload is not.
        ui_node_thumbnail_upload(panel.ctx) = [](const std::string&, const UiColorImage&)
            -> std::expected<std::shared_ptr<UiTexture>, std::string> { return std::shared_ptr<UiTexture>(); };
    }
    void frame() {
        panel.frame([&] { shell::assets_browser(shell::main_window_frame(ui), panel.ctx, UiRect{1360, 0, 1600, 1000}); });
    }
    // Frames until the tiles in view have their thumbnails (at most 8 are rendered a frame).
    void settle() {
        for (int i = 0; i < 120; ++i) {
            panel.time += 2.5;
            frame();
        }
    }
};

// Every frame comes 2.5 s after the last, so each one hands the three libraries to the reader.
void BM_AssetsLibrariesPolledFrame(benchmark::State& state) {
    LibrariesTab t;
    t.settle();
    const std::string first = (t.folder.path / "kit-0.zelto").string();
    const auto generation = [&] {
        const LibraryCacheEntry* e = lib_cache_lookup(t.ui.engine, first);
        return e ? e->generation : 0;
    };
    const std::uint64_t before = generation();
    if (before == 0) state.SkipWithError("the library was never read");
    for (auto _ : state) {
        t.panel.time += 2.5;
        t.frame();
    }
    if (generation() != before) state.SkipWithError("an unchanged library was read again");
}
BENCHMARK(BM_AssetsLibrariesPolledFrame)->Unit(benchmark::kMicrosecond);

// The same tab between polls.
void BM_AssetsLibrariesFrameBetweenPolls(benchmark::State& state) {
    LibrariesTab t;
    t.settle();
    t.panel.time += 2.5;
    t.frame();
    std::uint64_t n = 0;
    for (auto _ : state) {
        // 1/60 s a frame: a poll falls due after 120 frames; step the clock back before that.
        if (++n % 100 == 0) {
            t.panel.time += 2.5;
            state.PauseTiming();
            t.frame();
            state.ResumeTiming();
        }
        t.frame();
    }
}
BENCHMARK(BM_AssetsLibrariesFrameBetweenPolls)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
