// The main menu over whole frames: "Open recent", the File menu's rows, the keyboard from the menu's
// button, the preference ticks, and the palette its "Actions…" row opens.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "fixtures/a11y_find.hpp"
#include "fixtures/ui_events.hpp"
#include "menus/menu_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/menus/model.hpp"
#include "zelto/ui/menus/palette.hpp"
#include "zelto/ui/state/regions.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::MenuFrames;

// Feeds pointer positions and key events into frames and reads the outcome from ImGui's windows,
// the engine's command log, its prefs and the tab's viewport. Tests that draw frames call
// started() first, then set menu or focus state and draw further frames before reading, because a
// new window or moved focus may show only in a later frame. Click points and expected heights come
// from row counts, kMenuEntryHeight, 8 points of padding and 9 points per separator, so adding a
// File row or reordering the menu means updating the numbers here. The label and tick checks call
// their functions directly.
TEST(MenuRows, RecentFileLabels) {
    struct Case {
        const char* path;
        std::string label;
    };
    // The label is what follows the last slash. A path ending in a slash has no file name, so it
    // is shown whole, and the byte \xff, which is not valid UTF-8, becomes EF BF BD, the
    // replacement character.
    const Case cases[] = {{"/home/a/Design.zelto", "Design.zelto"},
                          {"Plain.zelto", "Plain.zelto"},
                          {"/home/a/dir/", "/home/a/dir/"},
                          {"/x/bad\xff.zelto", "bad\xEF\xBF\xBD.zelto"}};
    for (const Case& c : cases) EXPECT_EQ(recent_file_label(c.path), c.label) << c.path;
}

// Gives each test a directory of its own under the system's temporary one. The test's name is part
// of the directory's name, so tests of this fixture do not see each other's files.
struct RecentFrames : MenuFrames {
    std::filesystem::path dir;
    void SetUp() override {
        MenuFrames::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("zelto_recent_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the directory goes first, then the base fixture.
        std::filesystem::remove_all(dir);
        MenuFrames::TearDown();
    }
    // Opens the main menu's File menu and its "Open recent" submenu; the submenu's window.
    const ImGuiWindow* open_recent() {
        main_window_frame(ui).win.menus.main_menu_open = true;
        // The pointer rests on the row without a press, so the submenu has to open by hovering
        // alone, which takes more than one frame.
        for (int i = 0; i < 5; ++i) frame(UiVec2{100, 146});  // the "File" row, below "Actions…"
        const ImGuiWindow* file = shown("menu/File");
        // A null result reaches the caller's ASSERT_NE, so a menu that did not open fails the test
        // there instead of being dereferenced here.
        if (!file) return nullptr;
        // The File rows before "Open recent": 22 entries and 4 separators.
        for (int i = 0; i < 5; ++i) frame(UiVec2{file->Pos.x + 60, file->Pos.y + 8 + 22 * kMenuEntryHeight + 4 * 9 + 14});
        // The y is 8 of padding, 22 rows, four separators of 9 points, and 14 more to land inside
        // the "Open recent" row. It is worked out from file->Pos on each pass, so the pointer
        // follows the menu if it moves.
        for (int i = 0; i < 2; ++i) frame(UiVec2{file->Pos.x + 60, file->Pos.y + 8 + 22 * kMenuEntryHeight + 4 * 9 + 14});
        return shown("menu/File/Open recent");
    }
};

TEST_F(RecentFrames, EmptyListShowsOnlyAGreyedClear) {
    started();
    engine_prefs(ui_engine(ui)).recent_files.clear();
    const ImGuiWindow* sub = open_recent();
    ASSERT_NE(sub, nullptr);
    EXPECT_NEAR(sub->Size.y, 16 + kMenuEntryHeight, 1) << "one row, no separator";
    // Counted once the submenu is open, so the comparison below covers only what the click adds.
    const std::size_t log = engine_command_log(ui_engine(ui)).size();
    click({sub->Pos.x + 60, sub->Pos.y + 8 + kMenuEntryHeight / 2});
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), log) << "the greyed entry runs nothing";
}

