// Documents opened in windows of their own: what refuses, moving a document on from window to window,
// which document a window shows and follows, the window effects, and the list of windows and titles.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "windows/three_documents.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::shell {
namespace {

using test::Windows;

// A window cascaded from one as large as the screen is cut to the screen's usable area, never under the
// least size, and moved back onto it; one that fits stays as asked.
TEST(WindowPlaceInArea, CutToTheScreenAndMovedBackOntoIt) {
    struct Case {
        const char* what;
        WindowPlace wanted;
        UiRect area;
        WindowPlace want;
    };
    const UiRect screen{0, 30, 1600, 1000};  // a panel along the top
    const UiVec2 frame{0, 28};               // a title bar
    const Case cases[] = {
        {"fits", {{100, 100}, {1280, 800}}, screen, {{100, 100}, {1280, 800}}},
        {"cascaded from a screen-sized one", {{32, 62}, {1600, 942}}, screen, {{32, 62}, {1568, 910}}},
        {"too far right and down for the least size", {{1200, 800}, {1280, 800}}, screen, {{800, 472}, {800, 500}}},
        {"above and left of the area", {{-50, 0}, {400, 300}}, screen, {{0, 30}, {400, 300}}},
        {"an area smaller than the least size keeps the corner in", {{0, 30}, {900, 600}}, {0, 30, 700, 400}, {{0, 30}, {800, 500}}},
    };
    for (const Case& c : cases) {
        const WindowPlace got = window_place_in_area(c.wanted, frame, c.area, UiVec2{800, 500});
        EXPECT_EQ(got.position.x, c.want.position.x) << c.what;
        EXPECT_EQ(got.position.y, c.want.position.y) << c.what;
        EXPECT_EQ(got.inner_size.x, c.want.inner_size.x) << c.what;
        EXPECT_EQ(got.inner_size.y, c.want.inner_size.y) << c.what;
    }
}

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
    };
    for (const Case& c : cases) {
        SetUp();
        ui.windows_platform = c.platform ? platform : nullptr;
        platform->single = c.single;
        platform->reader = c.reader;
        auto r = shell_open_in_window(main_window_frame(ui), ctx, c.source);
        EXPECT_EQ(message_of(r), c.message) << c.what;
        EXPECT_EQ(ui.engine.tabs().size(), c.tabs_after) << c.what;
        EXPECT_TRUE(ui.secondary_windows.empty()) << c.what;
        EXPECT_EQ(ui.window_counter, 0u) << c.what;
    }
}

