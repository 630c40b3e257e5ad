// The whole canvas in headless toolkit frames, with a real worker thread behind it: one request for an
// idle view, the image taken and placed, Ctrl + wheel about the pointer, a middle drag that moves the
// image in the same frame, the region record and the cursor.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "canvas/canvas_fixture.hpp"
#include "fixtures/imgui_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/ui/canvas/canvas.hpp"
#include "canvas/draw/cursor.hpp"
#include "canvas/image.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

constexpr int kSpaceKey = 44;

struct ShowFixture : test::ShellFixture {
    zelto::test::HeadlessToolkit tk{1600, 1000};
    UiContext ctx{tk.context()};
    CanvasHooks hooks = canvas_hooks_default();
    zelto::test::Signal woke;
    zelto::test::Signal ended;
    std::mutex m;
    std::vector<RenderTarget> rendered;
    std::vector<PointerEvent> events;
    int uploads = 0;
    // While `holding`, a render waits for `held` to open: a worker quicker than the interface thread could
    // otherwise answer inside the very frame that asked.
    std::atomic<bool> holding{false};
    zelto::test::Gate held;
    std::optional<RenderWorkerHandle> worker;

    void SetUp() override {
        ShellFixture::SetUp();
        add(RectangleKind{}, 0, 0, 200, 100);
        RenderWorkerConfig config;
        config.wake = [this] { woke.notify(); };
        config.on_exit = [this] { ended.notify(); };
        config.render = [this](std::optional<RetainedViewport>& retained, const RenderRequest& r,
                               const RenderOptions& options) {
            if (holding.load()) held.pass(options.stop);
            {
                std::lock_guard lock(m);
                rendered.push_back(r.target);
            }
            retained.emplace();
            retained->pixmap = *Pixmap::create(r.target.width + 1, r.target.height + 1);
            ViewportResult out;
            out.pixmap = &retained->pixmap;
            out.target = r.target;
            out.target.x = std::floor(r.target.x * r.target.scale) / r.target.scale;
            out.target.y = std::floor(r.target.y * r.target.scale) / r.target.scale;
            out.target.width += 1;
            out.target.height += 1;
            out.kind = ViewportResultKind::full;
            return out;
        };
        worker = render_worker_handle(std::move(config));
        hooks.texture_upload = [this](std::optional<UiTexture>&, const UiColorImage&,
                                      UiTextureFilter) -> std::expected<void, std::string> {
            ++uploads;
            return {};
        };
        hooks.texture_limit = nullptr;
        hooks.tool_pointer = [this](Engine&, TabId, const PointerEvent& ev) -> CmdStatus {
            events.push_back(ev);
            return {};
        };
        ImGui::GetIO().KeyMap[ImGuiKey_Space] = kSpaceKey;
    }
    void TearDown() override {
        held.open();
        worker.reset();
        ended.wait_for(1);
    }
    int renders() {
        std::lock_guard lock(m);
        return static_cast<int>(rendered.size());
    }
    // One frame with the pointer at (x, y).
    void frame(float x, float y, bool primary = false, bool middle = false, float wheel = 0, bool ctrl = false,
               bool space = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = primary;
        io.MouseDown[2] = middle;
        io.MouseWheel = wheel;
        io.KeyCtrl = ctrl;
        io.KeysDown[kSpaceKey] = space;
        tk.begin();
        canvas_show(main_window_frame(ui), ctx, *worker, hooks);
        tk.end();
    }
    // Waits for the worker's answer to the request the last frame sent (one at a time in these tests).
    int answered = 0;
    void await_answer() { ASSERT_TRUE(woke.wait_for(++answered)); }
    UiRect image_rect() {
        return canvas_image_screen_rect(*ui.main_window.canvas.placement, tab().viewport, ui.main_window.canvas.canvas_rect);
    }
};

TEST_F(ShowFixture, AnIdleCanvasAsksOnceTakesTheImageAndRecordsItself) {
    frame(800, 500);
    const UiRect r = ui.main_window.canvas.canvas_rect;
    EXPECT_GT(r.width(), 1500);
    EXPECT_GT(r.height(), 900);
    // The view took the canvas's size and, being new, was fitted to its page.
    EXPECT_DOUBLE_EQ(tab().viewport.vw, r.width());
    EXPECT_DOUBLE_EQ(tab().viewport.vh, r.height());
    EXPECT_DOUBLE_EQ(tab().viewport.cx, 100);
    await_answer();
    for (int i = 0; i < 5; ++i) frame(800, 500);
    EXPECT_EQ(renders(), 1);
    EXPECT_EQ(uploads, 1);
    ASSERT_TRUE(ui.main_window.canvas.placement);
    EXPECT_EQ(ui.main_window.canvas.stats->work.kind, RenderWorkKind::full);
    // The image covers the canvas from its top-left corner.
    const UiRect img = image_rect();
    EXPECT_NEAR(img.x0, r.x0, 1);
    EXPECT_NEAR(img.y0, r.y0, 1);
    EXPECT_GE(img.x1, r.x1);
    // The canvas is a keyboard region of this frame, drawn over its page colour.
    EXPECT_TRUE(ui.main_extra.regions_recording.canvas.present);
    EXPECT_EQ(ui.main_extra.regions_recording.canvas.rect, r);
    EXPECT_NE(ui.main_extra.regions_recording.canvas_widget, 0u);
    const ImU32 page_colour = ui_color_to_toolkit(ui_rgb(0xF5F5F5));
    bool background = false;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) background |= v.col == page_colour;
    EXPECT_TRUE(background);
    // Hovering reaches the tools every frame.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, PointerKind::Hover);
}

