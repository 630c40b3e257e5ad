// The collaboration interface, headless over a scripted session record: the presence overlay with 50
// peers each selecting 500 layers of a 100,000-layer page (goal: at most 2 ms a frame); the right
// panel's header with its people strip and the Share popup or the people list open, 256 peers (goal:
// 0.3 ms); the live part of the snapshot (goal: 0.05 ms); the home screen's online files with 500
// files (goal: 0.5 ms a frame, and no command while nothing changed).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fixtures/fake_gpu.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "data_scale.hpp"
#include "frames_document.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/live/online.hpp"
#include "zelto/ui/live/presence.hpp"
#include "zelto/ui/live/snapshot.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/panels/right/header.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/state_with_document.hpp"

namespace zelto {
namespace {

using bench::kDataDivisor;

// Frames of one full-screen toolkit window of 1600 × 1000, input pushed as the window pushes it.
struct LiveFrames {
    test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};
    double time = 0;
    template <class F>
    ImDrawData* frame(F&& draw, std::vector<UiEvent> events = {}) {
        time += 1.0 / 60;
        for (UiEvent& e : events) ui_push_event(ctx, 0, std::move(e));
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        draw();
        return tk.end();
    }
    // A press and release at a point, after a frame of hover; the pointer then rests at `rest`.
    template <class F>
    void click(F&& draw, UiVec2 at, UiVec2 rest) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(at.x, at.y);
        frame(draw, {test::moved(at)});
        io.MouseDown[0] = true;
        frame(draw, {test::button(UiButton::primary, true, at)});
        io.MouseDown[0] = false;
        frame(draw, {test::button(UiButton::primary, false, at, 1)});
        io.MousePos = ImVec2(rest.x, rest.y);
        frame(draw, {test::moved(rest)});
        frame(draw);
    }
    static double popup_rows() {
        for (const ImGuiWindow* w : GImGui->Windows)
            if (w->Active && std::string_view(w->Name).starts_with("##popup_")) return w->Size.y;
        return 0;
    }
};

// The window's document hosted by this app, live, with `peers` others (client ids 2 …).
LiveSession& hosted_session(shell::UiState& ui, std::size_t peers) {
    LiveSession s;
    s.id = 1;
    s.origin_tab = s.tab = shell::window_tab(ui, 0)->id;
    s.status = live_status::Live{};
    LiveParticipant me;
    me.name = "Ada Host";
    me.color = "#0D99FF";
    me.client_id = 1;
    me.file_name = "Bench";
    s.participant = std::move(me);
    s.signals = true;
    for (std::size_t i = 0; i < peers; ++i) {
        const auto client = static_cast<std::uint32_t>(i + 2);
        s.peers[client] = LivePeer{client, fmt::format("Guest Number {}", i), fmt::format("#{:06X}", (i * 2654435761u) & 0xFFFFFF)};
    }
    auto& sessions = engine_live(ui.engine).sessions;
    sessions[1] = std::move(s);
    engine_live(ui.engine).last_session_id = 1;
    return sessions.at(1);
}

// ---- the presence overlay

// 1,000 frames of 99 rectangles each in a grid of 40 × 25, the whole page in a 1400 × 900 canvas;
// peer p selects 500 rectangles of its own, spread over the page, its pointer over one of them. The
// frame's lists go to the renderer's part on the CPU, kept vertices to the GPU, as in the window.
struct PresencePage {
    test::OnFakeGpu gpu;
    bench::FramesDocument made;
    std::unique_ptr<shell::UiState> ui;
    LiveFrames f;
    UiRect canvas{0, 0, 1400, 900};
    explicit PresencePage(std::size_t peers)
        : made(bench::bench_frames_document(
              "Presence", 1000 / kDataDivisor, 99, 100,
              [](std::size_t n, Node& fr) {
                  fr.transform = Affine::translate(static_cast<double>(n % 40) * 120, static_cast<double>(n / 40) * 120);
              },
              [](std::size_t c, Node& ch) {
                  ch.transform = Affine::translate(static_cast<double>(c % 10) * 10, static_cast<double>(c / 10) * 10);
              })) {
        const NodeId page = made.page;
        std::vector<NodeId> children = made.children;
        ui = std::make_unique<shell::UiState>(shell::new_ui_state(std::move(made.doc), nullptr));
        ui->main_window.canvas.canvas_rect = canvas;
        DocTab& tab = *shell::window_tab(*ui, 0);
        tab.viewport.vw = canvas.width();
        tab.viewport.vh = canvas.height();
        tab.viewport.cx = 2400;
        tab.viewport.cy = 1500;
        tab.viewport.zoom = 0.28;
        LiveSession& s = hosted_session(*ui, peers);
        s.replica = std::make_shared<ClientReplica>();  // syncing: selections are outlined
        const std::size_t per_peer = 500, stride = peers ? children.size() / (peers * per_peer) + 1 : 1;
        for (std::size_t p = 0; p < peers; ++p) {
            auto presence = std::make_shared<PeerPresence>();
            std::vector<NodeId> selection;
            for (std::size_t i = 0; i < per_peer; ++i)
                selection.push_back(children[(p + i * peers * stride) % children.size()]);
            const auto client = static_cast<std::uint32_t>(p + 2);
            presence->selection = std::move(selection);
            presence->cursor = PresenceCursor{page, static_cast<double>(p % 10) * 480 + 40, static_cast<double>(p / 10) * 600 + 40};
            presence->viewport = PresenceViewport{page, 0, 0, 4800, 3000};
            s.presences[client] = std::move(presence);
        }
        ImGui::GetIO().MousePos = ImVec2(700.5f, 455.5f);
        for (int i = 0; i < 60; ++i) frame();  // the arrows settle on their targets
    }
    void frame() {
        gpu->render(f.frame([&] {
            shell::live_publish_pointer(shell::main_window_frame(*ui), f.ctx);
            shell::live_presence_overlay(shell::main_window_frame(*ui), f.ctx, canvas);
        }));
    }
    void report(benchmark::State& state) const {
        double kept = 0;
        for (const test::FakeGpu::Drawn& d : gpu->drawn) kept += static_cast<double>(d.vertices);
        state.counters["vertices"] = static_cast<double>(gpu->list_vertices);
        state.counters["kept"] = kept;
        state.counters["cursors"] = static_cast<double>(ui->live.peer_cursors_shown.size());
    }
};

