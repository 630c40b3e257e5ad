// The floating menus over whole frames: "Select layer", the section entry, the remembered popup
// width and "Open recent".
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixtures/frame_fixture.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/menus/model.hpp"
#include "zelto/ui/menus/menus.hpp"
#include "zelto/ui/menus/popup_menus.hpp"
#include "zelto/ui/menus/palette.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto::shell {
namespace {

using test::FrameFixture;
using test::ShellFixture;

// The label is checked in two places that must agree: section_menu_entry on its own, and the row
// that context_menu_entries puts right after the lock row. One section still showing its contents
// is enough for "Hide", so {hidden, shown} gives "Hide section contents" and only an all-hidden
// selection gives "Show".
TEST_F(ShellFixture, SectionEntryFollowsLockUnlock) {
    const NodeId rect = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId shown = add(SectionKind{}, 100, 0, 50, 50);
    // The true marks this section's contents as hidden; it is what turns the label to "Show" in
    // the "all hidden" case.
    const NodeId hidden = add(SectionKind{true}, 200, 0, 50, 50);
    struct Case {
        const char* name;
        std::vector<NodeId> ids;
        std::optional<std::string_view> label;
    };
    const Case cases[] = {
        {"no sections", {rect}, std::nullopt},
        {"one showing", {rect, shown}, "Hide section contents"},
        {"all hidden", {hidden}, "Show section contents"},
        {"mixed", {hidden, shown}, "Hide section contents"},
        {"gone layer", {NodeId{999999}}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = section_menu_entry(ui, c.ids);
        // The entry's label is wrapped in an optional so that "no entry" and "wrong label" both
        // fail in one comparison.
        EXPECT_EQ(entry ? std::optional(entry->first) : std::nullopt, c.label);
        const auto list = context_menu_entries(ui, c.ids);
        const auto lock = std::ranges::find_if(list, [](const auto& e) { return e.second == "object.toggleLock"; });
        // With nothing selected the menu has no lock row. The continue also keeps the checks below
        // from stepping past list.end().
        if (c.ids.empty()) {
            EXPECT_EQ(lock, list.end());
            continue;
        }
        ASSERT_NE(lock, list.end());
        // The section entry is one extra row on top of the 32 that any non-empty selection gets
        // here, even one holding only the id of a gone layer. Adding or removing a context menu
        // row means changing both numbers.
        EXPECT_EQ(list.size(), c.label ? 33u : 32u);
        if (c.label) {
            EXPECT_EQ(std::next(lock)->first, *c.label);
            EXPECT_EQ(std::next(lock)->second, "section.toggleContents");
        }
    }
    // No document: no section entry at all.
    ui.engine.active = ui.engine.tabs.size();
    // The active index now equals the number of tabs, one past the last, so it names no tab. The
    // same id gave a "Hide" entry above.
    EXPECT_FALSE(section_menu_entry(ui, {shown}));
}

// The context menu's labels live in tables, not in calls of the lookup: each must still be a key of the
// English table, or no language could translate it and every menu would stay English.
TEST_F(ShellFixture, ContextMenuLabelsAreKeysEveryFullLanguageTranslates) {
    const NodeId rect = add(RectangleKind{}, 0, 0, 10, 10);
    std::vector<std::string_view> labels = {"Remove guide", "Variables"};  // the guide's entry, the rail's tab
    // A selected layer and an empty selection give two different menus, so the labels of both are
    // gathered.
    for (const auto& ids : {std::vector<NodeId>{rect}, std::vector<NodeId>{}})
        for (const auto& [label, action] : context_menu_entries(ui, ids))
            if (label != "-") labels.push_back(label);
    const auto langs = ui_languages();
    for (std::string_view label : labels) {
        // Language 0 is the English table. A label missing there ends the test at once, since
        // looking for its translations would say nothing more.
        ASSERT_TRUE(ui_tr(0, label)) << "\"" << label << "\" is not an English key";
        // Starts at 1 because English was checked just above. A missing translation does not end
        // the loop, so one run names every language that lacks the label.
        for (std::uint8_t i = 1; i < langs.size(); ++i) {
            if (langs[i].fallback != 0) continue;  // a regional table takes the rest from its parent
            const auto own = langs[i].texts;
            // The binary search relies on each table being sorted by key. It returns the first key
            // not less than the label, which may be a different one, so the key is compared again
            // below.
            const auto at = std::ranges::lower_bound(own, label, {}, &TrEntry::key);
            EXPECT_TRUE(at != own.end() && at->key == label) << langs[i].code << ": \"" << label << "\" shows English";
        }
    }
}

TEST_F(ShellFixture, LayerNamesForTheSelectLayerList) {
    const NodeId named = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId unnamed = add(EllipseKind{}, 0, 0, 10, 10);
    // A layer made by add is named "Layer", as the first check shows, so the name has to be
    // cleared to reach the fallback to the kind's name, "ELLIPSE".
    doc_node_mut_opt(doc_mut(tab()), unnamed)->name.clear();
    const Document& d = *tab().document;
    EXPECT_EQ(canvas_menu_layer_name(d, named, 0), (LayerCandidate{named, 0, "Layer"}));
    EXPECT_EQ(canvas_menu_layer_name(d, unnamed, 3), (LayerCandidate{unnamed, 3, "ELLIPSE"}));
    // An id that is not in the document gives no candidate at all, not one with an empty name.
    EXPECT_FALSE(canvas_menu_layer_name(d, 424242, 0));
}

// Whole-frame tests that put the pointer over page positions and look at the windows drawn as a
// result.
struct MenuFrames : FrameFixture {
    // The screen point over a page point.
    UiVec2 screen(double x, double y) {
        const auto [sx, sy] = page_to_screen(ui, x, y);
        return {static_cast<float>(sx), static_cast<float>(sy)};
    }
    static const ImGuiWindow* shown(const char* name) {
        const ImGuiWindow* w = ImGui::FindWindowByName(name);
        // Dear ImGui keeps a window's record after it stops being drawn, so finding it by name is
        // not enough: Active tells whether the last frame submitted it. The pointer stays usable
        // over later frames for the same reason.
        return w && w->Active ? w : nullptr;
    }
};

TEST_F(MenuFrames, SelectLayerListsTheLayersUnderThePointer) {
    started();
    const NodeId frame_id = add(FrameKind{}, 0, 0, 200, 200);
    // Made a child of the frame, so it is expected at depth 1 while the frame itself is at depth
    // 0.
    const NodeId inner = add(RectangleKind{}, 10, 10, 50, 50, frame_id);
    frame();
    const UiVec2 at = screen(20, 20);
    auto hits = select_layer_candidates(ui, at);
    ASSERT_EQ(hits.size(), 2u);
    // Copied before the sort below, which loses the list's own order. The menu is later checked
    // against this first entry.
    const LayerCandidate first = hits[0];
    std::ranges::sort(hits, {}, &LayerCandidate::depth);
    EXPECT_EQ(hits[0], (LayerCandidate{frame_id, 0, "Layer"}));
    EXPECT_EQ(hits[1], (LayerCandidate{inner, 1, "Layer"}));
    // Outside the canvas, or over nothing: no list.
    EXPECT_TRUE(select_layer_candidates(ui, {10, 500}).empty());
    EXPECT_TRUE(select_layer_candidates(ui, screen(900, 900)).empty());
    // At most 40 of a pile.
    for (int i = 0; i < 45; ++i) add(RectangleKind{}, 100, 100, 50, 50);
    // The point (110, 110) lies in all 45 new rectangles and in the 200 by 200 frame but outside
    // the inner one, which ends at 60. That makes 46 layers, so the limit has to cut the list.
    EXPECT_EQ(select_layer_candidates(ui, screen(110, 110)).size(), kSelectLayerMax);

    // Through the menu: the submenu opens, ticks the selection, and a click selects that layer.
    tab().selection = {frame_id};
    // The menu is opened by setting its state, with no right click. Whether the submenu is open is
    // kept apart from it, in the UI context, and so needs its own call.
    ui.win().context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{frame_id}};
    frame(at);
    set_select_layer_open(ctx, true);
    frame(at);
    const ImGuiWindow* sub = shown("ctx_select_layer");
    ASSERT_NE(sub, nullptr);
    const ImGuiWindow* menu = shown("ctx_menu");
    ASSERT_NE(menu, nullptr);
    // The row ends 8 points inside the menu's right edge, so a gap of 4 puts the submenu 4 points
    // left of that edge, overlapping the menu a little.
    EXPECT_NEAR(sub->Pos.x, menu->Pos.x + menu->Size.x - 8 + 4, 1) << "4 points right of the row";
    // Aims at the middle of the first row: 8 points of padding, then half a row.
    click({sub->Pos.x + 60, sub->Pos.y + 8 + kMenuEntryHeight / 2});
    EXPECT_EQ(tab().selection, std::vector<NodeId>{first.id}) << "the first entry chosen";
    EXPECT_FALSE(ui.win().context_menu) << "choosing closes the menu";
    // Closing forgets the open submenu.
    ui.win().context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{inner}};
    frame(at);
    // Nothing opened the submenu for this second menu. If its open state had outlived the first
    // menu, it would show here.
    EXPECT_EQ(shown("ctx_select_layer"), nullptr);
}

