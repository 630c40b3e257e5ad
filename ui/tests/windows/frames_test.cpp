// A secondary window's frame: the window's own state and document in force while it draws and put
// back after, a panic in its layout, windows drawn in turn, what the main window's frame declares, and
// each window's commands and keys acting on its own document.
#include <gtest/gtest.h>

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "windows/three_documents.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/shell/window_frame.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::Windows;

TEST_F(Windows, AFrameViewsTheWindowsOwnBlockWhileRecordsComeAndGo) {
    started();
    open_index(1);
    ui.main_window.panels.panel_widths = {250, 260};
    ui.status = StatusLine{"saved", std::nullopt};
    ui.last_error = "earlier";
    ui.clipboard_marker = "zelto://clipboard/1";
    ui.dark = true;
    ui.main_extra.keys.main_open = "File";
    ui.secondary_windows[0].ui->panels.panel_widths = {400, 410};
    const WindowUi* own_block = &*ui.secondary_windows[0].ui;
    const WindowExtra* own_extra = &*ui.secondary_windows[0].extra;
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) {
        // The record's own block and extra state, not a copy; the program's fields as they were.
        EXPECT_EQ(wf.window, 1u);
        EXPECT_EQ(wf.tab_id(), second);
        EXPECT_EQ(&wf.win, own_block);
        EXPECT_EQ(&wf.extra, own_extra);
        EXPECT_EQ(wf.win.panels.panel_widths, (std::array<float, 2>{400, 410}));
        EXPECT_EQ(wf.extra.keys.main_open, "");
        EXPECT_EQ(ui.status->text, "saved");
        EXPECT_EQ(ui.last_error, "earlier");
        EXPECT_EQ(ui.clipboard_marker, "zelto://clipboard/1");
        EXPECT_TRUE(ui.dark);
        // Windows opened from this frame grow the list of records; the view stays on this one's block.
        for (int i = 0; i < 6; ++i) (void)shell_open_in_window(wf, ctx, OpenNew{});
        EXPECT_EQ(&wf.win, own_block);
        wf.win.panels.panel_widths = {333, 300};
        wf.extra.keys.main_open = "Edit";
        ui.status = StatusLine{"from window 1", std::nullopt};
        // A close asked here waits for the main window's frame; the record stays for this frame.
        ui.pending_window_closes.push_back(1);
        shell_close_windows(wf);
        EXPECT_TRUE(find_secondary_window(ui, 1));
        EXPECT_EQ(ui.pending_window_closes, (std::vector<std::uint64_t>{1}));
    });
    ImGui::EndFrame();
    EXPECT_EQ(ui.main_window.panels.panel_widths, (std::array<float, 2>{250, 260}));
    EXPECT_EQ(ui.main_extra.keys.main_open, "File");
    EXPECT_EQ(ui.status->text, "from window 1");
    SecondaryWindow* w = find_secondary_window(ui, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ui->panels.panel_widths, (std::array<float, 2>{333, 300}));
    EXPECT_EQ(w->extra->keys.main_open, "Edit");
    EXPECT_EQ(ui.secondary_windows.size(), 7u);
    // The main window's frame carries the close out.
    shell_close_windows(main_window_frame(ui));
    EXPECT_FALSE(find_secondary_window(ui, 1));
}

TEST_F(Windows, ASecondaryFrameDrawsItsOwnStateAndPutsEverythingBack) {
    started();
    open_index(1);
    ui.secondary_windows[0].ui->layers->tab = LeftTab::Assets;
    engine_show_tab(ui.engine, 0);
    std::optional<LeftTab> seen_tab;
    std::optional<std::uint64_t> seen_active;
    std::size_t tabs_in_frame = 0;
    platform->has_focus_of = {1};
    platform->outer[1] = UiRect{40, 50, 900, 700};
    platform->inner[1] = UiRect{40, 80, 900, 700};
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) {
        seen_tab = wf.win.layers->tab;
        seen_active = wf.tab()->id;
        // A document made in this window's frame joins it.
        ASSERT_TRUE(shell_run_command(wf, "file.new", Json::object()));
        tabs_in_frame = ui.engine.tabs().size();
        wf.win.panels.panel_widths = {333, 300};
    });
    ImGui::EndFrame();
    EXPECT_EQ(seen_tab, LeftTab::Assets);
    EXPECT_EQ(seen_active, second);
    EXPECT_EQ(tabs_in_frame, 4u);
    const SecondaryWindow& w = ui.secondary_windows[0];
    EXPECT_EQ(w.tabs, (std::vector<std::uint64_t>{second, ui.engine.tabs().back().id}));
    EXPECT_EQ(w.remembered_tab, ui.engine.tabs().back().id);
    EXPECT_EQ(w.ui->panels.panel_widths, (std::array<float, 2>{333, 300}));
    EXPECT_EQ(w.outer_position, (UiVec2{40, 50}));
    EXPECT_EQ(w.inner_size, (UiVec2{860, 620}));
    EXPECT_EQ(ui.focused_window, 1u);
    // The main window's state is back and it shows its own document; the engine's current tab is where
    // the window's command moved it, and nothing put it back.
    EXPECT_EQ(ui.main_window.layers->tab, LeftTab::File);
    ASSERT_TRUE(window_tab(ui, 0));
    EXPECT_EQ(window_tab(ui, 0)->id, first);
    EXPECT_EQ(engine_current_index(ui.engine), ui.engine.tabs().size() - 1);
    // A window id nobody has draws nothing.
    bool ran = false;
    shell_window_frame(ui, ctx, 42, [&](WindowFrame) { ran = true; });
    EXPECT_FALSE(ran);
}