void BM_PresenceOverlay(benchmark::State& state) {
    PresencePage p(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) p.frame();
    p.report(state);
}
BENCHMARK(BM_PresenceOverlay)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// The same page panned by a screen point, never back to a view drawn before, then `range(0)` frames
// of the view standing still, timed together. 0: a pan every frame, each outline placed again; 1: the
// outlines drawn once after each pan, then kept.
void BM_PresenceOverlayPanned(benchmark::State& state) {
    PresencePage p(50);
    Viewport& v = shell::window_tab(*p.ui, 0)->viewport;
    const double step = 1 / v.zoom;
    for (auto _ : state) {
        v.cx += step;
        p.frame();
        for (std::int64_t i = 0; i < state.range(0); ++i) p.frame();
    }
    p.report(state);
}
BENCHMARK(BM_PresenceOverlayPanned)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The view's zoom a little off the first one at each step, never back to a zoom drawn before.
struct ZoomSteps {
    Viewport& v;
    double base = v.zoom, turn = 0;
    void next() {
        turn += 0.6180339887498949;
        turn -= static_cast<double>(static_cast<std::int64_t>(turn));
        v.zoom = base * (1 + 0.03 * turn);
    }
};

// The same page zoomed a little, never back to a zoom drawn before, the whole page still inside the
// canvas, then `range(0)` frames of the view standing still, timed together. 0: a zoom every frame,
// the kept outlines drawn scaled; 1: each zoom's frame drawn scaled, then the still frame drawing the
// outlines anew at that zoom into the kept run, which it hands to the GPU (uploaded there once).
void BM_PresenceOverlayZoomed(benchmark::State& state) {
    PresencePage p(50);
    ZoomSteps zoom{shell::window_tab(*p.ui, 0)->viewport};
    for (auto _ : state) {
        zoom.next();
        p.frame();
        for (std::int64_t i = 0; i < state.range(0); ++i) p.frame();
    }
    p.report(state);
}
BENCHMARK(BM_PresenceOverlayZoomed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Only the frame that keeps the outlines after a zoom (the zoom's own frame, which draws the kept ones
// scaled, not timed): every outline drawn anew at the new zoom, kept, and handed to the GPU.
void BM_PresenceOverlayKeepingFrame(benchmark::State& state) {
    PresencePage p(50);
    ZoomSteps zoom{shell::window_tab(*p.ui, 0)->viewport};
    for (auto _ : state) {
        state.PauseTiming();
        zoom.next();
        p.frame();
        state.ResumeTiming();
        p.frame();
    }
    p.report(state);
}
BENCHMARK(BM_PresenceOverlayKeepingFrame)->Unit(benchmark::kMicrosecond);

// The same frames while every peer changes its selection each frame (not timed): the outlines of
// new selections are looked up again.
void BM_PresenceOverlaySelectionsChanging(benchmark::State& state) {
    PresencePage p(50);
    LiveSession& s = engine_live(p.ui->engine).sessions.at(1);
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& [client, presence] : s.presences) {
            auto next = std::make_shared<PeerPresence>(*presence);
            std::vector<NodeId>& ids = *next->selection;
            ++n;
            std::swap(ids[n % ids.size()], ids[(n * 7) % ids.size()]);
            presence = std::move(next);
        }
        state.ResumeTiming();
        p.frame();
    }
}
BENCHMARK(BM_PresenceOverlaySelectionsChanging)->Unit(benchmark::kMicrosecond);

// ---- the header: the people strip and the Share popup (0) or the people list (1)