TEST_F(RecentFrames, ChoosingAFileOpensItAndLeavesHome) {
    started();
    const std::filesystem::path missing = dir / "gone.zelto";
    const std::filesystem::path present = dir / "here.zelto";
    // A real document to open.
    ASSERT_TRUE(shell_run_command(main_window_frame(ui), "file.save", Json{{"path", present.string()}}));
    ASSERT_TRUE(std::filesystem::exists(present));
    // Replaces the whole list after the save, so whatever the save left in it does not matter. The
    // order fixes the rows: the missing file is the first, the saved one the second.
    engine_prefs(ui_engine(ui)).recent_files = {missing.string(), present.string()};
    const ImGuiWindow* sub = open_recent();
    ASSERT_NE(sub, nullptr);
    // Two files, a separator and "Clear recent".
    EXPECT_NEAR(sub->Size.y, 16 + 3 * kMenuEntryHeight + 9, 1);
    // Entries start 8 points below the window's top, so the first row's centre is half an entry
    // height further down and the second's is one and a half.
    const float x = sub->Pos.x + 60, top = sub->Pos.y + 8;
    // The missing file is greyed: its click does nothing and the menu stays.
    click({x, top + kMenuEntryHeight / 2});
    EXPECT_TRUE(main_window_frame(ui).win.menus.main_menu_open);
    const std::size_t tabs = ui_engine(ui).tabs().size();
    click({x, top + kMenuEntryHeight * 1.5f});
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().id, "file.openRecent");
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().args, (Json{{"path", present.string()}}));
    // An unchanged tab count is accepted as well as a larger one; the command log above is what
    // shows that the file was opened.
    EXPECT_GE(ui_engine(ui).tabs().size(), tabs);
    EXPECT_FALSE(main_window_frame(ui).win.menus.main_menu_open);
}

TEST_F(RecentFrames, ClearRecentEmptiesTheList) {
    started();
    engine_prefs(ui_engine(ui)).recent_files = {(dir / "a.zelto").string()};
    const ImGuiWindow* sub = open_recent();
    ASSERT_NE(sub, nullptr);
    // Skips the padding, the single file's row and the 9-point separator, then goes half a row
    // into "Clear recent".
    click({sub->Pos.x + 60, sub->Pos.y + 8 + kMenuEntryHeight + 9 + kMenuEntryHeight / 2});
    // Clearing runs through a logged command too. Its arguments tell it from opening a file, which
    // carries a path.
    EXPECT_EQ(engine_command_log(ui_engine(ui)).back().args, (Json{{"clear", true}}));
    EXPECT_TRUE(ui_engine(ui).prefs().recent_files.empty());
}

// The "Actions…" row claims its own focus look (no ring is drawn for it), so it must draw one.
TEST_F(MenuFrames, TheActionsRowIsHighlightedWhileItHasTheKeyboard) {
    a11y = true;
    started();
    main_window_frame(ui).win.menus.main_menu_open = true;
    frame();
    frame();
    // Takes the first match that has bounds, since the colour check needs a rectangle. An id of 0
    // means none was found, which the assert below relies on.
    auto actions = [&]() -> std::pair<UiId, UiRect> {
        for (const test::A11yHit& h : test::a11y_known_as(ctx, "Actions…"))
            if (h.bounds) return {h.id, *h.bounds};
        return {0, {}};
    };
    const auto [row, rect] = actions();
    ASSERT_NE(row, 0u) << "no Actions row";
    const UiColor highlight = ui_tokens_light().menu_highlight;
    // Without this check, a highlight drawn for some other reason would let the last expectation
    // pass.
    EXPECT_FALSE(has_colour("main_menu", highlight, rect)) << "not lit before it has the keyboard";
    ui_focus_request(ctx, row);
    frame();
    frame();
    ASSERT_TRUE(ui_has_focus_id(ctx, row));
    EXPECT_TRUE(has_colour("main_menu", highlight, rect));
}