// A window's command runs on the window's document, named: the engine's current tab is the main
// window's before, during nothing else and after, unless the command itself moves it; then the main
// window still shows its own document, and its commands act there.
TEST_F(Windows, AWindowsCommandActsOnItsOwnDocumentAndTheCurrentTabMovesOnlyByAMove) {
    started();
    open_index(1);
    engine_show_tab(ui.engine, 0);
    std::optional<NodeId> made;
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) {
        auto r = shell_run_command(wf, "node.create", Json{{"type", "frame"}, {"name", "In window"}});
        ASSERT_TRUE(r);
        made = (*r)["id"].get<NodeId>();
        EXPECT_EQ(engine_current_index(ui.engine), 0u);
    });
    ImGui::EndFrame();
    ASSERT_TRUE(made);
    EXPECT_TRUE(doc_node(*ui.engine.tab_by_id(second)->document, *made));
    EXPECT_FALSE(doc_node(*ui.engine.tab_by_id(first)->document, *made));
    EXPECT_EQ(engine_current_index(ui.engine), 0u);
    // A document the window opens becomes the engine's current tab and stays so through the main
    // window's pass; the main window keeps showing and editing its own.
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) { ASSERT_TRUE(shell_run_command(wf, "file.new", Json::object())); });
    ImGui::EndFrame();
    const std::uint64_t opened = ui.engine.tabs().back().id;
    EXPECT_EQ(ui.engine.active_tab()->id, opened);
    EXPECT_EQ(find_secondary_window(ui, 1)->remembered_tab, opened);
    shell_close_windows(main_window_frame(ui));
    EXPECT_EQ(ui.engine.active_tab()->id, opened);
    ASSERT_TRUE(window_tab(ui, 0));
    EXPECT_EQ(window_tab(ui, 0)->id, first);
    auto in_main = shell_run_command(main_window_frame(ui), "node.create", Json{{"type", "frame"}, {"name", "In main"}});
    ASSERT_TRUE(in_main);
    EXPECT_TRUE(doc_node(*ui.engine.tab_by_id(first)->document, (*in_main)["id"].get<NodeId>()));
    EXPECT_EQ(ui.engine.active_tab()->id, opened);
}

