// An open comment thread and slot frames at scale: the thread panel of 1,000 replies with reactions and
// mentions drawn for one frame (goal ≤ 2 ms, and ≤ 1.5 × the comments list's frame of the same thread,
// measured alongside as the anchor), and the slot frame overlay over 1,000 selected instances of a
// component with 10 slot frames (goal ≤ 1 ms).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "canvas_state.hpp"
#include "ui_headless.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/canvas/overlays/slot_frames.hpp"
#include "zelto/ui/comments/panel.hpp"
#include "zelto/ui/comments/popups.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

constexpr int kReplies = 1000;
constexpr UiRect kThreadCanvas{0, 0, 1600, 1000};

UiState thread_state() {
    Document d = new_empty_document("Bench");
    Comment c;
    c.id = 1;
    c.page = d.pages.front();
    c.x = 400;
    c.y = 300;
    c.message = Message{"You", "Where should @Ann Lee put the logo?", 1000, 0, {{"\xF0\x9F\x91\x8D", {"Ann Lee", "You"}}}};
    for (int i = 0; i < kReplies; ++i) {
        const std::string author = i % 3 == 0 ? "You" : "Person " + std::to_string(i % 40);
        Message m{author, "Reply " + std::to_string(i) + ": @Person 7 what about the left edge of the header?",
                  2000u + static_cast<std::uint64_t>(i), i % 7 == 0 ? 5000u : 0u, {}};
        if (i % 2 == 0) m.reactions.push_back({"\xE2\x9D\xA4", {"Ann Lee", author}});
        if (i % 5 == 0) m.reactions.push_back({"\xF0\x9F\x8E\x89", {"Person 3"}});
        c.replies.push_back(std::move(m));
    }
    d.comments.mut().push_back(std::move(c));
    UiState ui = bench::canvas_state(std::move(d), kThreadCanvas, 800, 500);
    ui_comment_thread_open(*ui.main_window.comments, 1);
    return ui;
}

void BM_ThreadOfAThousandRepliesFrame(benchmark::State& state) {
    UiState ui = thread_state();
    bench::HeadlessUi h;
    for (auto _ : state) h.frame([&] { comment_thread_view(shell::main_window_frame(ui), h.ctx, 1, 400, 300, kThreadCanvas); });
}
BENCHMARK(BM_ThreadOfAThousandRepliesFrame)->Unit(benchmark::kMillisecond);

// The anchor: the comments list showing the same thread in the same kind of frame.
void BM_CommentsListOfTheSameThreadFrame(benchmark::State& state) {
    UiState ui = thread_state();
    bench::HeadlessUi h;
    for (auto _ : state) h.frame([&] { comments_sidebar(shell::main_window_frame(ui), h.ctx, UiRect{1600, 0, 1920, 1000}); });
}
BENCHMARK(BM_CommentsListOfTheSameThreadFrame)->Unit(benchmark::kMillisecond);

// A component with 10 slot frames and 1,000 selected instances of it in a grid on the canvas.
void BM_SlotFramesOfAThousandInstances(benchmark::State& state) {
    UiState ui = thread_state();
    Engine& e = ui.engine;
    DocTab& tab = *engine_current_tab(e);
    auto card = doc_create_node(doc_mut(tab), tab.page, ComponentKind{}, "Card", -2000, 0, 40, 110);
    if (!card) throw std::runtime_error(card.error().message());
    for (int i = 0; i < 10; ++i) {
        auto f = doc_create_node(doc_mut(tab), *card, FrameKind{}, "Slot", 2, 1 + 11 * i, 36, 10);
        if (!f) throw std::runtime_error(f.error().message());
        if (!engine_execute(e, tab.id, "component.makeSlot", Json{{"id", *f}, {"name", "Slot " + std::to_string(i)}}))
            throw std::runtime_error("makeSlot");
    }
    std::vector<NodeId> instances;
    for (int i = 0; i < 1000; ++i) {
        auto r = engine_execute(e, tab.id, "instance.create",
                                Json{{"component", *card}, {"x", (i % 40) * 40}, {"y", (i / 40) * 40}});
        if (!r) throw std::runtime_error(r.error().text);
        instances.push_back((*r)["id"].get<NodeId>());
    }
    const CanvasMap map = canvas_map_make(800, 500, 1, 1600, 1000, 0, 0);
    const std::shared_ptr<const Document> doc = tab.document;
    CanvasPainter painter(canvas_measure_fixed);
    CanvasSlotFrameCache cache;
    std::size_t shapes = 0;
    for (auto _ : state) {
        painter.clear();
        canvas_slot_frames_draw(painter, map, doc, instances, std::nullopt, kThreadCanvas, cache);
        shapes = painter.kept().size();
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_SlotFramesOfAThousandInstances)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto::shell

BENCHMARK_MAIN();