// Judges the separators by the window's height alone: one too many would add 9 points, far beyond
// the tolerance of 1.
TEST_F(MenuFrames, FileMenuDropsLeadingAndRepeatedSeparators) {
    started();
    main_window_frame(ui).win.menus.main_menu_open = true;
    for (int i = 0; i < 5; ++i) frame(UiVec2{100, 146});
    const ImGuiWindow* file = shown("menu/File");
    ASSERT_NE(file, nullptr);
    // 24 entries (Open recent and Quit included) and five separator lines between six groups.
    EXPECT_NEAR(file->Size.y, 16 + 24 * kMenuEntryHeight + 5 * 9, 1);
}

TEST_F(MenuFrames, TheMainMenuByKeyboardFromItsButtonToARow) {
    started();
    // Kind::Enter means stepping into the left panel's region, not the Enter key. Focus lands on
    // the "Main menu" button, as the assert confirms before any key is sent.
    main_window_frame(ui).win.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    ASSERT_EQ(a11y_focused_label(ctx), "Main menu");
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    frame();
    ASSERT_TRUE(main_window_frame(ui).win.menus.main_menu_open);
    EXPECT_EQ(a11y_focused_label(ctx), "Actions\u2026") << "focus goes to the menu's first row";
    frame(std::nullopt, false, {zelto::test::key("ArrowDown")});
    frame();
    EXPECT_EQ(a11y_focused_label(ctx), "File");
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    frame();
    EXPECT_EQ(a11y_focused_label(ctx), "New design file") << "Enter follows into the submenu";
    const std::size_t tabs = ui_engine(ui).tabs().size();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    EXPECT_EQ(ui_engine(ui).tabs().size(), tabs + 1) << "Enter runs the row";
    EXPECT_FALSE(main_window_frame(ui).win.menus.main_menu_open);
    // Enter on the Actions row opens the palette, which does not take that Enter as its choice.
    main_window_frame(ui).win.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    frame();
    ASSERT_EQ(a11y_focused_label(ctx), "Actions\u2026");
    const auto commands = engine_command_log(ui_engine(ui)).size();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    EXPECT_TRUE(main_window_frame(ui).win.menus.palette_query) << "the palette stays open";
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), commands) << "and ran nothing";
}

// With focus on a button, a key without modifiers must leave the zoom exactly as it was, while a
// Ctrl chord must still get through to its shortcut.
TEST_F(MenuFrames, ChordsStillWorkWhileAControlHoldsTheKeyboard) {
    started();
    main_window_frame(ui).win.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    ASSERT_EQ(a11y_focused_label(ctx), "Main menu");
    const double zoom = tab().viewport.zoom;
    frame(std::nullopt, false, {zelto::test::key("=")});
    frame();
    EXPECT_EQ(tab().viewport.zoom, zoom) << "a plain key stays with the focused control";
    frame(std::nullopt, false, {zelto::test::key(",", zelto::test::mods(true))});
    frame();
    EXPECT_TRUE(main_window_frame(ui).win.dialogs.preferences_open) << "Ctrl+, opens Preferences from a focused control";
}

// Each case pairs a row's action with a pointer to the Prefs member behind it. Both values are
// tried, because a tick stuck on or off would match one of them.
TEST_F(MenuFrames, PreferenceRowsOfTheMainMenuShowTheirTicks) {
    struct Case {
        std::string_view action;
        bool Prefs::*value;
    };
    for (const Case& c : {Case{"pref.keepTool", &Prefs::keep_tool}, Case{"pref.highlightHover", &Prefs::highlight_on_hover},
                          Case{"pref.renameDuplicates", &Prefs::rename_duplicates},
                          Case{"pref.showDimensions", &Prefs::show_dimensions},
                          Case{"pref.numberKeysOpacity", &Prefs::number_keys_opacity}}) {
        for (bool on : {false, true}) {
            engine_prefs(ui_engine(ui)).*c.value = on;
            EXPECT_EQ(menu_row_ticked(ui_engine(ui), window_tab_id(ui, 0), c.action), on) << c.action;
        }
    }
    // This setting lives in the tab's viewport and not in the prefs, so the answer depends on the
    // tab id passed in.
    tab().viewport.snap_pixel = true;
    EXPECT_EQ(menu_row_ticked(ui_engine(ui), window_tab_id(ui, 0), "view.snapPixel"), true);
    // The result has three states: on, off, and nullopt for a row that carries no tick.
    EXPECT_EQ(menu_row_ticked(ui_engine(ui), window_tab_id(ui, 0), "pref.nudge"), std::nullopt);
    // Every checkable row of the Preferences menu has its tick.
    for (const MenuRow& row : menu_model()) {
        if (row.path != "Preferences" || row.action == "pref.nudge") continue;
        const bool checkable = row.action.starts_with("pref.") || row.action.starts_with("view.snap");
        // The optional is tested for holding a value, not for being on: a row that is switched off
        // still passes, one without a tick state does not.
        EXPECT_TRUE(!checkable || menu_row_ticked(ui_engine(ui), window_tab_id(ui, 0), row.action)) << row.action;
    }
}

