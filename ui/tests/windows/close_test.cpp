#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/keys_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "fixtures/window_platform_fake.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "actions/paste.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/shell/window_frame.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "current_tab_steps.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto::shell {
namespace {

// "Menu" in the main window; "A" and "B" in window 1; "C" in window 2.
struct Closing : test::FrameFixture {
    std::shared_ptr<test::FakeWindows> platform = std::make_shared<test::FakeWindows>();
    std::uint64_t menu = 0, a = 0, b = 0, c = 0;
    void SetUp() override {
        FrameFixture::SetUp();
        ui.windows_platform = platform;
        menu = tab().id;
        a = add_tab("A");
        b = add_tab("B");
        c = add_tab("C");
        engine_show_tab(ui.engine, 0);
        started();
        into_window(1);
        ui.secondary_windows[0].tabs.push_back(b);
        into_window(3);
        ui.secondary_windows[1].outer_position = UiVec2{70, 80};
        ui.secondary_windows[1].inner_size = UiVec2{1000, 700};
        ui.secondary_windows[1].ui->layers->tab = LeftTab::Assets;
        platform->repaints.clear();
    }
    std::uint64_t add_tab(const char* name) {
        return engine_add_tab(ui.engine, engine_tab_new(new_empty_document(name), std::nullopt, *ui.engine.context().services())).id;
    }
    void into_window(std::size_t index) {
        auto r = shell_open_in_window(main_window_frame(ui), ctx, OpenIndex{index});
        ASSERT_TRUE(std::holds_alternative<std::uint64_t>(r));
    }
    // Draws window 1's prompt and gives the centres of its buttons after Save: discard, cancel.
    std::pair<UiVec2, UiVec2> prompt_buttons() {
        std::vector<UiRect> rects;
        window_frame(1, [&] {
            const ImGuiWindow* w = ImGui::FindWindowByName("Unsaved changes###unsaved_changes");
            if (!w || !w->Active) return;
            for (const UiWidget& x : ctx.current().widgets)
                if (x.click && x.rect.height() == 24 && x.rect.x0 >= w->Pos.x && x.rect.x1 <= w->Pos.x + w->Size.x &&
                    x.rect.y0 >= w->Pos.y && x.rect.y1 <= w->Pos.y + w->Size.y)
                    rects.push_back(x.rect);
        });
        if (rects.size() != 3) throw std::runtime_error("the prompt's three buttons were not found");
        auto centre = [](UiRect r) { return UiVec2{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; };
        return {centre(rects[1]), centre(rects[2])};
    }
    // Hover, press and release at `at` in frames of window `id`.
    void click_in(std::uint64_t id, UiVec2 at) {
        for (bool down : {false, true, false}) {
            ImGui::GetIO().MousePos = ImVec2(at.x, at.y);
            ImGui::GetIO().MouseDown[0] = down;
            window_frame(id);
        }
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const DocTab& t : ui.engine.tabs()) out.push_back(t.document->name);
        return out;
    }
    // One frame of window `id` (its dialogs drawn, Escape rule first), running `extra` after it, with
    // `events` as input.
    void window_frame(std::uint64_t id, const std::function<void()>& extra = {}, std::vector<UiEvent> events = {}) {
        for (UiEvent& e : events) ui_push_event(ctx, 0, std::move(e));
        ui_frame_begin(ctx, 0, time, false);
        time += 1.0 / 60;
        ImGui::NewFrame();
        shell_window_frame(ui, ctx, id, [&](WindowFrame wf) {
            (void)dialogs_close_top_on_escape(wf, ctx);
            show_dialogs(wf, ctx);
            if (extra) extra();
        });
        ImGui::EndFrame();
    }
};

TEST_F(Closing, ASecondaryWindowWithUnsavedWorkAsksFirst) {
    ui.engine.tab_by_id(a)->unsaved_extra = true;
    ui.engine.tab_by_id(b)->unsaved_extra = true;
    EXPECT_EQ(window_unsaved_names(ui, 1), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(window_unsaved_names(ui, 2).empty());
    platform->closing = {1};
    window_frame(1);
    platform->closing.clear();
    EXPECT_TRUE(ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open);
    EXPECT_FALSE(ui.main_window.dialogs.unsaved_prompt_open);
    EXPECT_TRUE(ui.pending_window_closes.empty());
    EXPECT_EQ(platform->repaints.back(), 1u);
    // Cancel keeps everything.
    auto [discard, cancel] = prompt_buttons();
    click_in(1, cancel);
    EXPECT_FALSE(ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open);
    frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"Menu", "A", "B", "C"}));
    EXPECT_EQ(ui.secondary_windows.size(), 2u);
    // Close without saving: queued, then the main window's close pass closes A and B unsaved and
    // drops window 1.
    ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open = true;
    std::tie(discard, cancel) = prompt_buttons();
    click_in(1, discard);
    EXPECT_EQ(ui.pending_window_closes, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(platform->repaints.back(), 0u);
    frame();
    EXPECT_EQ(names(), (std::vector<std::string>{"Menu", "C"}));
    ASSERT_EQ(ui.secondary_windows.size(), 1u);
    EXPECT_EQ(ui.secondary_windows[0].id, 2u);
}