// The tools find the frame by its title label on every frame: the areas are handed out once and kept
// while the view stays (no copy), and follow the frame when it moves.
TEST_F(ShowFixture, TheToolsFindAFrameByItsTitleFromFrameToFrame) {
    const NodeId card = add(FrameKind{}, 0, 200, 200, 100);
    frame(800, 500);
    await_answer();
    frame(800, 500);
    // Just above the frame's top-left corner, where its name is drawn, in page points.
    const double zoom = tab().viewport.zoom;
    const Point on_title{10 / zoom, 200 - 9 / zoom};
    EXPECT_EQ(tool_frame_label_at(ui.engine, ui.engine.active_tab(), on_title), card);
    for (int i = 0; i < 3; ++i) {
        frame(800, 500);
        EXPECT_EQ(tool_frame_label_at(ui.engine, ui.engine.active_tab(), on_title), card) << i;
    }
    (**doc_node_mut(doc_mut(tab()), card)).transform = Affine::translate(0, 400);
    frame(800, 500);
    frame(800, 500);
    EXPECT_EQ(tool_frame_label_at(ui.engine, ui.engine.active_tab(), on_title), std::nullopt) << "the title moved with its frame";
    EXPECT_EQ(tool_frame_label_at(ui.engine, ui.engine.active_tab(), {on_title.x, on_title.y + 200}), card);
}

TEST_F(ShowFixture, CtrlWheelZoomsAboutThePointerAndAsksForTheSharpImage) {
    frame(800, 500);
    await_answer();
    frame(400, 300);
    const auto before = screen_to_page(main_window_frame(ui), 400, 300);
    const double zoom = tab().viewport.zoom;
    frame(400, 300, false, false, 1, true);
    EXPECT_NEAR(tab().viewport.zoom, zoom * kCanvasWheelZoom, 1e-6);
    const auto after = screen_to_page(main_window_frame(ui), 400, 300);
    EXPECT_NEAR(after.first, before.first, 1e-4);
    EXPECT_NEAR(after.second, before.second, 1e-4);
    await_answer();
    frame(400, 300);
    EXPECT_EQ(renders(), 2);
    EXPECT_NEAR(ui.main_window.canvas.placement->scale, tab().viewport.zoom, 1e-9);
}

TEST_F(ShowFixture, AMiddleDragMovesTheOldImageInTheSameFrameAndTheNewOneLandsInPlace) {
    frame(800, 500);
    await_answer();
    frame(800, 500);
    const UiRect start = image_rect();
    frame(800, 500, false, true);
    holding = true;  // the new view's image comes only after the old one was seen moved
    frame(860, 470, false, true);  // 60 right, 30 up
    const UiRect moved = image_rect();
    EXPECT_NEAR(moved.x0, start.x0 + 60, 1e-3);
    EXPECT_NEAR(moved.y0, start.y0 - 30, 1e-3);
    EXPECT_TRUE(events.empty() || events.back().kind == PointerKind::Hover);  // no press reached the tools
    // The sharp image for the new view arrives and lies where the view now starts.
    held.open();
    await_answer();
    frame(860, 470, false, true);
    const UiRect fresh = image_rect();
    EXPECT_NEAR(fresh.x0, ui.main_window.canvas.canvas_rect.x0, 1);
    EXPECT_NEAR(fresh.y0, ui.main_window.canvas.canvas_rect.y0, 1);
    frame(860, 470);
    EXPECT_FALSE(ui.main_window.canvas.pan_active);
}

TEST_F(ShowFixture, TheCursorFollowsTheToolsHintAndSpaceShowsTheHand) {
    ASSERT_TRUE(engine_execute(ui.engine, "tool.set", Json{{"tool", "rectangle"}}).has_value());
    frame(800, 500);
    frame(800, 500);
    EXPECT_EQ(ui.main_window.canvas.cursor_code, cursor_code_icon(CursorIcon::crosshair));
    EXPECT_EQ(ui.main_window.canvas.cursor, kCursorKindIcon);
    frame(800, 500, false, false, 0, false, true);
    EXPECT_EQ(ui.main_window.canvas.cursor_code, cursor_code_icon(CursorIcon::grab));
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    // Off the canvas it chooses none.
    frame(1599, 999);
    frame(-50, -50);
    EXPECT_EQ(ui.main_window.canvas.cursor_code, kCursorKindNone);
    EXPECT_EQ(ui.main_window.canvas.cursor, kCursorKindNone);
}

struct AreaFixture : test::ShellFixture {};

TEST_F(AreaFixture, TheAreaStartsTheWorkerOnceAndKeepsItInTheWindow) {
    AreaFixture& f = *this;
    zelto::test::HeadlessToolkit tk{800, 600};
    UiContext ctx{tk.context()};
    CanvasHooks hooks = canvas_hooks_default();
    hooks.texture_upload = nullptr;
    hooks.texture_limit = nullptr;
    for (int i = 0; i < 2; ++i) {
        tk.begin();
        canvas_area_show(main_window_frame(f.ui), ctx, hooks);
        tk.end();
        ASSERT_TRUE(f.ui.main_window.canvas.render_worker.has_value());
        EXPECT_NE(f.ui.main_window.canvas.render_worker->channel(), nullptr);
    }
    const RenderChannel* first = f.ui.main_window.canvas.render_worker->channel();
    canvas_worker_ensure(main_window_frame(f.ui));
    EXPECT_EQ(f.ui.main_window.canvas.render_worker->channel(), first);
}

}  // namespace
}  // namespace zelto::shell