TEST_F(Windows, APanicInAWindowsLayoutIsReportedAndEverythingSurvives) {
    started();
    open_index(1);
    ui.secondary_windows[0].ui->layers->tab = LeftTab::Assets;
    for (const char* kind : {"exception", "other"}) {
        platform->panics.clear();
        ImGui::NewFrame();
        shell_window_frame(ui, ctx, 1, [&](WindowFrame wf) {
            wf.win.layers->pages_expanded = false;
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
        EXPECT_EQ(ui.main_window.layers->tab, LeftTab::File);
        EXPECT_TRUE(ui.main_window.layers->pages_expanded);
        EXPECT_EQ(engine_current_index(ui.engine), 0u);
        EXPECT_EQ(ui.engine.tabs().size(), 3u);
    }
}

// The main window and two secondary windows on three documents, drawn in turn with the whole layout
// as the window loop draws them: what a window's frame changes stays with that window and its
// document however the frames interleave.
TEST_F(Windows, WindowsDrawnInTurnKeepTheirOwnStateAndDocuments) {
    started();
    const std::uint64_t w1 = open_index(1);
    const std::uint64_t w2 = open_index(*index(third));
    engine_show_tab(ui.engine, 0);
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
            shell_window_frame(ui, ctx, w, [&](WindowFrame wf) {
                if (step) step();
                apply_language_theme(wf, ctx);
                show_main_layout(wf, ctx);
                if (after) after();
            });
        }
        ImGui::Render();
    };
    // Each window makes a frame in its document and keeps its own left panel and comments search;
    // the third shows the assets.
    for (Own& o : own)
        draw(o.window, [&] {
            const WindowFrame f = *frame_of_window(ui, o.window);
            ASSERT_EQ(f.tab()->id, o.tab) << o.name;
            const auto made = shell_run_command(f, "node.create", Json{{"type", "frame"}, {"name", o.name + " frame"}});
            ASSERT_TRUE(made) << o.name;
            o.layer = (*made)["id"].get<NodeId>();
            f.win.layers->expanded.insert(o.layer);
            f.win.comments->search = o.name;
            if (o.window == w2) {
                ASSERT_TRUE(shell_run_command(f, "view.assets", Json::object()));
            }
        }, {});
    // Interleaved frames, each looked at once its layout drew.
    for (std::size_t k : {0u, 1u, 2u, 1u, 0u, 2u, 2u, 1u}) {
        const Own& o = own[k];
        draw(o.window, {}, [&] {
            const WindowFrame f = *frame_of_window(ui, o.window);
            EXPECT_EQ(f.tab()->id, o.tab) << o.name;
            EXPECT_EQ(f.win.layers->expanded, (std::set<NodeId>{o.layer})) << o.name;
            EXPECT_EQ(f.win.comments->search, o.name);
            EXPECT_EQ(f.win.layers->tab, o.window == w2 ? LeftTab::Assets : LeftTab::File) << o.name;
            // The list drawn in this frame shows this window's document's selection.
            if (o.window != w2) {
                EXPECT_EQ(f.win.layers->selected, (std::unordered_set<NodeId>{o.layer})) << o.name;
            }
        });
        // Between frames the main window's state and document are in force again.
        EXPECT_EQ(ui.engine.active_tab()->id, first);
        EXPECT_EQ(ui.main_window.comments->search, "Menu");
    }
    // Each record keeps its window's state, each document the frame made in its own window.
    for (const Own& o : own) {
        const WindowUi& w = o.window == 0 ? ui.main_window : *find_secondary_window(ui, o.window)->ui;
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
    shell_window_frame(ui, ctx, 1, [&](WindowFrame) { engine_prefs(ui.engine).nudge_small = engine_prefs(ui.engine).nudge_small + 1; });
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
    EXPECT_EQ(ui.engine.tabs()[engine_current_index(ui.engine)].id, third);
    // A window whose documents are all gone is no longer declared.
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "file.close", Json{{"index", *index(second)}, {"force", true}}));
    platform->declared.clear();
    frame();
    EXPECT_TRUE(ui.secondary_windows.empty());
    EXPECT_TRUE(platform->declared.empty());
}

// ---- each window's own document

struct WindowTabs : Windows {
    // A frame named `name` made and selected in the tab, not through any window.
    NodeId make_in(std::uint64_t tab, const std::string& name) {
        auto r = ui.engine.execute(tab, "node.create", Json{{"type", "frame"}, {"name", name}});
        if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
        return (*r)["id"].get<NodeId>();
    }
    bool has(std::uint64_t tab, NodeId id) {
        const DocTab* t = ui.engine.tab_by_id(tab);
        return t && doc_node(*t->document, id);
    }
    // One frame of window `w` (0: the main window) with the events queued for it.
    void draw(std::uint64_t w) {
        ui_frame_begin(ctx, static_cast<std::uint32_t>(w), time, false);
        time += 1.0 / 60;
        ImGui::NewFrame();
        if (w == 0) update_frame(ui, ctx);
        else shell_window_frame(ui, ctx, w, {});
        ImGui::Render();
    }
};