void BM_HeaderWith256Peers(benchmark::State& state) {
    LiveFrames f;
    shell::UiState ui = shell::new_ui_state(new_empty_document("Bench"), nullptr);
    LiveSession& s = hosted_session(ui, 256);
    SharedLinks links;
    links.edit = SharedLink{"e1", "zelto://join/K7M2QX9TD", std::string("K7M2QX9TD")};
    s.share = LiveShare{"", true, false, links};
    const UiRect panel{1360, 40, 1600, 1000};
    const auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(panel.x0, panel.y0));
        ImGui::SetNextWindowSize(ImVec2(panel.width(), panel.height()));
        ImGui::Begin("right", nullptr, ImGuiWindowFlags_NoDecoration);
        shell::right_panel_header(shell::main_window_frame(ui), f.ctx, UiRect{panel.x0, panel.y0, panel.x1, panel.y0 + shell::kRightHeaderRow1 + shell::kRightHeaderRow2 + 8});
        ImGui::End();
    };
    f.frame(draw);
    f.frame(draw);
    const float cy = panel.y0 + shell::kRightHeaderRow1 / 2;
    const float share_w = shell::right_header_share_width(shell::header_text_semibold_width(f.ctx, "Share", 11.5f));
    const float share_x0 = panel.x1 - 14 - share_w;
    if (state.range(0) == 0) {
        f.click(draw, {share_x0 + 10, cy}, {1500, 900});
    } else {
        // The people button: after the own avatar, the avatars that fit and the chip.
        const float strip_x0 = panel.x0 + 12, strip_w = (share_x0 - 56) - strip_x0;
        const shell::AvatarStrip strip = shell::live_avatar_strip(s.peers.size(), strip_w);
        const float x = strip_x0 + 14 + 20 * static_cast<float>(strip.shown + (strip.more > 0 ? 1 : 0)) + 22;
        f.click(draw, {x, cy}, {1500, 900});
    }
    if (LiveFrames::popup_rows() == 0) {
        state.SkipWithError("the popup did not open");
        return;
    }
    const std::size_t commands = engine_command_log(ui.engine).size();
    for (auto _ : state) f.frame(draw);
    state.counters["popup_height"] = LiveFrames::popup_rows();
    state.counters["commands"] = static_cast<double>(engine_command_log(ui.engine).size() - commands);
}
BENCHMARK(BM_HeaderWith256Peers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- the live part of the snapshot: 256 peers, their chats (1) or none (0), 50 arrows shown

void BM_LiveUiSnapshot(benchmark::State& state) {
    shell::UiState ui = shell::new_ui_state(new_empty_document("Bench"), nullptr);
    LiveSession& s = hosted_session(ui, 256);
    SharedLinks links;
    links.edit = SharedLink{"e1", "zelto://join/K7M2QX9TD", std::string("K7M2QX9TD")};
    s.share = LiveShare{"", true, false, links};
    if (state.range(0) != 0)
        for (const auto& [client, peer] : s.peers) s.chats[client] = fmt::format("Looking at the header of page {}", client);
    for (std::uint32_t c = 2; c < 52; ++c) ui.live.peer_cursors_shown[c] = {c * 10.0, c * 5.0};
    std::size_t bytes = 0;
    for (auto _ : state) {
        Json j = shell::live_ui_snapshot(ui, 0);
        benchmark::DoNotOptimize(j);
        bytes = j.size();
    }
    state.counters["keys"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LiveUiSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- the online files: 500 files, every third shared, a tenth gone from the server

void BM_OnlineSection500Files(benchmark::State& state) {
    LiveFrames f;
    shell::UiState ui = shell::new_ui_state(new_empty_document("Bench"), nullptr);
    std::vector<OnlineFile>& files = engine_prefs(ui.engine).online_files;
    for (std::size_t i = 0; i < 500; ++i) {
        OnlineFile o;
        o.server = fmt::format("wss://collab{}.example.org/", i % 4);
        o.file = fmt::format("f{:06}", i);
        o.name = fmt::format("Design system, part {} of the spring release", i);
        o.owner = "owner-token";
        o.created = 1'700'000'000 + i * 3600;
        o.opened = o.created + 86'400;
        if (i % 3 == 0) o.shared = OnlineShared{SharedLink{"e", "zelto://join/x", std::string("ABCDEFGHJ")}, std::nullopt};
        o.state = i % 10 == 9 ? OnlineStatus::gone : OnlineStatus::online;
        files.push_back(std::move(o));
    }
    const auto draw = [&] { shell::live_online_section(shell::main_window_frame(ui), f.ctx, UiRect{0, 40, 1600, 1000}); };
    ImGui::GetIO().MousePos = ImVec2(500, 500);  // resting on a row
    f.frame(draw);  // the refresh of the first visit goes out
    f.frame(draw);
    const std::size_t commands = engine_command_log(ui.engine).size();
    for (auto _ : state) f.frame(draw);
    state.counters["commands"] = static_cast<double>(engine_command_log(ui.engine).size() - commands);
    const ImDrawData* d = ImGui::GetDrawData();
    state.counters["vertices"] = d ? static_cast<double>(d->TotalVtxCount) : 0;
}
BENCHMARK(BM_OnlineSection500Files)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelto

BENCHMARK_MAIN();