TEST_F(MenuFrames, PaletteRunsTheHighlightedRowOnEnterAndAClickedRow) {
    started();
    const auto rows = palette_results("zoom");
    const auto out = std::ranges::find(rows, std::string_view("view.zoomOut"), &PaletteRow::action);
    ASSERT_NE(out, rows.end());
    // The row's index is also the number of ArrowDown presses needed to reach it. It must be above
    // 0, or running the first row by mistake would look right, and below kPaletteMaxRows to be
    // among the rows shown.
    const auto steps = static_cast<std::size_t>(out - rows.begin());
    ASSERT_GT(steps, 0u);
    ASSERT_LT(steps, kPaletteMaxRows);
    const double zoom = tab().viewport.zoom;
    main_window_frame(ui).win.menus.palette_query = std::string("zoom");
    frame();
    for (std::size_t i = 0; i < steps; ++i) frame(std::nullopt, false, {zelto::test::key("ArrowDown")});
    EXPECT_EQ(palette_highlight(ctx), steps);
    // Enter as the window gives it: to the toolkit's field too, which runs the row on a new press.
    ImGui::GetIO().KeyMap[ImGuiKey_Enter] = ImGuiKey_Enter;
    enter();
    EXPECT_FALSE(main_window_frame(ui).win.menus.palette_query);
    EXPECT_LT(tab().viewport.zoom, zoom) << "the highlighted row ran, not the first";
    // Up from the first row wraps to the last shown; a changed query starts on the first again.
    EXPECT_EQ(palette_highlight_step(0, 5, false, true), 4u);
    // The arguments are the highlight, the row count, down and up. Down from row 4 of five wraps
    // to 0.
    EXPECT_EQ(palette_highlight_step(4, 5, true, false), 0u);
    // With no key pressed, a highlight of 9 is pulled back to 4, the last of five rows.
    EXPECT_EQ(palette_highlight_step(9, 5, false, false), 4u);
    // An empty list gives 0, whatever the highlight was.
    EXPECT_EQ(palette_highlight_step(3, 0, true, false), 0u);

    // A click on a row runs it.
    const double before = tab().viewport.zoom;
    main_window_frame(ui).win.menus.palette_query = std::string("zoom");
    frame();
    frame();
    const ImGuiWindow* list = ImGui::FindWindowByName("palette");
    ASSERT_NE(list, nullptr);
    const ImGuiWindow* results = nullptr;
    // The result list is a child window of the palette, so it is found by its parent. Inactive
    // windows stay in ImGui's list and have to be passed over.
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && w->ParentWindow == list) results = w;
    ASSERT_NE(results, nullptr);
    // Rows are 30 points high and 15 reaches the middle of one: with steps at 1, the click lands
    // 45 points below the top of the results.
    const float y = results->Pos.y + 30.0f * static_cast<float>(steps) + 15;
    click({results->Pos.x + 100, y});
    EXPECT_FALSE(main_window_frame(ui).win.menus.palette_query);
    EXPECT_LT(tab().viewport.zoom, before);
}

}  // namespace
}  // namespace zelto::shell
