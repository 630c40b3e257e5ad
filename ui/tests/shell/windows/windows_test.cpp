#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/window_platform_fake.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/comments/state.hpp"
#include "zelto/ui/shell/layers_state.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/shell/windows/windows.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto::shell {
namespace {

// Three documents ("Menu", "Second", "Third") over a platform of real windows.
struct Windows : test::FrameFixture {
    std::shared_ptr<test::FakeWindows> platform = std::make_shared<test::FakeWindows>();
    std::uint64_t first = 0, second = 0, third = 0;
    void SetUp() override {
        FrameFixture::SetUp();
        ui.windows_platform = platform;
        first = tab().id;
        second = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Second"), std::nullopt)).id;
        third = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Third"), std::nullopt)).id;
        ui.engine.active = 0;
    }
    std::uint64_t open_index(std::size_t i, std::optional<UiVec2> at = std::nullopt) {
        auto r = shell_open_in_window(ui, ctx, OpenIndex{i}, at);
        if (auto* m = std::get_if<std::string>(&r)) throw std::runtime_error(*m);
        return std::get<std::uint64_t>(r);
    }
    std::optional<std::size_t> index(std::uint64_t tab_id) {
        for (std::size_t i = 0; i < ui.engine.tabs.size(); ++i)
            if (ui.engine.tabs[i].id == tab_id) return i;
        return std::nullopt;
    }
    std::string message_of(const std::variant<std::uint64_t, std::string>& r) {
        auto* m = std::get_if<std::string>(&r);
        return m ? *m : std::string();
    }
};

TEST_F(Windows, OpeningRefusedLeavesTheDocumentsWhereTheyAre) {
    struct Case {
        const char* what;
        bool platform;
        bool single;
        bool reader;
        OpenSource source;
        std::string message;
        std::size_t tabs_after;
    };
    const std::string one = "This build has one window: files open as tabs";
    const std::string reader = "With a screen reader running, files open as tabs in the main window";
    const Case cases[] = {
        {"no platform, by index", false, false, false, OpenIndex{1}, one, 3},
        {"one native window, by index", true, true, false, OpenIndex{1}, one, 3},
        {"one native window, new document: still made, as a tab", true, true, false, OpenNew{}, one, 4},
        {"screen reader, by index", true, false, true, OpenIndex{0}, reader, 3},
        {"screen reader, new document: a tab of the main window", true, false, true, OpenNew{}, reader, 4},
        {"index past the documents", true, false, false, OpenIndex{3}, "no open file 3", 3},
        {"path that is not UTF-8", true, false, false, OpenPath{std::string("/tmp/caf\xe9.zelto")},
         "path is not valid UTF-8", 3},
    };
    for (const Case& c : cases) {
        SetUp();
        ui.windows_platform = c.platform ? platform : nullptr;
        platform->single = c.single;
        platform->reader = c.reader;
        auto r = shell_open_in_window(ui, ctx, c.source);
        EXPECT_EQ(message_of(r), c.message) << c.what;
        EXPECT_EQ(ui.engine.tabs.size(), c.tabs_after) << c.what;
        EXPECT_TRUE(ui.secondary_windows.empty()) << c.what;
        EXPECT_EQ(ui.window_counter, 0u) << c.what;
    }
}

TEST_F(Windows, MovingADocumentIntoANewWindowAndOnIntoAnother) {
    platform->outer = {{0, UiRect{100, 50, 1540, 950}}};
    platform->inner = {{0, UiRect{100, 80, 1540, 950}}};
    ui.win().panel_widths = {300, 320};
    ui.win().layers->tab = LeftTab::Assets;
    ui.win().right_tab = RightTab::Prototype;
    ui.win().resize_edges = true;
    ui.win().layers->collapsed = true;  // not copied
    const std::uint64_t w1 = open_index(1);
    EXPECT_EQ(w1, 1u);
    ASSERT_EQ(ui.secondary_windows.size(), 1u);
    const SecondaryWindow& s = ui.secondary_windows[0];
    EXPECT_EQ(s.tabs, (std::vector<std::uint64_t>{second}));
    EXPECT_EQ(s.remembered_tab, second);
    EXPECT_EQ(s.ui->panel_widths, (std::array<float, 2>{300, 320}));
    EXPECT_EQ(s.ui->layers->tab, LeftTab::Assets);
    EXPECT_EQ(s.ui->right_tab, RightTab::Prototype);
    EXPECT_TRUE(s.ui->resize_edges);
    EXPECT_FALSE(s.ui->layers->collapsed);
    EXPECT_EQ(s.inner_size, (UiVec2{1440, 870}));
    EXPECT_EQ(s.outer_position, (UiVec2{132, 82}));
    EXPECT_EQ(ui.focused_window, 1u);
    EXPECT_EQ(platform->repaints.back(), 0u);
    EXPECT_EQ(window_of_tab(ui, second), 1u);
    EXPECT_EQ(window_of_tab(ui, first), 0u);
    // From window 1, the same document moves on into window 2; window 1 lists nothing any more.
    ui.current_window = 1;
    platform->outer[1] = UiRect{132, 82, 1000, 700};
    platform->inner.erase(0);
    const std::uint64_t w2 = open_index(*index(second));
    ui.current_window.reset();
    EXPECT_EQ(w2, 2u);
    EXPECT_TRUE(ui.secondary_windows[0].tabs.empty());
    EXPECT_EQ(window_of_tab(ui, second), 2u);
    EXPECT_EQ(ui.secondary_windows[1].outer_position, (UiVec2{164, 114}));
    EXPECT_EQ(ui.secondary_windows[1].inner_size, (UiVec2{1280, 800}));  // no known content area
    // With no rectangle known it opens wherever the system puts it; a given corner wins.
    platform->outer.clear();
    open_index(*index(third));
    EXPECT_FALSE(ui.secondary_windows.back().outer_position);
    open_index(*index(first), UiVec2{10, 20});
    EXPECT_EQ(ui.secondary_windows.back().outer_position, (UiVec2{10, 20}));
}

TEST_F(Windows, NewDocumentsAndFilesOpenStraightIntoTheirWindow) {
    // A new document.
    const auto made = shell_open_in_window(ui, ctx, OpenNew{});
    ASSERT_TRUE(std::holds_alternative<std::uint64_t>(made));
    EXPECT_EQ(ui.engine.tabs.size(), 4u);
    EXPECT_EQ(window_of_tab(ui, ui.engine.tabs.back().id), std::get<std::uint64_t>(made));
    // A file that can't be opened: the command's own error.
    ui.win().home = true;
    const auto missing = shell_open_in_window(ui, ctx, OpenPath{"/nonexistent/zelto-window-test.zelto"});
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_FALSE(message_of(missing).empty());
    EXPECT_EQ(ui.last_error, message_of(missing));
    EXPECT_FALSE(ui.win().home);
    EXPECT_EQ(ui.secondary_windows.size(), 1u);
}

TEST_F(Windows, AFrameViewsTheWindowsOwnBlockWhileRecordsComeAndGo) {
    started();
    open_index(1);
    ui.win().panel_widths = {250, 260};
    ui.status = StatusLine{"saved", std::nullopt};
    ui.last_error = "earlier";
    ui.clipboard_marker = "zelto://clipboard/1";
    ui.dark = true;
    ui.extra().keys.main_open = "File";
    ui.secondary_windows[0].ui->panel_widths = {400, 410};
    const WindowUi* main_block = &ui.win();
    const WindowUi* own_block = &*ui.secondary_windows[0].ui;
    const WindowExtra* own_extra = &*ui.secondary_windows[0].extra;
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&] {
        // The record's own block and extra state, not a copy; the program's fields as they were.
        ASSERT_TRUE(ui.view);
        EXPECT_EQ(ui.view->id, 1u);
        EXPECT_EQ(ui.view->tab, second);
        EXPECT_EQ(&ui.win(), own_block);
        EXPECT_EQ(&ui.extra(), own_extra);
        EXPECT_EQ(ui.win().panel_widths, (std::array<float, 2>{400, 410}));
        EXPECT_EQ(ui.extra().keys.main_open, "");
        EXPECT_EQ(ui.status->text, "saved");
        EXPECT_EQ(ui.last_error, "earlier");
        EXPECT_EQ(ui.clipboard_marker, "zelto://clipboard/1");
        EXPECT_TRUE(ui.dark);
        // Windows opened from this frame grow the list of records; the view stays on this one's block.
        for (int i = 0; i < 6; ++i) (void)shell_open_in_window(ui, ctx, OpenNew{});
        EXPECT_EQ(&ui.win(), own_block);
        ui.win().panel_widths = {333, 300};
        ui.extra().keys.main_open = "Edit";
        ui.status = StatusLine{"from window 1", std::nullopt};
        // A close asked here waits for the main window's frame; the record stays for this frame.
        ui.pending_window_closes.push_back(1);
        shell_close_windows(ui);
        EXPECT_TRUE(find_secondary_window(ui, 1));
        EXPECT_EQ(ui.pending_window_closes, (std::vector<std::uint64_t>{1}));
    });
    ImGui::EndFrame();
    EXPECT_FALSE(ui.view);
    EXPECT_EQ(&ui.win(), main_block);
    EXPECT_EQ(ui.win().panel_widths, (std::array<float, 2>{250, 260}));
    EXPECT_EQ(ui.extra().keys.main_open, "File");
    EXPECT_EQ(ui.status->text, "from window 1");
    SecondaryWindow* w = find_secondary_window(ui, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ui->panel_widths, (std::array<float, 2>{333, 300}));
    EXPECT_EQ(w->extra->keys.main_open, "Edit");
    EXPECT_EQ(ui.secondary_windows.size(), 7u);
    // The main window's frame carries the close out.
    shell_close_windows(ui);
    EXPECT_FALSE(find_secondary_window(ui, 1));
}