// A popup's width is known only once its rows have been measured, so it starts at the minimum,
// asks for another frame and then takes the measured width. That width is kept under a key made
// from the popup's name and the language.
TEST_F(MenuFrames, PopupWidthGrowsToTheWidestRowAndIsRemembered) {
    started();
    const std::string long_name(90, 'W');
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 100);
    doc_node_mut_opt(doc_mut(tab()), r)->name = long_name;
    frame();
    const UiVec2 at = screen(50, 50);
    ui.win().context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{r}};
    set_select_layer_open(ctx, true);
    frame(at);
    const ImGuiWindow* sub = shown("ctx_select_layer");
    ASSERT_NE(sub, nullptr);
    // The 16 is 8 points of padding on each side of the body; the widths compared below add it
    // too.
    EXPECT_NEAR(sub->Size.x, kMenuMinWidth + 16, 1) << "240 in the first frame";
    EXPECT_TRUE(ui.repaint.now) << "a wider row asks for another frame";
    const float needed = canvas_menu_entry_width(long_name, {}, 0);
    // Guards the test itself: if the long name fitted the minimum width, the growth checked next
    // would prove nothing.
    ASSERT_GT(needed, kMenuMinWidth);
    frame(at);
    EXPECT_NEAR(shown("ctx_select_layer")->Size.x, needed + 16, 1);
    // The remembered value is the body's width alone, without the 16 points of padding.
    EXPECT_FLOAT_EQ(menu_body_width(ctx, "ctx_select_layer"), needed);
    // Closed and opened again with a short name: still as wide (it never shrinks).
    ui.win().context_menu.reset();
    // A frame without the menu, so that what follows is a real reopening and not the same popup
    // carried on.
    frame(at);
    doc_node_mut_opt(doc_mut(tab()), r)->name = "R";
    ui.win().context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{r}};
    set_select_layer_open(ctx, true);
    frame(at);
    // Checked after a single frame, where the first opening was still at the minimum width. The
    // remembered width therefore applies at once, with no jump.
    EXPECT_NEAR(shown("ctx_select_layer")->Size.x, needed + 16, 1);
    // Another language has a memory of its own.
    const std::uint8_t before = ui_current_language();
    ui_set_current_language(1);
    // Two popups in one language have separate keys as well, so a wide one does not widen the
    // others.
    EXPECT_NE(menu_width_key("ctx_select_layer"), menu_width_key("x"));
    const UiId other = menu_width_key("ctx_select_layer");
    // Put back before the last comparison, which needs both languages' keys for the same popup.
    // The setter takes no context, so a language left at 1 would outlast this test.
    ui_set_current_language(before);
    EXPECT_NE(other, menu_width_key("ctx_select_layer"));
}