TEST_F(WindowTabs, EachWindowShowsTheDocumentItsRecordKeeps) {
    started();
    const std::uint64_t w1 = open_index(1);
    engine_show_tab(ui.engine, 0);
    ASSERT_TRUE(window_tab(ui, 0));
    EXPECT_EQ(window_tab(ui, 0)->id, first);
    ASSERT_TRUE(window_tab(ui, w1));
    EXPECT_EQ(window_tab(ui, w1)->id, second);
    // A window that is gone shows none; a main window whose current tab another window owns shows
    // its own.
    EXPECT_FALSE(window_tab(ui, w1 + 5));
    engine_show_tab(ui.engine, 1);
    ASSERT_TRUE(window_tab(ui, 0));
    EXPECT_EQ(window_tab(ui, 0)->id, first);
    engine_show_tab(ui.engine, 0);
    // A command of the window runs on the window's document, and the main window's stays current.
    bool ran = false;
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, w1, [&](WindowFrame wf) {
        ASSERT_TRUE(window_tab(ui, 0));
        EXPECT_EQ(window_tab(ui, 0)->id, first);
        const auto made = shell_run_command(wf, "node.create", Json{{"type", "frame"}, {"name", "In window"}});
        ASSERT_TRUE(made);
        EXPECT_TRUE(has(second, (*made)["id"].get<NodeId>()));
        EXPECT_FALSE(has(first, (*made)["id"].get<NodeId>()));
        ran = true;
    });
    ImGui::EndFrame();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.engine.active_tab()->id, first);
}

// A secondary window's frame draws, reads and edits its own document with the main window's tab
// current; the current tab moves only when the window's command moves it (a switch or a new document
// of its own), and nothing puts it back: the main window keeps showing its own document.
TEST_F(WindowTabs, ASecondaryFrameDrawsAndActsOnItsOwnTabWithTheMainOneCurrent) {
    started();
    const std::uint64_t w1 = open_index(1);
    find_secondary_window(ui, w1)->tabs.push_back(third);
    engine_show_tab(ui.engine, 0);
    ASSERT_TRUE(ui.engine.execute(second, "page.setBackground", Json{{"color", "#FF0000"}}));
    ASSERT_TRUE(ui.engine.execute(first, "page.setBackground", Json{{"color", "#0000FF"}}));
    const NodeId shown = make_in(second, "Shown");
    auto current = [&] { return ui.engine.active_tab() ? ui.engine.active_tab()->id : 0; };
    std::uint64_t made_tab = 0;
    ui_frame_begin(ctx, static_cast<std::uint32_t>(w1), time, false);
    ImGui::NewFrame();
    shell_window_frame(ui, ctx, w1, [&](WindowFrame wf) {
        EXPECT_EQ(current(), first);
        ASSERT_TRUE(wf.tab());
        EXPECT_EQ(wf.tab()->id, second);
        // The whole layout draws the window's document: its layer list holds the window's selection.
        apply_language_theme(wf, ctx);
        show_main_layout(wf, ctx);
        EXPECT_EQ(current(), first);
        EXPECT_EQ(wf.win.layers->selected, (std::unordered_set<NodeId>{shown}));
        // Readers of the window's document: the colour popup opens on its page's colour.
        const std::optional<Paint> opening = ui_color_opening_paint(wf, color_target::PageBackground{});
        ASSERT_TRUE(opening);
        EXPECT_EQ(ui_color_of_paint(*opening, {}), (Color{1, 0, 0, 1}));
        // A command edits the window's document.
        const auto made = shell_run_command(wf, "node.create", Json{{"type", "frame"}, {"name", "Here"}});
        ASSERT_TRUE(made);
        EXPECT_TRUE(has(second, (*made)["id"].get<NodeId>()));
        EXPECT_EQ(current(), first);
        // A switch to another of its documents and a new document stay with the window.
        ASSERT_TRUE(shell_run_command(wf, "doc.switch", Json{{"index", *index(third)}}));
        EXPECT_EQ(wf.tab()->id, third);
        EXPECT_EQ(current(), third);
        EXPECT_EQ(window_tab(ui, 0)->id, first);
        ASSERT_TRUE(shell_run_command(wf, "file.new", Json::object()));
        made_tab = ui.engine.tabs().back().id;
        EXPECT_EQ(wf.tab()->id, made_tab);
        EXPECT_EQ(window_of_tab(ui, made_tab), w1);
        EXPECT_EQ(current(), made_tab);
    });
    ImGui::Render();
    EXPECT_EQ(current(), made_tab);
    EXPECT_EQ(find_secondary_window(ui, w1)->remembered_tab, made_tab);
    EXPECT_EQ(window_tab(ui, 0)->id, first);
}

