// Peers' selections on the canvas: outlined where the layers are now, after the layer moves or the
// peer selects another, only while the session syncs, and only among the first 500 ids; the outlines
// kept from an earlier frame are the ones a fresh frame draws.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/fake_gpu.hpp"
#include "fixtures/draw_list.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/state.hpp"
#include "fixtures/live_session.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/live/presence.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

constexpr UiColor kPeerRed{0xFF, 0x00, 0x00, 255};

struct PresenceFrames : test::ShellFixture {
    zelto::test::HeadlessToolkit tk{800, 600};
    UiContext ctx{tk.context()};
    double time = 0;

    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        LiveSession s = test::live_session_on(1, tab().id);
        s.peers[2] = LivePeer{2, "Red", "#FF0000"};
        engine_live(ui.engine).sessions[1] = std::move(s);
    }
    LiveSession& session() { return engine_live(ui.engine).sessions.at(1); }
    // A peer (2 unless named) on this page, no pointer, these layers selected.
    void select(std::vector<NodeId> ids, std::uint32_t client = 2) {
        auto p = std::make_shared<PeerPresence>();
        p->viewport = PresenceViewport{page, 0, 0, 800, 600};
        p->selection = std::move(ids);
        session().presences[client] = std::move(p);
    }
    // One frame drawn with `c`'s kept state after a square: every triangle corner of the window's list,
    // kept vertices included, and the serial of the kept vertices drawn (0: none).
    std::vector<zelto::test::DrawnCorner> drawn(zelto::test::FakeGpu& gpu, UiContext& c, std::uint64_t& serial) {
        time += 1.0 / 60;
        ui_frame_begin(c, 0, time, false);
        tk.begin();
        live_publish_pointer(main_window_frame(ui), c);
        // Something drawn before, so the outlines' vertices and indices don't start the list.
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(5, 5), ImVec2(9, 9), 0xFF00FF00u);
        live_presence_overlay(main_window_frame(ui), c, {0, 0, 800, 600});
        gpu.drawn.clear();
        auto out = gpu.triangles(*ImGui::GetWindowDrawList());
        serial = gpu.drawn.empty() ? 0 : gpu.drawn.back().serial;
        tk.end();
        return out;
    }
    // One frame; the box around what it drew in the peer's colour, none when nothing.
    std::optional<UiRect> outlined() {
        time += 1.0 / 60;
        ui_frame_begin(ctx, 0, time, false);
        tk.begin();
        live_publish_pointer(main_window_frame(ui), ctx);
        live_presence_overlay(main_window_frame(ui), ctx, {0, 0, 800, 600});
        const ImDrawList* draw = ImGui::GetWindowDrawList();
        std::optional<UiRect> box;
        for (const ImDrawVert& v : draw->VtxBuffer)
            if (v.col == ui_color_to_toolkit(kPeerRed)) {
                zelto::test::grow_bounds(box, v.pos);
            }
        tk.end();
        return box;
    }
    // The same triangles: kept vertices moved by a pan may differ from fresh ones in the last bits.
    static void expect_same_corners(const std::vector<zelto::test::DrawnCorner>& got,
                                    const std::vector<zelto::test::DrawnCorner>& want, const std::string& when) {
        ASSERT_EQ(got.size(), want.size()) << when;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto& [gx, gy, gu, gv, gc] = got[i];
            const auto& [wx, wy, wu, wv, wc] = want[i];
            ASSERT_NEAR(gx, wx, 1e-3f) << when << ", corner " << i;
            ASSERT_NEAR(gy, wy, 1e-3f) << when << ", corner " << i;
            ASSERT_EQ(std::tie(gu, gv, gc), std::tie(wu, wv, wc)) << when << ", corner " << i;
        }
    }
    static void expect_around(const std::optional<UiRect>& box, UiRect r) {
        ASSERT_TRUE(box) << "nothing outlined";
        EXPECT_NEAR(box->x0, r.x0, 1.5f);
        EXPECT_NEAR(box->y0, r.y0, 1.5f);
        EXPECT_NEAR(box->x1, r.x1, 1.5f);
        EXPECT_NEAR(box->y1, r.y1, 1.5f);
    }
};