// The label is the last part of the path. A path ending in a slash has no last part and is shown
// whole. A byte that is not valid UTF-8, here 0xFF, becomes the replacement character U+FFFD,
// whose three bytes are EF BF BD, so the text can still be drawn.
TEST(MenuRows, RecentFileLabels) {
    struct Case {
        const char* path;
        std::string label;
    };
    const Case cases[] = {{"/home/a/Design.zelto", "Design.zelto"},
                          {"Plain.zelto", "Plain.zelto"},
                          {"/home/a/dir/", "/home/a/dir/"},
                          {"/x/bad\xff.zelto", "bad\xEF\xBF\xBD.zelto"}};
    for (const Case& c : cases) EXPECT_EQ(recent_file_label(c.path), c.label) << c.path;
}

// Adds a folder of its own for each test, named after the running test so that two of them do not
// share files.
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
        // Deletes whatever the test saved, before the base fixture is taken down.
        std::filesystem::remove_all(dir);
        MenuFrames::TearDown();
    }
    // Opens the main menu's File menu and its "Open recent" submenu; the submenu's window.
    const ImGuiWindow* open_recent() {
        ui.win().main_menu_open = true;
        // The pointer only rests on the row, without a click: hovering is what opens the submenu,
        // and it is given five frames to do so.
        for (int i = 0; i < 5; ++i) frame(UiVec2{100, 146});  // the "File" row, below "Actions…"
        const ImGuiWindow* file = shown("menu/File");
        // A null return leaves the failure to the caller's ASSERT_NE, since GoogleTest's ASSERT
        // macros can't be used in a function that returns a value.
        if (!file) return nullptr;
        // The File rows before "Open recent": 21 entries and 4 separators.
        for (int i = 0; i < 5; ++i) frame(UiVec2{file->Pos.x + 60, file->Pos.y + 8 + 21 * kMenuEntryHeight + 4 * 9 + 14});
        // The height adds up 8 of padding, 21 rows, four separators of 9 points and 14 points into
        // the row. A File entry added above "Open recent" would put the pointer on another row.
        for (int i = 0; i < 2; ++i) frame(UiVec2{file->Pos.x + 60, file->Pos.y + 8 + 21 * kMenuEntryHeight + 4 * 9 + 14});
        return shown("menu/File/Open recent");
    }
};