TEST_F(Windows, PickingTheActiveDocumentOfTheWindowDrawn) {
    open_index(1);  // Second in window 1
    SecondaryWindow& w = ui.secondary_windows[0];
    w.tabs.push_back(third);
    struct Case {
        const char* what;
        std::optional<std::uint64_t> window;
        std::optional<std::uint64_t> remembered;
        std::size_t active_before;
        std::size_t want;
    };
    const Case cases[] = {
        {"remembered and this window's", 1, third, 0, 2},
        {"remembered but the main window's: the window's first", 1, first, 0, 1},
        {"active is this window's", 1, std::nullopt, 2, 2},
        {"main window: the remembered one of another window is not taken", std::nullopt, second, 1, 0},
        {"main window keeps its own active", std::nullopt, std::nullopt, 0, 0},
        {"remembered tab gone", 1, 999, 0, 1},
    };
    for (const Case& c : cases) {
        ui.current_window = c.window;
        ui.engine.active = c.active_before;
        const auto [active, count] = shell_pick_window_tab(ui, c.remembered);
        EXPECT_EQ(active, c.want) << c.what;
        EXPECT_EQ(ui.engine.active, c.want) << c.what;
        EXPECT_EQ(count, 3u) << c.what;
    }
    // A window without documents of its own leaves the active index alone.
    ui.current_window = 1;
    w.tabs.clear();
    ui.engine.active = 2;
    EXPECT_EQ(shell_pick_window_tab(ui, std::nullopt).first, 2u);
    ui.current_window.reset();
}

