// The home view headless: 12 recent files in the grid with their metadata and thumbnails already read (goal:
// at most 1 ms a frame; every read goes through the reader, and the counter "ui_thread_reads" must stay 0:
// the frame never touches the disk itself), and the Templates page once its previews are made.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/home/home.hpp"
#include "zelto/ui/home/recents.hpp"
#include "zelto/ui/home/templates.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/state/state_with_document.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

// The home view alone in a headless window, one frame at a time.
struct HomeFrames {
    test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};
    shell::UiState ui = shell::new_ui_state(new_empty_document("Home"), nullptr);
    double time = 0;

    HomeFrames() {
        engine_drop_tabs(ui.engine);
        engine_prefs(ui.engine).getting_started_dismissed = true;
        ui.main_window.home_view.home = true;
    }
    void frame() {
        time += 1.0 / 60;
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        shell::home_view(shell::main_window_frame(ui), ctx, {0, 40, 1600, 1000});
        tk.end();
    }
};

void BM_HomeTwelveRecentsWithThumbnails(benchmark::State& state) {
    HomeFrames h;
    auto& ui = h.ui;
    for (int i = 0; i < 12; ++i) engine_prefs(ui.engine).recent_files.push_back("/projects/file " + std::to_string(i) + ".zelto");
    auto reader = std::make_shared<shell::RecentsReader>();
    const auto ui_thread = std::this_thread::get_id();
    auto reads_here = std::make_shared<std::atomic<int>>(0);
    reader->run_job = [ui_thread, reads_here](const shell::RecentsJob& j) -> shell::RecentsResult {
        if (std::this_thread::get_id() == ui_thread) ++*reads_here;
        if (const auto* s = std::get_if<shell::RecentsStatJob>(&j))
            return shell::RecentsStatResult{{1'700'000'000, 1'600'000'000, true}, s->path};
        const auto& p = std::get<shell::RecentsPreviewJob>(j);
        FilePreview preview;
        preview.thumbnail = Thumbnail{720, 405, std::vector<std::uint8_t>(720 * 405 * 4, 128)};
        preview.background = Color{1, 1, 1, 1};
        return shell::RecentsPreviewResult{p.token, p.path, std::move(preview)};
    };
    reader->make_texture = [](const std::string&, const UiColorImage& img) -> std::expected<shell::RecentsPicture, std::string> {
        return shell::RecentsPicture{img.width, img.height, nullptr};
    };
    ui.main_window.home_view.recents = reader;
    // Until every card has its picture.
    for (int i = 0; i < 2000; ++i) {
        h.frame();
        bool all = reader->entries.size() == 12;
        for (const auto& [_, e] : reader->entries) all = all && e.thumbnail && e.thumbnail->picture;
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state) h.frame();
    state.counters["ui_thread_reads"] = static_cast<double>(reads_here->load());
    state.counters["pictures"] = static_cast<double>(std::count_if(
        reader->entries.begin(), reader->entries.end(), [](const auto& kv) { return kv.second.thumbnail.has_value(); }));
}
BENCHMARK(BM_HomeTwelveRecentsWithThumbnails)->Unit(benchmark::kMillisecond);

// The Templates page once every preview is made (goal: at most 2 ms a frame): a frame draws the kept
// previews and never builds a template again; the counter "previews_made" stays at the eight of the
// first frames.
void BM_HomeGalleryFrame(benchmark::State& state) {
    HomeFrames h;
    auto& ui = h.ui;
    auto& ctx = h.ctx;
    ui.main_window.home_view.section = shell::HomeSection::Templates;
    auto made = std::make_shared<int>(0);
    shell::template_thumb_cache(ctx).make_texture = [made](const std::string&, const UiColorImage&) {
        ++*made;
        return std::shared_ptr<UiTexture>();
    };
    // One preview a frame until the eight are made.
    for (int i = 0; i < 100 && shell::template_thumb_cache(ctx).entries.size() < 8; ++i) h.frame();
    const int first = *made;
    for (auto _ : state) h.frame();
    state.counters["previews"] = static_cast<double>(shell::template_thumb_cache(ctx).entries.size());
    state.counters["previews_made"] = static_cast<double>(*made);
    state.counters["made_while_timed"] = static_cast<double>(*made - first);
}
BENCHMARK(BM_HomeGalleryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