TEST_F(RecentFrames, EmptyListShowsOnlyAGreyedClear) {
    started();
    ui.engine.prefs.recent_files.clear();
    const ImGuiWindow* sub = open_recent();
    ASSERT_NE(sub, nullptr);
    EXPECT_NEAR(sub->Size.y, 16 + kMenuEntryHeight, 1) << "one row, no separator";
    // Counted after the menus are open, so only a command run by the click itself could change it.
    const std::size_t log = ui.engine.command_log.size();
    click({sub->Pos.x + 60, sub->Pos.y + 8 + kMenuEntryHeight / 2});
    EXPECT_EQ(ui.engine.command_log.size(), log) << "the greyed entry runs nothing";
}

TEST_F(RecentFrames, ChoosingAFileOpensItAndLeavesHome) {
    started();
    // Never created on disk, which is what makes its row grey.
    const std::filesystem::path missing = dir / "gone.zelto";
    const std::filesystem::path present = dir / "here.zelto";
    // A real document to open.
    ASSERT_TRUE(shell_run_command(ui, "file.save", Json{{"path", present.string()}}));
    ASSERT_TRUE(std::filesystem::exists(present));
    // The order matters: the missing file is row 0 and the existing one row 1, the index expected
    // in the command below.
    ui.engine.prefs.recent_files = {missing.string(), present.string()};
    const ImGuiWindow* sub = open_recent();
    ASSERT_NE(sub, nullptr);
    // Two files, a separator and "Clear recent".
    EXPECT_NEAR(sub->Size.y, 16 + 3 * kMenuEntryHeight + 9, 1);
    const float x = sub->Pos.x + 60, top = sub->Pos.y + 8;
    // The missing file is greyed: its click does nothing and the menu stays.
    click({x, top + kMenuEntryHeight / 2});
    EXPECT_TRUE(ui.win().main_menu_open);
    const std::size_t tabs = ui.engine.tabs.size();
    // One and a half rows down is the middle of the second row.
    click({x, top + kMenuEntryHeight * 1.5f});
    EXPECT_EQ(ui.engine.command_log.back().id, "file.openRecent");
    EXPECT_EQ(ui.engine.command_log.back().args, (Json{{"index", 1}}));
    // Not an exact count: the chosen file was saved from the document that is already open, so the
    // check holds whether opening it adds a tab or uses the existing one.
    EXPECT_GE(ui.engine.tabs.size(), tabs);
    EXPECT_FALSE(ui.win().main_menu_open);
}