TEST_F(Windows, FollowingTheActiveDocumentIntoItsWindow) {
    open_index(1);
    // The main window made window 1's document active: window 1 comes to the front.
    ui.engine.active = *index(second);
    shell_follow_active_tab(ui, 3);
    EXPECT_EQ(ui.focused_window, 1u);
    EXPECT_EQ(platform->focused.back(), 1u);
    // Drawn in window 1, the main window's document became active: the main window takes over.
    ui.current_window = 1;
    ui.engine.active = *index(third);
    shell_follow_active_tab(ui, 3);
    EXPECT_EQ(ui.focused_window, 0u);
    EXPECT_EQ(ui.main_saved_tab, third);
    // A document was closed in this frame: the focus stays.
    ui.focused_window = 1;
    platform->focused.clear();
    ui.engine.tabs.pop_back();
    ui.engine.active = 0;
    shell_follow_active_tab(ui, 3);
    EXPECT_EQ(ui.focused_window, 1u);
    EXPECT_TRUE(platform->focused.empty());
    ui.current_window.reset();
}

TEST_F(Windows, FocusAndTheWindowEffects) {
    open_index(2);
    struct Case {
        const char* what;
        Json args;
        std::optional<std::string> status;
        std::uint64_t focused;
    };
    const Case cases[] = {
        {"the main window", Json{{"id", 0}}, std::nullopt, 0},
        {"window 1", Json{{"id", 1}}, std::nullopt, 1},
        {"a window that is not open", Json{{"id", 7}}, "no window 7", 1},
        {"no id", Json::object(), "no window 18446744073709551615", 1},
        {"a negative id", Json{{"id", -3}}, "no window 18446744073709551615", 1},
    };
    for (const Case& c : cases) {
        ui.status.reset();
        effect("window.focus", c.args);
        shell_apply_effects(ui);
        shell_window_effects(ui, ctx);
        EXPECT_EQ(ui.status ? std::optional<std::string>(ui.status->text) : std::nullopt, c.status)
            << c.what;
        EXPECT_EQ(ui.focused_window, c.focused) << c.what;
    }
    EXPECT_EQ(std::get<Json>(shell_focus_window(ui, 1)), (Json{{"focused", 1}}));
    // Fullscreen: without "on" it toggles, with "on" it sets.
    for (const auto& [args, want] : {std::pair{Json::object(), true}, std::pair{Json::object(), false},
                                     std::pair{Json{{"on", false}}, false}, std::pair{Json{{"on", true}}, true}}) {
        ui.deferred_effects.push_back(UiEffect{"window.fullscreen", args});
        shell_window_effects(ui, ctx);
        EXPECT_EQ(platform->fullscreen(0), want) << args.dump();
    }
    // window.new with both an index and a path moves the open document and ignores the path.
    ui.deferred_effects.push_back(UiEffect{"window.new", Json{{"index", 0}, {"path", "/nonexistent/x.zelto"}}});
    shell_window_effects(ui, ctx);
    EXPECT_EQ(ui.engine.tabs.size(), 3u);
    EXPECT_EQ(window_of_tab(ui, first), 2u);
    // A refused one leaves its message as the status.
    ui.deferred_effects.push_back(UiEffect{"window.new", Json{{"index", 9}}});
    shell_window_effects(ui, ctx);
    EXPECT_EQ(ui.status->text, "no open file 9");
}

