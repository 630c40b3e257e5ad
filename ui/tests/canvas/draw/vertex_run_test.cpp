// Kept vertices: replayed into a draw list they give the triangles drawing the same shapes there
// gives, also past the toolkit's 65,536 vertices a list part and after what the list already holds, and
// so do the vertices taken from what drawing them there made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/draw_list.hpp"
#include "fixtures/fake_gpu.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "canvas/draw/vertex_run.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto::shell {
namespace {

using zelto::test::drawn_triangles;

struct Lists {
    ImDrawList direct{ImGui::GetDrawListSharedData()};
    ImDrawList replayed{ImGui::GetDrawListSharedData()};
    explicit Lists(int before) {
        for (ImDrawList* d : {&direct, &replayed}) {
            zelto::test::draw_list_start(*d, ImVec2(0, 0), ImVec2(800, 600));
            // Rectangles already in the list: 4 vertices each.
            for (int i = 0; i < before / 4; ++i) d->AddRectFilled(ImVec2(1, 1), ImVec2(2, 2), 0xFF0000FFu);
        }
    }
};

TEST(CanvasVertexRun, ReplayedVerticesAreTheTrianglesDrawnDirectly) {
    zelto::test::HeadlessToolkit tk(800, 600);
    tk.begin();
    const struct Case {
        const char* what;
        int texts;      // labels of 12 characters
        bool turned;
        int before;     // vertices in the list before
    } cases[] = {
        {"nothing", 0, false, 0},
        {"a few labels", 5, false, 0},
        {"turned labels", 5, true, 100},
        {"past one list part", 2000, false, 0},
        {"past one list part, after 65,000 vertices", 2000, true, 65'000},
    };
    for (const Case& c : cases) {
        CanvasPainter painter(canvas_measure_fixed);
        for (int i = 0; i < c.texts; ++i) {
            const std::size_t first = painter.count();
            const UiVec2 at{static_cast<float>(i % 40) * 20, static_cast<float>(i / 40) * 12};
            painter.rect_fill(at, {at.x + 18, at.y + 10}, ui_rgb(0x0D99FF), 4);
            painter.text(at, "Frame " + std::to_string(100'000 + i), 11, false, ui_rgb(0x333333));
            painter.polyline(std::vector<UiVec2>{at, {at.x + 5, at.y}, {at.x + 5, at.y + 5}}, true, 1, ui_rgb(0x9747FF));
            if (c.turned) painter.turn_since(first, std::numbers::pi_v<float> / 2, at);
        }
        const auto run = canvas_vertex_run_record(painter, {0, 0, 800, 600});
        ASSERT_TRUE(run) << c.what;
        for (const CanvasVertexRun::Part& part : run->parts) EXPECT_LT(part.vertices, 65'536u) << c.what;
        EXPECT_EQ(run->parts.size() > 1, c.texts >= 2000) << c.what;
        Lists lists(c.before);
        const CanvasDrawnMark mark = canvas_drawn_mark(lists.direct);
        canvas_paint_flush(painter, &lists.direct);
        canvas_vertex_run_replay(*run, &lists.replayed);
        const auto want = drawn_triangles(lists.direct), got = drawn_triangles(lists.replayed);
        EXPECT_EQ(got.size(), want.size()) << c.what;
        EXPECT_TRUE(got == want) << c.what;
        // Taken from what the shapes drew into the list after what it held, the run draws the same.
        const CanvasVertexRun taken = canvas_vertex_run_of_drawn(lists.direct, mark);
        EXPECT_EQ(taken.vertices.size(), run->vertices.size()) << c.what;
        EXPECT_EQ(taken.parts.size() > 1, c.texts >= 2000) << c.what;
        Lists from_drawn(c.before);
        canvas_vertex_run_replay(taken, &from_drawn.replayed);
        EXPECT_TRUE(drawn_triangles(from_drawn.replayed) == want) << c.what;
        // Handed to the painter, the run draws the same.
        CanvasPainter again(canvas_measure_fixed);
        again.replay(std::make_shared<const CanvasVertexRun>(*run));
        Lists through(c.before);
        canvas_paint_flush(again, &through.replayed);
        EXPECT_TRUE(drawn_triangles(through.replayed) == want) << c.what;
    }
    tk.end();
}

// On the window's GPU the list gets the renderer's call in place of the vertices, then the reset of the
// renderer's state; the call draws the run from the GPU's copy, made once; the run stays alive, however
// its owner drops it, until the toolkit's next frame.
TEST(CanvasVertexRun, OnTheGpuTheListCallsTheRendererAndHoldsTheRunForTheFrame) {
    zelto::test::HeadlessToolkit tk(800, 600);
    zelto::test::OnFakeGpu gpu;
    tk.begin();
    CanvasPainter painter(canvas_measure_fixed);
    painter.text({10, 10}, "Frame 1", 11, false, ui_rgb(0x333333));
    auto run = std::make_shared<const CanvasVertexRun>(*canvas_vertex_run_record(painter, {0, 0, 800, 600}));
    EXPECT_NE(run->serial, canvas_vertex_run_record(painter, {0, 0, 800, 600})->serial)
        << "each recording gets its own GPU copy";
    const std::weak_ptr<const CanvasVertexRun> watch = run;
    Lists lists(8);
    canvas_paint_flush(painter, &lists.direct);
    const int vertices = lists.replayed.VtxBuffer.Size;
    CanvasPainter again(canvas_measure_fixed);
    again.replay(std::move(run));
    canvas_paint_flush(again, &lists.replayed);
    again.clear();
    EXPECT_EQ(lists.replayed.VtxBuffer.Size, vertices) << "no vertex copied";
    std::vector<const ImDrawCmd*> calls;
    for (const ImDrawCmd& cmd : lists.replayed.CmdBuffer)
        if (cmd.UserCallback) calls.push_back(&cmd);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1]->UserCallback, ImDrawCallback_ResetRenderState);
    EXPECT_TRUE(gpu->triangles(lists.replayed) == drawn_triangles(lists.direct)) << "the call draws the run";
    ASSERT_EQ(gpu->drawn.size(), 1u);
    EXPECT_EQ(gpu->drawn[0].serial, watch.lock()->serial);
    EXPECT_EQ(gpu->drawn[0].dx, 0.0f);
    EXPECT_TRUE(gpu->triangles(lists.replayed) == drawn_triangles(lists.direct));
    EXPECT_EQ(gpu->uploads, 1u) << "drawn twice from one copy";
    // Moved, it is drawn from the same copy where the copied vertices would lie.
    Lists moved(8);
    canvas_vertex_run_replay(*watch.lock(), &moved.direct, UiVec2{15, -7.5f});
    canvas_vertex_run_replay(watch.lock(), &moved.replayed, UiVec2{15, -7.5f});
    EXPECT_EQ(moved.replayed.VtxBuffer.Size, vertices) << "no vertex copied";
    EXPECT_TRUE(gpu->triangles(moved.replayed) == drawn_triangles(moved.direct));
    EXPECT_EQ(gpu->drawn.back().dx, 15.0f);
    EXPECT_EQ(gpu->drawn.back().dy, -7.5f);
    EXPECT_EQ(gpu->uploads, 1u);
    // Scaled as well, the same.
    Lists scaled(8);
    const UiKeptPlace zoomed{15, -7.5f, 1.75f};
    ui_kept_vertices_copy(*watch.lock(), &scaled.direct, zoomed);
    canvas_vertex_run_replay(watch.lock(), &scaled.replayed, zoomed);
    EXPECT_EQ(scaled.replayed.VtxBuffer.Size, vertices) << "no vertex copied";
    EXPECT_TRUE(gpu->triangles(scaled.replayed) == drawn_triangles(scaled.direct));
    // Each of the run's corners at 1.75 · p + (15, −7.5); the list's rectangles before it as they were.
    auto want = drawn_triangles(lists.direct);
    for (std::size_t i = 12; i < want.size(); ++i) {
        auto& [x, y, u, v, c] = want[i];
        x = 1.75f * x + 15;
        y = 1.75f * y - 7.5f;
    }
    EXPECT_TRUE(drawn_triangles(scaled.direct) == want);
    EXPECT_EQ(gpu->drawn.back().scale, 1.75f);
    EXPECT_EQ(gpu->uploads, 1u);
    EXPECT_FALSE(watch.expired()) << "held while the frame is drawn";
    tk.end();
    tk.begin();
    // The next frame's first kept vertices let the last frame's go.
    auto other = std::make_shared<const CanvasVertexRun>(*canvas_vertex_run_record(painter, {0, 0, 800, 600}));
    Lists next(0);
    canvas_vertex_run_replay(other, &next.replayed);
    EXPECT_TRUE(watch.expired());
    tk.end();
}

// Letting go of what was drawn frees the runs earlier frames handed the renderer, never this frame's:
// a run held nowhere else after it may be written over.
TEST(CanvasVertexRun, LettingGoOfDrawnRunsFreesEarlierFramesOnly) {
    zelto::test::HeadlessToolkit tk(800, 600);
    zelto::test::OnFakeGpu gpu;
    CanvasPainter painter(canvas_measure_fixed);
    painter.text({10, 10}, "Frame 1", 11, false, ui_rgb(0x333333));
    tk.begin();
    ui_kept_vertices_let_go_of_drawn();  // nothing held yet in this context
    auto run = std::make_shared<const CanvasVertexRun>(*canvas_vertex_run_record(painter, {0, 0, 800, 600}));
    const std::weak_ptr<const CanvasVertexRun> watch = run;
    Lists lists(0);
    canvas_vertex_run_replay(std::move(run), &lists.replayed);
    ui_kept_vertices_let_go_of_drawn();
    EXPECT_FALSE(watch.expired()) << "let go of before this frame was drawn";
    gpu->render(tk.end());
    tk.begin();
    ui_kept_vertices_let_go_of_drawn();
    EXPECT_TRUE(watch.expired()) << "still held after the frame was drawn";
    auto next = std::make_shared<const CanvasVertexRun>(*canvas_vertex_run_record(painter, {0, 0, 800, 600}));
    const std::weak_ptr<const CanvasVertexRun> watch_next = next;
    Lists later(0);
    canvas_vertex_run_replay(std::move(next), &later.replayed);
    ui_kept_vertices_let_go_of_drawn();
    EXPECT_FALSE(watch_next.expired());
    tk.end();
}

// A run drawn less the indices of some of its labels (found from the marks of the recording), copied into
// a list or drawn on the GPU, gives the triangles of the other labels drawn directly, also where a
// label's triangles cross the end of a list part.
TEST(CanvasVertexRun, LeftOutLabelsAreMissingAndTheRestDrawAsDirectly) {
    zelto::test::HeadlessToolkit tk(800, 600);
    zelto::test::OnFakeGpu gpu;
    tk.begin();
    constexpr int kLabels = 2000;
    const auto label = [](CanvasPainter& p, int i) {
        const UiVec2 at{static_cast<float>(i % 40) * 20, static_cast<float>(i / 40) * 12};
        p.rect_fill(at, {at.x + 18, at.y + 10}, ui_rgb(0x0D99FF), 4);
        p.text(at, "Frame " + std::to_string(100'000 + i), 11, false, ui_rgb(0x333333));
    };
    CanvasPainter painter(canvas_measure_fixed);
    std::vector<std::size_t> marks;
    for (int i = 0; i < kLabels; ++i) {
        marks.push_back(painter.count());
        label(painter, i);
    }
    marks.push_back(painter.count());
    std::vector<std::uint32_t> at;
    const auto recorded = canvas_vertex_run_record(painter, {0, 0, 800, 600}, marks, &at);
    ASSERT_TRUE(recorded);
    ASSERT_EQ(at.size(), marks.size());
    ASSERT_GE(recorded->parts.size(), 2u);
    EXPECT_EQ(at.front(), 0u);
    EXPECT_EQ(at.back(), recorded->indices.size());
    int crossing = -1;
    for (std::size_t k = 1; k < recorded->parts.size(); ++k)
        for (int i = 0; i < kLabels; ++i) {
            const std::uint32_t part_end = recorded->parts[k].first_index;
            if (at[static_cast<std::size_t>(i)] < part_end && at[static_cast<std::size_t>(i) + 1] > part_end) crossing = i;
        }
    ASSERT_GE(crossing, 0) << "a label whose shapes lie in two parts";
    const auto run = std::make_shared<const CanvasVertexRun>(*recorded);

    const std::vector<std::vector<int>> cases = {{}, {0}, {7, 8, 1200}, {crossing}, {crossing, kLabels - 1}};
    for (const std::vector<int>& out : cases) {
        std::vector<UiKeptVertices::Skip> skip;
        CanvasPainter rest(canvas_measure_fixed);
        for (int i = 0; i < kLabels; ++i)
            if (std::ranges::find(out, i) == out.end()) label(rest, i);
            else skip.push_back({at[static_cast<std::size_t>(i)], at[static_cast<std::size_t>(i) + 1] - at[static_cast<std::size_t>(i)]});
        Lists lists(0);
        canvas_paint_flush(rest, &lists.direct);
        const auto want = drawn_triangles(lists.direct);
        canvas_vertex_run_replay(*run, &lists.replayed, {}, skip);
        EXPECT_TRUE(drawn_triangles(lists.replayed) == want) << "copied, " << out.size() << " left out";
        Lists on_gpu(0);
        CanvasPainter again(canvas_measure_fixed);
        again.replay(run, {}, skip);
        canvas_paint_flush(again, &on_gpu.replayed);
        EXPECT_TRUE(gpu->triangles(on_gpu.replayed) == want) << "on the GPU, " << out.size() << " left out";
    }
    tk.end();
}

// What was drawn for one view, placed for another, lies where the other view draws the same page
// points: scaled about the canvas's corner (not the screen's) by the zoom's ratio, moved by the pan.
TEST(CanvasViewPlace, PutsWhatOneViewDrewWhereAnotherDrawsIt) {
    struct View {
        double cx, cy, zoom;
    };
    struct Case {
        const char* what;
        View then, now;
        double reach;
        bool placed;
    };
    const double left = 240, top = 36, vw = 1000, vh = 700;
    const std::vector<Case> cases{
        {"a pan", {500, 300, 1}, {537.25, 286.5, 1}, 1, true},
        {"a zoom in about the view's centre", {500, 300, 1}, {500, 300, 1.5}, 2, true},
        {"a zoom out", {500, 300, 0.8}, {500, 300, 0.5}, 2, true},
        {"a zoom about a point off centre, with a pan", {500, 300, 2}, {640, 210, 2.75}, 2, true},
        {"a zoom of exactly the reach", {500, 300, 1}, {500, 300, 2}, 2, true},
        {"a zoom out of exactly the reach", {500, 300, 1}, {500, 300, 0.5}, 2, true},
        {"a zoom past the reach", {500, 300, 1}, {500, 300, 2.01}, 2, false},
        {"a zoom out past the reach", {500, 300, 1}, {500, 300, 0.49}, 2, false},
        {"a zoom where only pans are placed", {500, 300, 1}, {500, 300, 1.01}, 1, false},
        {"a pan too far at the new zoom", {500, 300, 1}, {500 + 30000, 300, 1.1}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CanvasMap then = canvas_map_make(c.then.cx, c.then.cy, c.then.zoom, vw, vh, left, top);
        const CanvasMap now = canvas_map_make(c.now.cx, c.now.cy, c.now.zoom, vw, vh, left, top);
        const auto at = canvas_view_place(now, then.origin_x, then.origin_y, then.zoom, {16384, 16384}, c.reach);
        ASSERT_EQ(at.has_value(), c.placed);
        if (!at) continue;
        EXPECT_FLOAT_EQ(at->scale, static_cast<float>(c.now.zoom / c.then.zoom));
        for (const Point q : {Point{0, 0}, Point{500, 300}, Point{-120.5, 910.25}, Point{1400, -60}}) {
            const UiVec2 drawn = then.to_screen(q), want = now.to_screen(q);
            EXPECT_NEAR(at->scale * drawn.x + at->dx, want.x, 1e-3f) << q.x << ", " << q.y;
            EXPECT_NEAR(at->scale * drawn.y + at->dy, want.y, 1e-3f) << q.x << ", " << q.y;
        }
    }
    // At one zoom the place is the pan's offset alone.
    const CanvasMap then = canvas_map_make(500, 300, 1.25, vw, vh, left, top);
    const CanvasMap now = canvas_map_make(480, 330, 1.25, vw, vh, left, top);
    const auto offset = canvas_pan_offset(now, then.origin_x, then.origin_y, {16384, 16384});
    ASSERT_TRUE(offset);
    EXPECT_EQ(canvas_view_place(now, then.origin_x, then.origin_y, then.zoom, {16384, 16384}),
              (UiKeptPlace{offset->x, offset->y, 1}));
}

TEST(CanvasVertexRun, NoneWithoutAToolkitContext) {
    CanvasPainter painter(canvas_measure_fixed);
    painter.text({0, 0}, "Frame", 11, false, ui_rgb(0x333333));
    EXPECT_FALSE(canvas_vertex_run_record(painter, {0, 0, 800, 600}));
}

}  // namespace
}  // namespace zelto::shell