TEST_F(Windows, MovingADocumentIntoANewWindowAndOnIntoAnother) {
    platform->outer = {{0, UiRect{100, 50, 1540, 950}}};
    platform->inner = {{0, UiRect{100, 80, 1540, 950}}};
    ui.main_window.panels.panel_widths = {300, 320};
    ui.main_window.layers->tab = LeftTab::Assets;
    ui.main_window.panels.right_tab = RightTab::Prototype;
    ui.main_window.resize_edges = true;
    ui.main_window.layers->collapsed = true;  // not copied
    const std::uint64_t w1 = open_index(1);
    EXPECT_EQ(w1, 1u);
    ASSERT_EQ(ui.secondary_windows.size(), 1u);
    const SecondaryWindow& s = ui.secondary_windows[0];
    EXPECT_EQ(s.tabs, (std::vector<std::uint64_t>{second}));
    EXPECT_EQ(s.remembered_tab, second);
    EXPECT_EQ(s.ui->panels.panel_widths, (std::array<float, 2>{300, 320}));
    EXPECT_EQ(s.ui->layers->tab, LeftTab::Assets);
    EXPECT_EQ(s.ui->panels.right_tab, RightTab::Prototype);
    EXPECT_TRUE(s.ui->resize_edges);
    EXPECT_FALSE(s.ui->layers->collapsed);
    EXPECT_EQ(s.inner_size, (UiVec2{1440, 870}));
    EXPECT_EQ(s.outer_position, (UiVec2{132, 82}));
    EXPECT_EQ(ui.focused_window, 1u);
    EXPECT_EQ(platform->repaints.back(), 0u);
    EXPECT_EQ(window_of_tab(ui, second), 1u);
    EXPECT_EQ(window_of_tab(ui, first), 0u);
    // From window 1, the same document moves on into window 2; window 1 lists nothing any more.
    platform->outer[1] = UiRect{132, 82, 1000, 700};
    platform->inner.erase(0);
    const std::uint64_t w2 = open_index(*index(second), std::nullopt, 1);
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
    const auto made = shell_open_in_window(main_window_frame(ui), ctx, OpenNew{});
    ASSERT_TRUE(std::holds_alternative<std::uint64_t>(made));
    EXPECT_EQ(ui.engine.tabs().size(), 4u);
    EXPECT_EQ(window_of_tab(ui, ui.engine.tabs().back().id), std::get<std::uint64_t>(made));
    // A file that can't be opened: the command's own error.
    ui.main_window.home_view.home = true;
    std::optional<WindowOpening> missing;
    shell_open_file_in_window(main_window_frame(ui), "/nonexistent/zelto-window-test.zelto",
                              [&](UiState&, const WindowOpening& r) { missing = r; });
    ASSERT_TRUE(missing && std::holds_alternative<std::string>(*missing));
    EXPECT_FALSE(message_of(*missing).empty());
    EXPECT_EQ(ui.last_error, message_of(*missing));
    EXPECT_FALSE(ui.main_window.home_view.home);
    EXPECT_EQ(ui.secondary_windows.size(), 1u);
    // A path that is not UTF-8 is refused as it stands, never read as another file.
    const int reads = host->reads;
    std::optional<WindowOpening> refused;
    shell_open_file_in_window(main_window_frame(ui), std::string("/tmp/caf\xe9.zelto"), [&](UiState&, const WindowOpening& r) { refused = r; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(message_of(*refused), "path is not valid UTF-8");
    EXPECT_EQ(host->reads, reads);
    EXPECT_EQ(ui.engine.tabs().size(), 4u);
}

TEST_F(Windows, AFileOpenedInAWindowOfItsOwnIsReadBesideTheLoopAndGetsItsWindowOnALaterFrame) {
    const zelto::test::TempDir dir;
    const std::string file = (dir.path / "late.svg").string();
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
    host->read_later = true;
    std::optional<WindowOpening> opened;
    shell_open_file_in_window(main_window_frame(ui), file, [&](UiState&, const WindowOpening& r) { opened = r; });
    // Read but not yet handed over: no tab, no window, no answer.
    EXPECT_EQ(host->reads, 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(ui.engine.tabs().size(), 3u);
    EXPECT_TRUE(ui.secondary_windows.empty());
    host->read_ready = true;
    shell_take_file_reads(main_window_frame(ui));
    ASSERT_TRUE(opened && std::holds_alternative<std::uint64_t>(*opened)) << message_of(*opened);
    ASSERT_EQ(ui.engine.tabs().size(), 4u);
    EXPECT_EQ(ui.engine.tabs().back().document->name, "late");
    EXPECT_EQ(window_of_tab(ui, ui.engine.tabs().back().id), std::get<std::uint64_t>(*opened));
}

TEST_F(Windows, FollowingTheActiveDocumentIntoItsWindow) {
    open_index(1);
    // The main window made window 1's document active: window 1 comes to the front.
    engine_show_tab(ui.engine, *index(second));
    shell_follow_active_tab(ui, 0, 3);
    EXPECT_EQ(ui.focused_window, 1u);
    EXPECT_EQ(platform->focused.back(), 1u);
    // Drawn in window 1, the main window's document became active: the main window takes over.
    engine_show_tab(ui.engine, *index(third));
    shell_follow_active_tab(ui, 1, 3);
    EXPECT_EQ(ui.focused_window, 0u);
    EXPECT_EQ(ui.main_window_tab, third);
    // A document was closed in this frame: the focus stays.
    ui.focused_window = 1;
    platform->focused.clear();
    (void)engine_take_tab(ui.engine, ui.engine.tabs().size() - 1);
    engine_show_tab(ui.engine, 0);
    shell_follow_active_tab(ui, 1, 3);
    EXPECT_EQ(ui.focused_window, 1u);
    EXPECT_TRUE(platform->focused.empty());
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
        shell_apply_effects(main_window_frame(ui));
        shell_window_effects(main_window_frame(ui), ctx);
        EXPECT_EQ(ui.status ? std::optional<std::string>(ui.status->text) : std::nullopt, c.status)
            << c.what;
        EXPECT_EQ(ui.focused_window, c.focused) << c.what;
    }
    EXPECT_EQ(std::get<Json>(shell_focus_window(ui, 1)), (Json{{"focused", 1}}));
    // Fullscreen: without "on" it toggles, with "on" it sets.
    for (const auto& [args, want] : {std::pair{Json::object(), true}, std::pair{Json::object(), false},
                                     std::pair{Json{{"on", false}}, false}, std::pair{Json{{"on", true}}, true}}) {
        ui.deferred_effects.push_back(UiEffect{"window.fullscreen", args});
        shell_window_effects(main_window_frame(ui), ctx);
        EXPECT_EQ(platform->fullscreen(0), want) << args.dump();
    }
    // window.new with both an index and a path moves the open document and ignores the path.
    ui.deferred_effects.push_back(UiEffect{"window.new", Json{{"index", 0}, {"path", "/nonexistent/x.zelto"}}});
    shell_window_effects(main_window_frame(ui), ctx);
    EXPECT_EQ(ui.engine.tabs().size(), 3u);
    EXPECT_EQ(window_of_tab(ui, first), 2u);
    // A refused one leaves its message as the status.
    ui.deferred_effects.push_back(UiEffect{"window.new", Json{{"index", 9}}});
    shell_window_effects(main_window_frame(ui), ctx);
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

// The live dialogs' and the chat box's commands from a second window run on the document that window
// shows, not on the main window's (which is the engine's current one here).
TEST_F(Windows, ALiveCommandFromASecondWindowRunsOnItsDocument) {
    open_index(1);
    engine_show_tab(ui.engine, *index(first));
    const std::size_t second_pages = ui.engine.tab_by_id(second)->document->pages.size();
    const std::size_t first_pages = ui.engine.tab_by_id(first)->document->pages.size();
    const CmdResult added = live_execute(ui, 1, "page.add", Json{{"name", "From window 1"}});
    ASSERT_TRUE(added) << cmd_error_fmt(added.error());
    EXPECT_EQ(ui.engine.tab_by_id(second)->document->pages.size(), second_pages + 1);
    EXPECT_EQ(ui.engine.tab_by_id(first)->document->pages.size(), first_pages);
}

// The snapshot's dev-mode focus is the main window's document's, as the rest of the snapshot, also while
// the engine's current tab is a second window's.
TEST_F(Windows, TheSnapshotsDevFocusIsTheMainWindowsDocuments) {
    NodeId focused = 0;
    {
        DocTab& menu = *ui.engine.tab_by_id(first);
        auto frame = doc_create_node(doc_mut(menu), menu.page, FrameKind{}, "Focused", 0, 0, 100, 100);
        ASSERT_TRUE(frame);
        focused = *frame;
        menu.focused_frame = focused;
    }
    open_index(1);
    engine_show_tab(ui.engine, *index(second));
    EXPECT_EQ(ui_state_snapshot(ui, 0)["devFocus"], Json(focused));
}

// A second window's snapshot reads that window's block and document; a window not open reads as the main one.
TEST_F(Windows, TheSnapshotOfASecondWindowIsOfItsOwnBlockAndDocument) {
    NodeId focused = 0;
    {
        DocTab& doc = *ui.engine.tab_by_id(second);
        auto frame = doc_create_node(doc_mut(doc), doc.page, FrameKind{}, "Second's", 0, 0, 100, 100);
        ASSERT_TRUE(frame);
        focused = *frame;
        doc.focused_frame = focused;
    }
    const std::uint64_t w = open_index(1);
    ui.secondary_windows[0].ui->panels.right_tab = RightTab::Inspect;
    ui.secondary_windows[0].ui->panels.panel_widths = {310, 320};
    // Its share popup lists links the main window's does not.
    ui.secondary_windows[0].ui->live.share_links.rows = std::vector<ShareLinkRow>{{"l1", true, "Review", std::nullopt}};
    ui.main_window.panels.right_tab = RightTab::Design;
    const Json own = ui_state_snapshot(ui, w);
    ASSERT_TRUE(own["live"]["shareLinks"].is_array()) << "the live part read the main window's share popup";
    EXPECT_EQ(own["live"]["shareLinks"][0]["label"], "Review");
    EXPECT_EQ(own["window"], w);
    EXPECT_EQ(own["rightTab"], "Inspect");
    EXPECT_EQ(own["panels"]["left"], 310);
    EXPECT_EQ(own["devFocus"], Json(focused));
    const Json main = ui_state_snapshot(ui, 0);
    EXPECT_EQ(main["window"], 0);
    EXPECT_EQ(main["rightTab"], "Design");
    EXPECT_EQ(main["devFocus"], nullptr);
    EXPECT_EQ(main["live"]["shareLinks"], nullptr);
    EXPECT_EQ(ui_state_snapshot(ui, 99), main);
}

}  // namespace
}  // namespace zelto::shell
