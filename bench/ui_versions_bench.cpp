// The version history and the branch review, headless: a frame of the panel listing 100 versions (goal:
// at most 1 ms) and a frame of the review window over 2,000 changed layers whose three documents did not
// change, so no review is computed (goal: at most 2 ms).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>
#include <variant>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/ui/state/state_with_document.hpp"

namespace zelto {
namespace {

void BM_VersionHistoryFrame(benchmark::State& state) {
    // The context is built on the toolkit's, so the toolkit is declared first and destroyed last.
    test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx(tk.context());
    shell::UiState ui = shell::new_ui_state(new_empty_document("Versions"), nullptr);
    DocTab& tab = *engine_current_tab(ui.engine);
    // The rows are mixed: 34 of the 100 entries (0, 3, 6 …) carry a description, and 25 (1, 5, 9
    // …) have the last flag set.
    for (int i = 0; i < 100; ++i)
        tab.version_list.push_back(VersionEntry{"v" + std::to_string(i), "Version " + std::to_string(i),
                                                i % 3 ? "" : "What changed in this one, told in a line or two.",
                                                1'700'000'000u + static_cast<std::uint64_t>(i) * 600, {}, i % 4 == 1});
    ui.main_window.versions->version_history_open = true;
    double time = 0;
    auto frame = [&] {
        // Time is simulated, one sixtieth of a second a frame, so what the interface sees does not
        // depend on how fast the loop runs.
        time += 1.0 / 60;
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        shell::version_history(shell::main_window_frame(ui), ctx, {56, 40, 296, 1000});
        tk.end();
    };
    // Two frames run untimed, which keeps first-frame work out of the figure.
    frame();
    frame();
    for (auto _ : state) frame();
    state.counters["versions"] = 100;
}
BENCHMARK(BM_VersionHistoryFrame)->Unit(benchmark::kMillisecond);

void BM_BranchReviewFrameUnchanged(benchmark::State& state) {
    test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx(tk.context());
    Document doc = new_empty_document("Main");
    const NodeId page = doc.pages.front();
    (void)doc_create_node(doc, page, FrameKind{}, "Frame", 0, 0, 100, 100);
    shell::UiState ui = shell::new_ui_state(std::move(doc), nullptr);
    // Kept from before the branch is made, since the current tab is looked up again afterwards and
    // need not be this one.
    const TabId main_tab = engine_current_tab(ui.engine)->id;
    const CmdResult made = engine_execute(ui.engine, main_tab, "branch.create", Json{{"name", "Idea"}});
    if (!made) {
        state.SkipWithError("branch.create failed");
        return;
    }
    const auto at = file_find_branch(ui.engine, engine_current_tab(ui.engine), "branch.review", std::nullopt);
    // A branch that was not found and documents that could not be had both end as an empty `docs`,
    // so the one check below covers them.
    const auto docs = at ? file_branch_review_docs(ui.engine, at->tab, at->record) : std::nullopt;
    if (!docs) {
        state.SkipWithError("no review documents");
        return;
    }
    // The review as if computed for these very documents: 2,000 changed layers on the branch.
    BranchReview review;
    review.name = "Idea";
    // These layers are not in the document, which has a single frame; the ids are made up. Depth
    // runs 1, 2, 3 in turn, and each layer has one changed property.
    for (std::uint64_t i = 0; i < 2000; ++i) {
        LayerChange c;
        c.id = 1'000'000 + i;
        c.name = "Layer " + std::to_string(i);
        c.depth = 1 + i % 3;
        c.properties.push_back(PropertyChange{"Layer", "opacity", "1", "0.5", "Opacity 100% → 50%"});
        review.branch.layers.push_back(std::move(c));
    }
    // This has to come before the cache is stored, because the store goes through the
    // `branch_review` it opens.
    shell::branch_review_open_for(shell::main_window_frame(ui), (*made).at("id").get<std::string>(), main_tab);
    shell::BranchReviewCache cache;
    cache.review = std::move(review);
    // The cache carries the same three documents that the branch lookup returned. With others in
    // their place the review could be computed again, from a branch that has no changed layers.
    cache.base = docs->base;
    cache.head = docs->head;
    cache.main = docs->main;
    ui.main_window.versions->branch_review->cache = std::move(cache);
    double time = 0;
    auto frame = [&] {
        time += 1.0 / 60;
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        shell::show_branch_review(shell::main_window_frame(ui), ctx);
        tk.end();
    };
    frame();
    frame();
    for (auto _ : state) frame();
    const auto& r = ui.main_window.versions->branch_review;
    // Still the review put in above: no frame computed one.
    const BranchReview* kept = r && r->cache ? std::get_if<BranchReview>(&r->cache->review) : nullptr;
    state.counters["rows"] = kept ? static_cast<double>(kept->branch.layers.size()) : 0;
}
BENCHMARK(BM_BranchReviewFrameUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto
BENCHMARK_MAIN();
