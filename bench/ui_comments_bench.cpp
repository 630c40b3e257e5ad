// Comments and the playback maths at scale: 10,000 comment pins laid out, clustered and painted for one
// frame (goal ≤ 4 ms); the comments list of 10,000 threads filtered, searched and sorted (goal ≤ 5 ms);
// the interface snapshot with 50 tabs, 1,000 online files and 10,000 comments (goal ≤ 10 ms); and the
// layers of two 5,000-layer frames paired by name (goal ≤ 10 ms).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/player/playback.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

// Shared by the pins, list and snapshot benchmarks, so all three measure the same set of comments.
constexpr int kThreads = 10'000;

// Threads spread over a 1,600 x 1,000 view, some with replies, a quarter resolved, every third unread.
void add_threads(Document& d, NodeId page, int count) {
    // The seed is fixed, so every run places the pins identically and timings stay comparable. The
    // unsigned arithmetic wraps modulo 2^32 by definition. Dropping the low 8 bits leaves a 24-bit
    // value, and dividing it by 2^24 gives a double from 0 up to but not including 1.
    std::uint32_t seed = 7;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    auto& list = d.comments.mut();
    for (int i = 0; i < count; ++i) {
        Comment c;
        // Ids start at 1, so thread id k comes from i = k - 1.
        c.id = static_cast<std::uint64_t>(i + 1);
        c.page = page;
        // x is drawn before y from the same sequence; swapping the two lines, or adding a draw
        // between them, moves every later pin.
        c.x = next() * 1600;
        c.y = next() * 1000;
        // Multiples of 5 go to "You", so the other authors take only 32 of the 40 possible
        // numbers: "Person 5" or "Person 10" never occurs.
        const std::string author = i % 5 == 0 ? "You" : "Person " + std::to_string(i % 40);
        c.message = Message{author, "Comment number " + std::to_string(i) + " about the logo", 1000u + static_cast<std::uint64_t>(i), 0, {}};
        if (i % 4 == 0) c.replies.push_back(Message{"Ann", "A reply", 5000u + static_cast<std::uint64_t>(i), 0, {}});
        // Replies go to i % 4 == 0 and the resolved flag to i % 4 == 1, so no resolved thread has
        // a reply. With 10,000 threads there are 2,500 of each.
        c.resolved = i % 4 == 1;
        if (i % 3 == 0) c.read_by = std::vector<std::string>{"Ann"};
        list.push_back(std::move(c));
    }
}

UiState comment_state(int threads) {
    Document d = new_empty_document("Bench");
    // The page id is copied out here, before the document is moved into the engine below.
    const NodeId page = d.pages.front();
    add_threads(d, page, threads);
    UiState ui = new_ui_state(engine_new_with_document(std::move(d)), nullptr);
    ui.main_window.canvas.canvas_rect = {0, 0, 1600, 1000};
    // Centre 800, 500 at zoom 1 over a 1600 x 1000 view matches the canvas rectangle above and the
    // range the pins are spread over, so the whole set falls in view. Change these sizes together.
    Viewport& v = ui.engine.active_tab()->viewport;
    v.cx = 800;
    v.cy = 500;
    v.zoom = 1;
    v.vw = 1600;
    v.vh = 1000;
    tool_select(ui.engine, ui.engine.active_tab(), tool_kind::Comment);
    return ui;
}

void BM_CommentPinsFrame(benchmark::State& state) {
    UiState ui = comment_state(kThreads);
    // Id 17 is i = 16: an unresolved thread by "Person 16" with one reply.
    ui.main_window.comments->open_thread = 17;
    std::size_t shapes = 0;
    for (auto _ : state) {
        // A fresh painter each pass keeps the shape count to a single frame; its construction is
        // part of the measured time.
        CanvasPainter painter(canvas_measure_fixed);
        paint_comment_pins(shell::main_window_frame(ui), painter, UiVec2{800, 500});
        shapes = painter.kept().size();
        benchmark::DoNotOptimize(shapes);
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_CommentPinsFrame)->Unit(benchmark::kMillisecond);

void BM_CommentPanelList(benchmark::State& state) {
    UiState ui = comment_state(kThreads);
    const Document& doc = *ui.engine.active_tab()->document;
    std::size_t rows = 0;
    for (auto _ : state) {
        // Each message ends in "about the logo", in lower case with no space after it, so this
        // query finds threads only if the search trims it and ignores case. The rows counter shows
        // whether it did.
        rows = proto_comment_list(doc, CommentFilter{std::nullopt, std::nullopt, " LOGO ", CommentSort::page, CommentFilterKind::open}, "You").size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CommentPanelList)->Unit(benchmark::kMillisecond);

void BM_InspectSnapshot(benchmark::State& state) {
    UiState ui = comment_state(kThreads);
    // Starts at 1 because comment_state already opened the first tab, giving 50 in total. The
    // added tabs hold empty documents, so all comments sit in the first.
    for (int i = 1; i < 50; ++i)
        engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Tab " + std::to_string(i)), std::nullopt,
                                                 *ui.engine.context().services()));
    for (int i = 0; i < 1000; ++i)
        engine_prefs(ui.engine).online_files.push_back(OnlineFile{"wss://files.example", "f" + std::to_string(i),
                                                          "File " + std::to_string(i), "owner", "", "", 0,
                                                          1'700'000'000u + static_cast<std::uint64_t>(i), std::nullopt,
                                                          std::nullopt, OnlineStatus::unknown});
    for (auto _ : state) {
        Json s = ui_state_snapshot(ui, 0);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_InspectSnapshot)->Unit(benchmark::kMillisecond);

// A frame of `count` layers: groups of ten named "Card n", each holding a title, an icon and a label.
NodeId card_frame(Document& d, NodeId page, int count) {
    // The frame itself is not counted in `made`; only the groups and their rectangles are.
    auto frame = doc_create_node(d, page, FrameKind{}, "Screen", 0, 0, 1000, 1000);
    if (!frame) throw std::runtime_error(frame.error().message());
    int made = 0;
    for (int g = 0; made < count; ++g) {
        // A full pass makes four layers, so 5,000 layers take 1,250 groups. Names repeat after
        // 500: "Card 0" to "Card 249" occur three times and the rest twice, which gives the
        // pairing duplicate names to resolve.
        auto group = doc_create_node(d, *frame, GroupKind{}, "Card " + std::to_string(g % 500), 0, 0, 10, 10);
        if (!group) throw std::runtime_error(group.error().message());
        ++made;
        for (const char* name : {"Title", "Icon", "Label"}) {
            // Stops inside a group so the total is exact: a count of 6 gives one full group, then
            // a second holding only "Title".
            if (made >= count) break;
            if (!doc_create_node(d, *group, RectangleKind{}, name, 0, 0, 10, 10)) throw std::runtime_error("layer");
            ++made;
        }
    }
    return *frame;
}

void BM_MatchLayers(benchmark::State& state) {
    Document d = new_empty_document("Frames");
    const NodeId page = d.pages.front();
    const NodeId a = card_frame(d, page, 5000);
    const NodeId b = card_frame(d, page, 5000);
    std::size_t pairs = 0;
    for (auto _ : state) {
        // Both frames live in one document, so it is passed twice. Their layers have the same
        // names in the same order but different ids.
        pairs = present_match_layers(d, a, d, b).size();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_MatchLayers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelto::shell
BENCHMARK_MAIN();