TEST_F(Windows, TheWindowListAndTitles) {
    tab().unsaved_extra = true;
    open_index(1);
    Json list = shell_window_list(ui);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (Json{{"id", 0},
                             {"main", true},
                             {"title", "Menu • – Zelto"},
                             {"files", Json::array({"Menu", "Third"})},
                             {"active", "Menu"},
                             {"focused", false}}));
    EXPECT_EQ(list[1], (Json{{"id", 1},
                             {"main", false},
                             {"title", "Second – Zelto"},
                             {"files", Json::array({"Second"})},
                             {"active", "Second"},
                             {"focused", true}}));
    shell_show_windows(ui);
    ASSERT_TRUE(platform->declared.contains(1));
    EXPECT_EQ(platform->declared[1].title, "Second – Zelto");
    EXPECT_EQ(platform->declared[1].min_inner_size, (UiVec2{800, 500}));
    // A window whose remembered document is gone is titled "Zelto".
    ui.secondary_windows[0].remembered_tab = 999;
    platform->declared.clear();
    shell_show_windows(ui);
    EXPECT_EQ(platform->declared[1].title, "Zelto");
    EXPECT_EQ(shell_window_list(ui)[1]["active"], Json(nullptr));
}

// ---- frames ----

TEST_F(Windows, ASecondaryFrameDrawsItsOwnStateAndPutsEverythingBack) {
    started();
    open_index(1);
    ui.secondary_windows[0].ui->layers->tab = LeftTab::Assets;
    ui.engine.active = 0;
    std::optional<LeftTab> seen_tab;
    std::optional<std::uint64_t> seen_active, seen_window;
    std::size_t tabs_in_frame = 0;
    platform->has_focus_of = {1};
    platform->outer[1] = UiRect{40, 50, 900, 700};
    platform->inner[1] = UiRect{40, 80, 900, 700};
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&] {
        seen_tab = ui.win().layers->tab;
        seen_active = ui.engine.active_tab()->id;
        seen_window = ui.current_window;
        // A document made in this window's frame joins it.
        ASSERT_TRUE(shell_run_command(ui, "file.new", Json::object()));
        tabs_in_frame = ui.engine.tabs.size();
        ui.win().panel_widths = {333, 300};
    });
    ImGui::EndFrame();
    EXPECT_EQ(seen_tab, LeftTab::Assets);
    EXPECT_EQ(seen_active, second);
    EXPECT_EQ(seen_window, 1u);
    EXPECT_EQ(tabs_in_frame, 4u);
    const SecondaryWindow& w = ui.secondary_windows[0];
    EXPECT_EQ(w.tabs, (std::vector<std::uint64_t>{second, ui.engine.tabs.back().id}));
    EXPECT_EQ(w.remembered_tab, ui.engine.tabs.back().id);
    EXPECT_EQ(w.ui->panel_widths, (std::array<float, 2>{333, 300}));
    EXPECT_EQ(w.outer_position, (UiVec2{40, 50}));
    EXPECT_EQ(w.inner_size, (UiVec2{860, 620}));
    EXPECT_EQ(ui.focused_window, 1u);
    // The main window's state and document are back.
    EXPECT_FALSE(ui.current_window);
    EXPECT_EQ(ui.win().layers->tab, LeftTab::File);
    EXPECT_EQ(ui.engine.active, 0u);
    EXPECT_FALSE(ui.main_saved_tab);
    // A window id nobody has draws nothing.
    bool ran = false;
    shell_window_frame(ui, ctx, 42, [&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(Windows, APanicInAWindowsLayoutIsReportedAndEverythingSurvives) {
    started();
    open_index(1);
    ui.secondary_windows[0].ui->layers->tab = LeftTab::Assets;
    for (const char* kind : {"exception", "other"}) {
        platform->panics.clear();
        ImGui::NewFrame();
        shell_window_frame(ui, ctx, 1, [&] {
            ui.win().layers->pages_expanded = false;
            if (std::string_view(kind) == "exception") throw std::runtime_error("boom");
            throw 7;
        });
        ImGui::EndFrame();
        const std::string message = std::string_view(kind) == "exception" ? "boom" : "panic";
        ASSERT_TRUE(ui.status) << kind;
        EXPECT_EQ(ui.status->text, "Internal error (please report): " + message);
        EXPECT_EQ(platform->panics, (std::vector<std::string>{message}));
        EXPECT_EQ(platform->repaints.back(), 1u);
        // The window's state went back into its record, the main window's into place.
        ASSERT_EQ(ui.secondary_windows.size(), 1u);
        EXPECT_EQ(ui.secondary_windows[0].ui->layers->tab, LeftTab::Assets);
        EXPECT_FALSE(ui.secondary_windows[0].ui->layers->pages_expanded);
        EXPECT_EQ(ui.win().layers->tab, LeftTab::File);
        EXPECT_TRUE(ui.win().layers->pages_expanded);
        EXPECT_FALSE(ui.current_window);
        EXPECT_EQ(ui.engine.active, 0u);
        EXPECT_EQ(ui.engine.tabs.size(), 3u);
    }
}

// The main window and two secondary windows on three documents, drawn in turn with the whole layout
// as the window loop draws them: what a window's frame changes stays with that window and its
// document however the frames interleave.
TEST_F(Windows, WindowsDrawnInTurnKeepTheirOwnStateAndDocuments) {
    started();
    const std::uint64_t w1 = open_index(1);
    const std::uint64_t w2 = open_index(*index(third));
    ui.engine.active = 0;
    struct Own {
        std::uint64_t window = 0;
        std::uint64_t tab = 0;
        std::string name;
        NodeId layer = 0;
    };
    std::vector<Own> own{{0, first, "Menu"}, {w1, second, "Second"}, {w2, third, "Third"}};
    // One frame of a window: `step` runs with the window's state in force, `after` once its layout drew.
    auto draw = [&](std::uint64_t w, const std::function<void()>& step, const std::function<void()>& after) {
        ui_frame_begin(ctx, 0, time, false);
        time += 1.0 / 60;
        ImGui::NewFrame();
        if (w == 0) {
            if (step) step();
            update_frame(ui, ctx);
            if (after) after();
        } else {
            shell_window_frame(ui, ctx, w, [&] {
                if (step) step();
                apply_language_theme(ui, ctx);
                show_main_layout(ui, ctx);
                if (after) after();
            });
        }
        ImGui::Render();
    };
    // Each window makes a frame in its document and keeps its own left panel and comments search;
    // the third shows the assets.
    for (Own& o : own)
        draw(o.window, [&] {
            ASSERT_EQ(ui.engine.active_tab()->id, o.tab) << o.name;
            const auto made = shell_run_command(ui, "node.create", Json{{"type", "frame"}, {"name", o.name + " frame"}});
            ASSERT_TRUE(made) << o.name;
            o.layer = (*made)["id"].get<NodeId>();
            ui.win().layers->expanded.insert(o.layer);
            ui.win().comments->search = o.name;
            if (o.window == w2) {
                ASSERT_TRUE(shell_run_command(ui, "view.assets", Json::object()));
            }
        }, {});
    // Interleaved frames, each looked at once its layout drew.
    for (std::size_t k : {0u, 1u, 2u, 1u, 0u, 2u, 2u, 1u}) {
        const Own& o = own[k];
        draw(o.window, {}, [&] {
            EXPECT_EQ(ui.engine.active_tab()->id, o.tab) << o.name;
            EXPECT_EQ(ui.win().layers->expanded, (std::set<NodeId>{o.layer})) << o.name;
            EXPECT_EQ(ui.win().comments->search, o.name);
            EXPECT_EQ(ui.win().layers->tab, o.window == w2 ? LeftTab::Assets : LeftTab::File) << o.name;
            // The list drawn in this frame shows this window's document's selection.
            if (o.window != w2) {
                EXPECT_EQ(ui.win().layers->selected, (std::unordered_set<NodeId>{o.layer})) << o.name;
            }
        });
        // Between frames the main window's state and document are in force again.
        EXPECT_EQ(ui.engine.active_tab()->id, first);
        EXPECT_EQ(ui.win().comments->search, "Menu");
    }
    // Each record keeps its window's state, each document the frame made in its own window.
    for (const Own& o : own) {
        const WindowUi& w = o.window == 0 ? ui.win() : *find_secondary_window(ui, o.window)->ui;
        EXPECT_EQ(w.comments->search, o.name);
        const DocTab* t = ui.engine.tab_by_id(o.tab);
        ASSERT_TRUE(t);
        const Node* made = doc_node(*t->document, o.layer);
        ASSERT_TRUE(made) << o.name;
        EXPECT_EQ(made->name, o.name + " frame");
    }
}

TEST_F(Windows, APreferenceChangedInOneWindowRepaintsTheOthers) {
    started();
    open_index(1);
    open_index(*index(third));
    platform->repaints.clear();
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&] { ui.engine.prefs.nudge_small = ui.engine.prefs.nudge_small + 1; });
    ImGui::EndFrame();
    EXPECT_EQ(platform->repaints, (std::vector<std::uint64_t>{0, 2}));
}

TEST_F(Windows, TheMainWindowShowsOnlyItsOwnTabsAndDeclaresTheOthers) {
    started();
    open_index(1);
    platform->declared.clear();
    frame();
    EXPECT_TRUE(platform->declared.contains(1));
    // The tab strip: the home tab, then Menu and Third only (each 120 wide from x = 52).
    click({52 + 120 + 60, 20});
    EXPECT_EQ(ui.engine.tabs[ui.engine.active].id, third);
    // A window whose documents are all gone is no longer declared.
    ASSERT_TRUE(shell_run_command(ui, "file.close", Json{{"index", *index(second)}, {"force", true}}));
    platform->declared.clear();
    frame();
    EXPECT_TRUE(ui.secondary_windows.empty());
    EXPECT_TRUE(platform->declared.empty());
}

}  // namespace
}  // namespace zelto::shell