TEST_F(Closing, ThePromptIsAskedAgainUntilAnsweredAndEscapeCancels) {
    ui.engine.tab_by_id(a)->unsaved_extra = true;
    ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open = true;
    std::string body;
    window_frame(1, [&] {
        const ImGuiWindow* w = ImGui::FindWindowByName("Unsaved changes###unsaved_changes");
        ASSERT_TRUE(w && w->Active);
        EXPECT_NEAR(w->ContentSize.x, 340, 0.5f);
        body = "drawn";
    });
    EXPECT_EQ(body, "drawn");
    EXPECT_TRUE(ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open);
    // Escape answers like Cancel.
    window_frame(1, {}, {zelto::test::key("Escape")});
    EXPECT_FALSE(ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open);
    EXPECT_TRUE(ui.pending_window_closes.empty());
    // Saved meanwhile: the question closes by itself and the window stays.
    ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open = true;
    ui.engine.tab_by_id(a)->unsaved_extra = false;
    window_frame(1);
    EXPECT_FALSE(ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open);
    EXPECT_EQ(ui.secondary_windows.size(), 2u);
    EXPECT_TRUE(ui.pending_window_closes.empty());
}

// The Enter that asked to close, held down: its repeats must not answer the question it opened.
TEST_F(Closing, ARepeatOfAHeldEnterLeavesThePromptAndANewPressCancels) {
    ui.engine.tab_by_id(a)->unsaved_extra = true;
    ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open = true;
    window_frame(1);
    UiEvent repeat = zelto::test::key("Enter");
    repeat.repeat = true;
    for (int i = 0; i < 3; ++i) window_frame(1, {}, {repeat});
    EXPECT_TRUE(ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open);
    window_frame(1, {}, {zelto::test::key("Enter")});
    EXPECT_FALSE(ui.secondary_windows[0].ui->dialogs.unsaved_prompt_open);
    EXPECT_TRUE(ui.pending_window_closes.empty());
    EXPECT_EQ(ui.secondary_windows.size(), 2u);
}

TEST_F(Closing, CloseRequestsWithoutUnsavedWorkAreQueuedInOrder) {
    platform->closing = {2};
    window_frame(2);
    platform->closing = {1};
    window_frame(1);
    EXPECT_EQ(ui.pending_window_closes, (std::vector<std::uint64_t>{2, 1}));
    EXPECT_EQ(platform->repaints, (std::vector<std::uint64_t>{0, 0}));
    frame();
    EXPECT_TRUE(ui.secondary_windows.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"Menu"}));
    EXPECT_FALSE(ui.quit_confirmed);
}