TEST_F(RecentFrames, ClearRecentEmptiesTheList) {
    started();
    // This file does not exist either. The list is not empty, though, and that is enough for
    // "Clear recent" to work.
    ui.engine.prefs.recent_files = {(dir / "a.zelto").string()};
    const ImGuiWindow* sub = open_recent();
    ASSERT_NE(sub, nullptr);
    // Skips the padding, the single file row and the 9 point separator to reach the middle of
    // "Clear recent".
    click({sub->Pos.x + 60, sub->Pos.y + 8 + kMenuEntryHeight + 9 + kMenuEntryHeight / 2});
    EXPECT_EQ(ui.engine.command_log.back().args, (Json{{"clear", true}}));
    EXPECT_TRUE(ui.engine.prefs.recent_files.empty());
}

// The "Actions…" row claims its own focus look (no ring is drawn for it), so it must draw one.
TEST_F(MenuFrames, TheActionsRowIsHighlightedWhileItHasTheKeyboard) {
    // The row is found through the accessibility nodes, so this is set before the first frame.
    a11y = true;
    started();
    ui.win().main_menu_open = true;
    frame();
    frame();
    // Finds the row by its label and returns its id, to focus it, and its bounds, to look for the
    // colour there. An id of 0 means it was not found.
    auto actions = [&]() -> std::pair<UiId, UiRect> {
        for (const auto& [id, n] : ctx.current().a11y.nodes)
            if (n.label == "Actions…" && n.bounds)
                return {id, UiRect{float(n.bounds->x0), float(n.bounds->y0), float(n.bounds->x1), float(n.bounds->y1)}};
        return {0, {}};
    };
    const auto [row, rect] = actions();
    ASSERT_NE(row, 0u) << "no Actions row";
    // The colour comes from the light theme's tokens, so the test depends on the frames being
    // drawn in that theme.
    const UiColor highlight = ui_tokens_light().menu_highlight;
    EXPECT_FALSE(has_colour("main_menu", highlight, rect)) << "not lit before it has the keyboard";
    ui_focus_request(ctx, row);
    frame();
    frame();
    // Makes sure the focus request took effect, so a failure below means a missing highlight and
    // not missing focus.
    ASSERT_TRUE(ui_has_focus_id(ctx, row));
    EXPECT_TRUE(has_colour("main_menu", highlight, rect));
}

// The number of separators is read from the menu's height: a leading or doubled one would add 9
// points, far more than the tolerance of 1.
TEST_F(MenuFrames, FileMenuDropsLeadingAndRepeatedSeparators) {
    started();
    ui.win().main_menu_open = true;
    for (int i = 0; i < 5; ++i) frame(UiVec2{100, 146});
    const ImGuiWindow* file = shown("menu/File");
    ASSERT_NE(file, nullptr);
    // 22 entries (Open recent included) and four separator lines between five groups.
    EXPECT_NEAR(file->Size.y, 16 + 22 * kMenuEntryHeight + 4 * 9, 1);
}

TEST_F(MenuFrames, AContextMenuFitsTheWindowTheFirstTimeItShows) {
    started();
    const float bottom = ImGui::GetIO().DisplaySize.y;
    // Only 40 points are left below the pointer and the menu is over 100 high, so it has to be
    // moved up to fit.
    ui.win().context_menu = ContextMenu{500, bottom - 40, std::vector<NodeId>{}};
    // Every visible frame is checked, not just the last, because a menu that overshoots for one
    // frame and then moves would be seen to jump.
    for (int i = 0; i < 4; ++i) {
        frame(UiVec2{500, bottom - 40});
        const ImGuiWindow* menu = shown("ctx_menu");
        ASSERT_NE(menu, nullptr);
        if (menu->Hidden) continue;  // the toolkit's measuring frame draws nothing
        EXPECT_LE(menu->Pos.y + menu->Size.y, bottom + 0.5f) << "frame " << i;
        // Keeps the check above from passing on a menu that has no rows yet.
        EXPECT_GT(menu->Size.y, 100) << "frame " << i;
    }
}