// A switch from a secondary window to another window's document: that window shows it and comes to
// the front, and the switch made it the engine's current tab.
TEST_F(WindowTabs, ASwitchToAnotherWindowsDocumentGoesToThatWindow) {
    started();
    const std::uint64_t w1 = open_index(1);
    const std::uint64_t w2 = open_index(*index(third));
    engine_show_tab(ui.engine, 0);
    const std::uint64_t menu = ui.engine.tabs()[0].id;
    auto current = [&] { return ui.engine.active_tab() ? ui.engine.active_tab()->id : 0; };
    struct Case {
        const char* what;
        std::uint64_t to;
        std::uint64_t focused;
    };
    for (const Case& c : {Case{"window 2's document", third, w2}, Case{"the main window's", menu, 0}}) {
        ImGui::NewFrame();
        shell_window_frame(ui, ctx, w1, [&](WindowFrame wf) {
            ASSERT_TRUE(shell_run_command(wf, "doc.switch", Json{{"index", *index(c.to)}})) << c.what;
            EXPECT_EQ(wf.tab()->id, second) << c.what;
            EXPECT_EQ(current(), c.to) << c.what;
        });
        ImGui::EndFrame();
        EXPECT_EQ(ui.focused_window, c.focused) << c.what;
        EXPECT_EQ(platform->focused.back(), c.focused) << c.what;
        EXPECT_EQ(window_tab(ui, w2)->id, third) << c.what;
        EXPECT_EQ(window_tab(ui, w1)->id, second) << c.what;
        EXPECT_EQ(window_tab(ui, 0)->id, menu) << c.what;
        EXPECT_EQ(current(), c.to) << c.what;
    }
}

// A Delete pressed in the second window's canvas deletes the selection of the second window's
// document, though it arrived while the main window's frame was drawn first.
TEST_F(WindowTabs, AKeyInTheSecondWindowActsOnItsDocumentWhileTheFirstDraws) {
    started();
    const std::uint64_t w1 = open_index(1);
    engine_show_tab(ui.engine, 0);
    const NodeId kept = make_in(first, "Kept");
    const NodeId gone = make_in(second, "Gone");
    ASSERT_EQ(ui.engine.tab_by_id(first)->selection, std::vector<NodeId>{kept});
    ASSERT_EQ(ui.engine.tab_by_id(second)->selection, std::vector<NodeId>{gone});
    draw(w1);
    draw(0);
    ui_push_event(ctx, static_cast<std::uint32_t>(w1), zelto::test::key("Delete"));
    draw(0);
    EXPECT_TRUE(has(second, gone));  // the main window's frame leaves the second window's key alone
    draw(w1);
    EXPECT_FALSE(has(second, gone));
    EXPECT_TRUE(has(first, kept));
    EXPECT_EQ(ui.engine.active_tab()->id, first);
    // The main window's own Delete stays with its own document.
    ui_push_event(ctx, 0, zelto::test::key("Delete"));
    draw(0);
    EXPECT_FALSE(has(first, kept));
}

// A drag with the rectangle tool in the second window's canvas draws in the second window's
// document, the first window's document staying the engine's current one and as it was.
TEST_F(WindowTabs, ADragInTheSecondWindowsCanvasDrawsInItsDocument) {
    started();
    const std::uint64_t w1 = open_index(1);
    engine_show_tab(ui.engine, 0);
    const auto layers = [&](std::uint64_t tab) {
        const DocTab* t = ui.engine.tab_by_id(tab);
        return doc_node(*t->document, t->page)->children.size();
    };
    const std::size_t first_before = layers(first), second_before = layers(second);
    draw(w1);
    const UiRect r = find_secondary_window(ui, w1)->ui->canvas.canvas_rect;
    ASSERT_TRUE(std::isfinite(r.x0) && r.width() > 100 && r.height() > 100);
    tool_select(ui.engine, ui.engine.active_tab(), tool_kind::Rectangle);
    const UiVec2 from{r.x0 + r.width() / 3, r.y0 + r.height() / 3}, to{from.x + 60, from.y + 40};
    // The events as the window's host hands them on: to the window's queue and to the toolkit.
    for (const UiEvent& ev : {zelto::test::moved(from), zelto::test::button(UiButton::primary, true, from),
                              zelto::test::moved(to), zelto::test::button(UiButton::primary, false, to)}) {
        ui_push_event(ctx, static_cast<std::uint32_t>(w1), ev);
        ImGui::GetIO().MousePos = ImVec2(ev.pos.x, ev.pos.y);
        if (ev.kind == UiEventKind::pointer_button) ImGui::GetIO().MouseDown[0] = ev.pressed;
        draw(w1);
    }
    EXPECT_EQ(layers(second), second_before + 1);
    EXPECT_EQ(layers(first), first_before);
    EXPECT_EQ(ui.engine.active_tab()->id, first);
}

}  // namespace
}  // namespace zelto::shell