TEST_F(Closing, TheMainWindowHandsItsPlaceToTheFirstSecondaryWindow) {
    // The first window in the list is window 2 once window 1 has gone.
    ui.secondary_windows.erase(ui.secondary_windows.begin());
    ui.engine.tab_by_id(a)->unsaved_extra = false;
    platform->closing = {0};
    shell_intercept_close(main_window_frame(ui));
    EXPECT_EQ(platform->cancelled, (std::vector<std::uint64_t>{0}));  // the program must not end
    EXPECT_EQ(ui.pending_window_closes, (std::vector<std::uint64_t>{0}));
    shell_close_windows(main_window_frame(ui));
    EXPECT_FALSE(ui.quit_confirmed);
    EXPECT_TRUE(ui.secondary_windows.empty());
    // Menu, A and B were the main window's: closed. C is the main window's now, with window 2's panels.
    EXPECT_EQ(names(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(ui.main_window.layers->tab, LeftTab::Assets);
    EXPECT_EQ(platform->root_moved, (UiVec2{70, 80}));
    EXPECT_EQ(platform->root_sized, (UiVec2{1000, 700}));
    EXPECT_EQ(ui.focused_window, 0u);
    EXPECT_EQ(engine_current_index(ui.engine), 0u);
    // The last window: closing it ends the program at once.
    platform->closing = {0};
    shell_intercept_close(main_window_frame(ui));
    EXPECT_EQ(platform->cancelled.size(), 1u);
    shell_close_windows(main_window_frame(ui));
    EXPECT_TRUE(ui.quit_confirmed);
    EXPECT_TRUE(platform->root_closed);
    // Once closing for good, requests are no longer intercepted.
    platform->closing = {0};
    shell_intercept_close(main_window_frame(ui));
    EXPECT_TRUE(ui.pending_window_closes.empty());
}

TEST_F(Closing, TheMainWindowWithUnsavedWorkAsksInTheMainWindowOnly) {
    tab().unsaved_extra = true;
    platform->closing = {0};
    shell_intercept_close(main_window_frame(ui));
    EXPECT_TRUE(ui.main_window.dialogs.unsaved_prompt_open);
    EXPECT_EQ(platform->cancelled, (std::vector<std::uint64_t>{0}));
    EXPECT_TRUE(ui.pending_window_closes.empty());
    for (const SecondaryWindow& w : ui.secondary_windows) EXPECT_FALSE(w.ui->dialogs.unsaved_prompt_open);
    // Confirmed: the main window's documents close and window 1 takes its place.
    ui.main_window.dialogs.unsaved_prompt_open = false;
    ui.pending_window_closes.push_back(0);
    shell_close_windows(main_window_frame(ui));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ui.secondary_windows.size(), 1u);
    EXPECT_EQ(window_of_tab(ui, a), 0u);
    EXPECT_EQ(window_of_tab(ui, c), 2u);
}

TEST_F(Closing, StrayIdsAndADocumentClosedFromItsTabStrip) {
    ui.pending_window_closes = {42};
    shell_close_windows(main_window_frame(ui));
    EXPECT_EQ(ui.secondary_windows.size(), 2u);
    // Window 2's only document closed elsewhere: the window is gone at the next pass, focus back home.
    ui.focused_window = 2;
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "file.close", Json{{"index", 3}}));
    shell_close_windows(main_window_frame(ui));
    EXPECT_EQ(ui.secondary_windows.size(), 1u);
    EXPECT_EQ(ui.focused_window, 0u);
    // With no secondary window, a queued secondary id is ignored.
    ui.secondary_windows.clear();
    ui.pending_window_closes = {1};
    shell_close_windows(main_window_frame(ui));
    EXPECT_EQ(names(), (std::vector<std::string>{"Menu", "A", "B"}));
}

// The clipboard marker belongs to the program, not to a window: layers copied in the main window
// paste as layers in a secondary window.
struct SharedClipboard : test::KeysFixture {};

TEST_F(SharedClipboard, ACopyInOneWindowPastesAsLayersInAnother) {
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(ui.engine, {r});
    canvas_menu_action(main_window_frame(ui), "edit.copy");
    ASSERT_TRUE(ui.clipboard_marker);
    const std::uint64_t other = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Other"), std::nullopt, *ui.engine.context().services())).id;
    SecondaryWindow w;
    w.id = 1;
    w.tabs = {other};
    w.remembered_tab = other;
    ui.secondary_windows.push_back(std::move(w));
    engine_show_tab(ui.engine, 0);
    UiContext ctx;
    std::string command;
    std::size_t children = 0;
    shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) {
        command = canvas_paste_command(wf, std::nullopt).id;
        canvas_paste(wf, std::nullopt);
        const DocTab* t = wf.tab();
        children = doc_node(*t->document, t->document->pages.front())->children.size();
    });
    EXPECT_EQ(command, "edit.paste");
    EXPECT_EQ(children, 1u);
    EXPECT_EQ(engine_current_index(ui.engine), 0u);
}

}  // namespace
}  // namespace zelto::shell