TEST_F(MenuFrames, ShiftF10OpensTheContextMenuOfTheSelection) {
    started();
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 100);
    tab().selection = {r};
    frame();
    // No pointer position is given, so the menu can only come from the key. The second argument of
    // mods is Shift, the first is Ctrl.
    frame(std::nullopt, false, {zelto::test::key("F10", zelto::test::mods(false, true))});
    frame();
    ASSERT_TRUE(ui.win().context_menu);
    EXPECT_EQ(ui.win().context_menu->nodes, std::vector<NodeId>{r});
    EXPECT_NE(shown("ctx_menu"), nullptr);
    // From the selected layer's row in the layers list.
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    // Has to be closed first, or the second half would pass on the menu left over from the first.
    ASSERT_FALSE(ui.win().context_menu);
    // Moves the keyboard into the left panel, as stepping between the window's regions does.
    ui.win().focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    ASSERT_EQ(ui.win().focused_region, static_cast<std::uint8_t>(A11yRegion::LeftPanel));
    frame(std::nullopt, false, {zelto::test::key("F10", zelto::test::mods(false, true))});
    frame();
    frame();
    ASSERT_TRUE(ui.win().context_menu) << "Shift+F10 on a layer row";
    EXPECT_NE(shown("ctx_menu"), nullptr);
}

TEST_F(MenuFrames, TheMainMenuByKeyboardFromItsButtonToARow) {
    started();
    ui.win().focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    // The steps below depend on the left panel's first control being the menu button, so a
    // different start ends the test here.
    ASSERT_EQ(a11y_focused_label(ctx), "Main menu");
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    frame();
    ASSERT_TRUE(ui.win().main_menu_open);
    EXPECT_EQ(a11y_focused_label(ctx), "Actions\u2026") << "focus goes to the menu's first row";
    frame(std::nullopt, false, {zelto::test::key("ArrowDown")});
    frame();
    EXPECT_EQ(a11y_focused_label(ctx), "File");
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    frame();
    EXPECT_EQ(a11y_focused_label(ctx), "New design file") << "Enter follows into the submenu";
    // Counted just before Enter, so the one new tab comes from the "New design file" row.
    const std::size_t tabs = ui.engine.tabs.size();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    EXPECT_EQ(ui.engine.tabs.size(), tabs + 1) << "Enter runs the row";
    EXPECT_FALSE(ui.win().main_menu_open);
    // Enter on the Actions row opens the palette, which does not take that Enter as its choice.
    ui.win().focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    frame();
    ASSERT_EQ(a11y_focused_label(ctx), "Actions\u2026");
    // Counted again here because "New design file" has already added to the log.
    const auto commands = ui.engine.command_log.size();
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    frame();
    // The palette is open exactly while palette_query holds a value, even an empty text.
    EXPECT_TRUE(ui.win().palette_query) << "the palette stays open";
    EXPECT_EQ(ui.engine.command_log.size(), commands) << "and ran nothing";
}

TEST_F(MenuFrames, ChordsStillWorkWhileAControlHoldsTheKeyboard) {
    started();
    ui.win().focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    ASSERT_EQ(a11y_focused_label(ctx), "Main menu");
    // The zoom is the witness: it must be unchanged, bit for bit, after the plain "=".
    const double zoom = tab().viewport.zoom;
    frame(std::nullopt, false, {zelto::test::key("=")});
    frame();
    EXPECT_EQ(tab().viewport.zoom, zoom) << "a plain key stays with the focused control";
    frame(std::nullopt, false, {zelto::test::key(",", zelto::test::mods(true))});
    frame();
    EXPECT_TRUE(ui.win().preferences_open) << "Ctrl+, opens Preferences from a focused control";
}