TEST_F(PresenceFrames, ASelectionIsOutlinedWhereItsLayerIsAfterEachChange) {
    const NodeId a = add(RectangleKind{}, 100, 100, 50, 40);
    const NodeId b = add(RectangleKind{}, 400, 300, 20, 20);
    select({a});
    expect_around(outlined(), {100, 100, 150, 140});
    expect_around(outlined(), {100, 100, 150, 140});
    // The layer moves: the next frame outlines it at its new place.
    doc_node_mut_opt(doc_mut(tab()), a)->transform = Affine::translate(200, 50);
    expect_around(outlined(), {200, 50, 250, 90});
    // The peer selects another layer.
    select({b});
    expect_around(outlined(), {400, 300, 420, 320});
    // An id that names no layer is skipped.
    select({a, 999'999});
    expect_around(outlined(), {200, 50, 250, 90});
}

// The view turns to another page of the same document while the peer looks there too: a layer of the
// first page is not outlined on it, and is again once both come back.
TEST_F(PresenceFrames, ALayerOfAnotherPageIsNotOutlinedWhenTheViewTurnsThere) {
    const NodeId a = add(RectangleKind{}, 100, 100, 50, 40);
    const NodeId first = page, second = *doc_add_page(doc_mut(tab()), "Second");
    select({a});
    expect_around(outlined(), {100, 100, 150, 140});
    for (const NodeId shown : {second, first}) {
        tab().page = shown;
        page = shown;
        select({a});
        if (shown == second) {
            EXPECT_FALSE(outlined()) << "outlined on a page it is not on";
        } else {
            expect_around(outlined(), {100, 100, 150, 140});
        }
    }
}

TEST_F(PresenceFrames, OnlyTheFirst500IdsCountAndNothingIsOutlinedBeforeTheSessionSyncs) {
    const NodeId a = add(RectangleKind{}, 100, 100, 50, 40);
    const NodeId far = add(RectangleKind{}, 600, 500, 10, 10);
    std::vector<NodeId> ids(500, a);
    ids.push_back(far);  // the 501st
    select(ids);
    expect_around(outlined(), {100, 100, 150, 140});
    session().replica.reset();
    EXPECT_FALSE(outlined()) << "outlined while still joining";
    session().replica = std::make_shared<ClientReplica>();
    expect_around(outlined(), {100, 100, 150, 140});
    // The session ends: nothing is drawn.
    engine_live(ui.engine).sessions.clear();
    EXPECT_FALSE(outlined());
}

TEST_F(PresenceFrames, KeptOutlinesAreTheOnesAFreshFrameDrawsAfterEachChange) {
    zelto::test::OnFakeGpu gpu;
    session().peers[3] = LivePeer{3, "Green", "#00C000"};
    const NodeId a = add(RectangleKind{}, 100, 100, 50, 40);
    const NodeId b = add(RectangleKind{}, 300, 200, 80, 30);
    const NodeId c = add(RectangleKind{}, 500, 400, 20, 60);
    const NodeId elsewhere = add(RectangleKind{}, 700, 500, 10, 10);
    doc_node_mut_opt(doc_mut(tab()), b)->transform = Affine::translate(300, 200) * Affine::rotate(0.3);
    select({a, b});
    select({c}, 3);
    std::uint64_t serial = 0, fresh_serial = 0;
    std::vector<zelto::test::DrawnCorner> before = drawn(*gpu, ctx, serial);
    ASSERT_NE(serial, 0u) << "the first frame's outlines were not kept";
    // The next frames draw the kept ones.
    const std::uint64_t first = serial;
    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(drawn(*gpu, ctx, serial), before) << "frame " << frame;
    EXPECT_EQ(serial, first) << "drawn again although nothing changed";
    ASSERT_FALSE(before.empty());
    // How a step's outlines are shown: the kept ones (moved by a pan), the kept ones scaled on the frame
    // of a zoom and drawn anew the frame after, or drawn anew at once.
    enum class Shown { kept, scaled, anew };
    struct Step {
        std::string what;
        std::function<void()> change;
        bool moves;  // whether the outlines look otherwise after it
        Shown shown;
    };
    CanvasMap kept_view = *canvas_map_of(main_window_frame(ui));  // the view `before` was drawn for
    // What `before` turns into when the view changes from `kept_view`: every corner of a peer's outline
    // (its colour, or that colour faded at the fringe) at the screen point the new view puts its page
    // point; what the window drew before stays.
    const std::uint32_t red = ui_color_to_toolkit(kPeerRed) & 0xFFFFFFu, green = ui_color_to_toolkit(ui_rgb(0x00C000)) & 0xFFFFFFu;
    const auto zoomed = [&] {
        const CanvasMap now = *canvas_map_of(main_window_frame(ui));
        std::vector<zelto::test::DrawnCorner> out = before;
        for (auto& [x, y, u, v, colour] : out) {
            if ((colour & 0xFFFFFFu) != red && (colour & 0xFFFFFFu) != green) continue;
            const Point q = kept_view.to_page(x, y);
            const UiVec2 p = now.to_screen(q);
            x = p.x;
            y = p.y;
        }
        return out;
    };
    const std::vector<Step> steps{
        {"a still frame", [] {}, false, Shown::kept},
        {"a pan", [&] { tab().viewport.cx += 37.25; }, true, Shown::kept},
        {"a pan back and down", [&] {
             tab().viewport.cx -= 80;
             tab().viewport.cy += 13.5;
         }, true, Shown::kept},
        {"a zoom", [&] { tab().viewport.zoom *= 1.5; }, true, Shown::scaled},
        {"a pan after the zoom", [&] { tab().viewport.cy -= 21; }, true, Shown::kept},
        {"a zoom out about another point", [&] {
             tab().viewport.zoom /= 1.25;
             tab().viewport.cx += 60;
             tab().viewport.cy -= 35;
         }, true, Shown::scaled},
        {"a zoom over two frames", [&] {
             tab().viewport.zoom *= 1.3;
             std::uint64_t during = 0;
             expect_same_corners(drawn(*gpu, ctx, during), zoomed(), "the zoom's first frame");
             EXPECT_EQ(during, serial) << "drawn anew while the zoom changes";
             tab().viewport.zoom *= 1.2;
         }, true, Shown::scaled},
        {"a zoom too far to scale the kept outlines", [&] { tab().viewport.zoom *= 2.5; }, true, Shown::anew},
        {"a pan too far to move the kept outlines", [&] { tab().viewport.cx += 20000; }, true, Shown::anew},
        {"a peer's new selection", [&] { select({a, c}); }, true, Shown::anew},
        // As many outlines of each peer: those that changed are written over the kept ones.
        {"a peer's selection in another order, drawn in it", [&] { select({c, a}); }, true, Shown::anew},
        {"one layer of a selection for another", [&] { select({c, b}); }, true, Shown::anew},
        {"a new selection while the view pans", [&] {
             select({b, c});
             tab().viewport.cx += 12.5;
         }, true, Shown::anew},
        {"a selected layer moved past the float range", [&] {
             doc_node_mut_opt(doc_mut(tab()), b)->transform = Affine::translate(1e39, 200);
         }, true, Shown::anew},
        {"that layer back", [&] {
             doc_node_mut_opt(doc_mut(tab()), b)->transform = Affine::translate(300, 200) * Affine::rotate(0.3);
         }, true, Shown::anew},
        // Strokes the kept writer doesn't make are kept as the list drew them, in a form of their own:
        // never written over as if the writer had made them.
        {"the lines drawn unsmoothed", [] { ImGui::GetStyle().AntiAliasedLines = false; }, true, Shown::anew},
        {"smoothed again with a selection of as many", [&] {
             ImGui::GetStyle().AntiAliasedLines = true;
             select({a, b});
         }, true, Shown::anew},
        {"a moved layer", [&] { doc_node_mut_opt(doc_mut(tab()), c)->transform = Affine::translate(520, 380); }, true, Shown::anew},
        {"a peer leaving", [&] {
             session().peers.erase(3);
             session().presences.erase(3);
         }, true, Shown::anew},
        {"an edit of a layer nobody selects", [&] {
             doc_node_mut_opt(doc_mut(tab()), elsewhere)->transform = Affine::translate(650, 450);
         }, false, Shown::kept},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::uint64_t last = serial;
        UiContext fresh{tk.context()};
        const std::vector<zelto::test::DrawnCorner> anew = drawn(*gpu, fresh, fresh_serial);
        // The frame of the change, the next one (the view stayed put: the outlines are kept) and one more.
        std::vector<zelto::test::DrawnCorner> kept;
        for (int frame = 0; frame < 3; ++frame) {
            const std::string when = "frame " + std::to_string(frame) + " after the change";
            kept = drawn(*gpu, ctx, serial);
            if (frame == 0 && step.shown == Shown::scaled) {
                // Strokes scale with the zoom here, so this is not the fresh drawing.
                expect_same_corners(kept, zoomed(), when);
                EXPECT_NE(kept, anew) << "drawn anew while the zoom changes";
            } else {
                expect_same_corners(kept, anew, when);
            }
            if (frame == 0 && step.shown != Shown::anew) {
                EXPECT_EQ(serial, last) << "drawn again although the kept outlines show it";
            }
        }
        EXPECT_NE(serial, 0u) << "not kept once the view stayed put";
        if (step.shown == Shown::kept) {
            EXPECT_EQ(serial, last) << "drawn again although the kept outlines show it";
        } else {
            EXPECT_NE(serial, last);
        }
        if (step.moves) {
            EXPECT_NE(kept, before) << "the step changed nothing to see";
        } else {
            EXPECT_EQ(kept, before);
        }
        before = kept;
        kept_view = *canvas_map_of(main_window_frame(ui));
    }
}

// The frame that keeps the outlines again after a zoom writes them over the storage of the run kept
// before, once the renderer has drawn the frames that showed it; a run a frame still shows is not
// written over.
TEST_F(PresenceFrames, KeepingAgainReusesTheLastRunsStorageOnlyOnceNoFrameShowsIt) {
    zelto::test::OnFakeGpu gpu;
    const NodeId a = add(RectangleKind{}, 100, 100, 50, 40);
    const NodeId b = add(RectangleKind{}, 300, 200, 80, 30);
    select({a, b});
    std::uint64_t serial = 0;
    for (int frame = 0; frame < 3; ++frame) drawn(*gpu, ctx, serial);
    ASSERT_NE(serial, 0u) << "the outlines were not kept";
    ASSERT_EQ(gpu->drawn.size(), 1u);
    const void* storage = gpu->drawn[0].storage;
    for (int zoom = 0; zoom < 3; ++zoom) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        tab().viewport.zoom *= 1.1;
        const std::uint64_t last = serial;
        drawn(*gpu, ctx, serial);
        ASSERT_EQ(serial, last) << "the zoom's frame scales the kept outlines";
        const std::vector<zelto::test::DrawnCorner> kept = drawn(*gpu, ctx, serial);
        ASSERT_EQ(gpu->drawn.size(), 1u);
        EXPECT_NE(serial, last) << "the zoom stayed: drawn anew and kept";
        EXPECT_EQ(gpu->drawn[0].storage, storage) << "kept in new storage although nothing holds the last run";
        UiContext fresh{tk.context()};
        std::uint64_t fresh_serial = 0;
        EXPECT_EQ(kept, drawn(*gpu, fresh, fresh_serial)) << "the storage written over is not what a fresh frame draws";
    }
    // Two overlays in one frame: the first shows the kept run scaled, so the second, which keeps anew,
    // must leave that run as it is until the frame is drawn.
    tab().viewport.zoom *= 1.1;
    time += 1.0 / 60;
    ui_frame_begin(ctx, 0, time, false);
    tk.begin();
    live_presence_overlay(main_window_frame(ui), ctx, {0, 0, 800, 600});
    live_presence_overlay(main_window_frame(ui), ctx, {0, 0, 800, 600});
    gpu->drawn.clear();
    const std::vector<zelto::test::DrawnCorner> both = gpu->triangles(*ImGui::GetWindowDrawList());
    tk.end();
    ASSERT_EQ(gpu->drawn.size(), 2u);
    EXPECT_EQ(gpu->drawn[0].serial, serial) << "the first overlay scales the kept outlines";
    EXPECT_NE(gpu->drawn[1].serial, serial) << "the second keeps them anew";
    EXPECT_NE(gpu->drawn[1].storage, gpu->drawn[0].storage) << "wrote over a run this frame still shows";
    ASSERT_EQ(both.size() % 2, 0u);
    const std::vector<zelto::test::DrawnCorner> first(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(both.size() / 2)),
        second(both.begin() + static_cast<std::ptrdiff_t>(both.size() / 2), both.end());
    EXPECT_NE(first, second) << "the scaled outlines were drawn over by the new ones";
}

}  // namespace
}  // namespace zelto::shell