TEST_F(MenuFrames, PreferenceRowsOfTheMainMenuShowTheirTicks) {
    struct Case {
        std::string_view action;
        // A pointer to the member lets one loop both set and check each preference.
        bool Prefs::*value;
    };
    for (const Case& c : {Case{"pref.keepTool", &Prefs::keep_tool}, Case{"pref.highlightHover", &Prefs::highlight_on_hover},
                          Case{"pref.renameDuplicates", &Prefs::rename_duplicates},
                          Case{"pref.showDimensions", &Prefs::show_dimensions},
                          Case{"pref.numberKeysOpacity", &Prefs::number_keys_opacity}}) {
        // Both values are tried, since a row stuck on either one would pass half of the checks. A
        // row without a tick gives nullopt, which does not equal false.
        for (bool on : {false, true}) {
            ui.engine.prefs.*c.value = on;
            EXPECT_EQ(menu_row_ticked(ui.engine, c.action), on) << c.action;
        }
    }
    tab().viewport.snap_pixel = true;
    EXPECT_EQ(menu_row_ticked(ui.engine, "view.snapPixel"), true);
    // This row has no on or off state, so it gives no tick at all, which differs from an unticked
    // false. The loop below leaves it out for that reason.
    EXPECT_EQ(menu_row_ticked(ui.engine, "pref.nudge"), std::nullopt);
    // Every checkable row of the Preferences menu has its tick.
    for (const MenuRow& row : menu_model()) {
        if (row.path != "Preferences" || row.action == "pref.nudge") continue;
        const bool checkable = row.action.starts_with("pref.") || row.action.starts_with("view.snap");
        // Tests only that a tick state exists: an optional holding false still counts as present,
        // so unticked rows pass.
        EXPECT_TRUE(!checkable || menu_row_ticked(ui.engine, row.action)) << row.action;
    }
}

TEST_F(MenuFrames, PaletteRunsTheHighlightedRowOnEnterAndAClickedRow) {
    started();
    // The position of "view.zoomOut" is looked up and not written down, so the test survives a
    // change in the order of results.
    const auto rows = palette_results("zoom");
    const auto out = std::ranges::find(rows, std::string_view("view.zoomOut"), &PaletteRow::action);
    ASSERT_NE(out, rows.end());
    const auto steps = static_cast<std::size_t>(out - rows.begin());
    // If it were the first row, Enter without any arrow key would pass as well. The next check
    // keeps it among the rows the palette can show.
    ASSERT_GT(steps, 0u);
    ASSERT_LT(steps, kPaletteMaxRows);
    const double zoom = tab().viewport.zoom;
    ui.win().palette_query = std::string("zoom");
    frame();
    // One key press to a frame, each moving the highlight down by one row.
    for (std::size_t i = 0; i < steps; ++i) frame(std::nullopt, false, {zelto::test::key("ArrowDown")});
    EXPECT_EQ(palette_highlight(ctx), steps);
    frame(std::nullopt, false, {zelto::test::key("Enter")});
    EXPECT_FALSE(ui.win().palette_query);
    EXPECT_LT(tab().viewport.zoom, zoom) << "the highlighted row ran, not the first";
    // Up from the first row wraps to the last shown; a changed query starts on the first again.
    EXPECT_EQ(palette_highlight_step(0, 5, false, true), 4u);
    EXPECT_EQ(palette_highlight_step(4, 5, true, false), 0u);
    // A highlight past the end, as after the list has shrunk, is brought back to the last row: 9
    // of 5 becomes 4. With no rows the result is 0.
    EXPECT_EQ(palette_highlight_step(9, 5, false, false), 4u);
    EXPECT_EQ(palette_highlight_step(3, 0, true, false), 0u);

    // A click on a row runs it.
    const double before = tab().viewport.zoom;
    ui.win().palette_query = std::string("zoom");
    frame();
    frame();
    const ImGuiWindow* list = ImGui::FindWindowByName("palette");
    ASSERT_NE(list, nullptr);
    const ImGuiWindow* results = nullptr;
    // The results are drawn in a child window, found here by its parent because Dear ImGui builds
    // a child's name itself.
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && w->ParentWindow == list) results = w;
    ASSERT_NE(results, nullptr);
    // Rows are 30 points high, and 15 more reaches the middle of one: for row 2 that is 75 points
    // down.
    const float y = results->Pos.y + 30.0f * static_cast<float>(steps) + 15;
    click({results->Pos.x + 100, y});
    EXPECT_FALSE(ui.win().palette_query);
    EXPECT_LT(tab().viewport.zoom, before);
}

}  // namespace
}  // namespace zelto::shell
