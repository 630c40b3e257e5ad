// Palette results: sources, matching on label, English label or id, ranking and duplicate removal; and
// the open palette's Enter over whole frames.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>

#include "fixtures/ui_events.hpp"
#include "host/toolkit_state.hpp"
#include "menus/menu_frames.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/menus/palette.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

bool has(const std::vector<PaletteRow>& rows, std::string_view action) {
    return std::ranges::any_of(rows, [&](const PaletteRow& r) { return r.action == action; });
}

TEST(Palette, EmptyQueryListsEverythingShortestLabelFirstWithoutNeighbourDuplicates) {
    const auto rows = palette_results("");
    ASSERT_GT(rows.size(), kPaletteMaxRows);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1].label.size(), rows[i].label.size()) << rows[i].label;
        EXPECT_NE(rows[i - 1].action, rows[i].action);
    }
    // Actions that exist only as menu entries are there too.
    for (auto id : {"edit.copyAsPng", "edit.copyLink", "edit.copyAsText"}) EXPECT_TRUE(has(rows, id)) << id;
}

TEST(Palette, RanksPrefixMatchesFirstAndFindsIdsAndShortcuts) {
    const auto zoom = palette_results("Zoom");
    ASSERT_FALSE(zoom.empty());
    bool in_prefix = true;
    for (const PaletteRow& r : zoom) {
        const bool starts = doc_unicode_lower(r.label).starts_with("zoom");
        if (!starts) in_prefix = false;
        EXPECT_TRUE(starts || !in_prefix) << r.label << " after a row that does not start with zoom";
    }
    EXPECT_TRUE(has(zoom, "view.zoomIn"));
    const auto zoom_in = palette_results("zoom in");
    ASSERT_FALSE(zoom_in.empty());
    EXPECT_EQ(zoom_in.front().action, "view.zoomIn");
    EXPECT_FALSE(zoom_in.front().shortcut.empty());

    // Only the ids say "copyas".
    const auto copy_as = palette_results("copyas");
    for (auto id : {"edit.copyAsPng", "edit.copyAsSvg", "edit.copyAsText", "edit.copyAsCss"})
        EXPECT_TRUE(has(copy_as, id)) << id;
    EXPECT_TRUE(palette_results("no such thing at all").empty());
}

// Frames of the open palette with Enter as the window and the toolkit get it: a new press, or a system
// repeat of the key held down since an earlier frame.
struct PaletteEnter : test::MenuFrames {
    void SetUp() override {
        MenuFrames::SetUp();
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = ImGuiKey_Enter;
        started();
    }
    void enter_down(bool repeat) {
        ImGuiIO& io = ImGui::GetIO();
        if (repeat) ui_toolkit_key_repeat(io, ImGuiKey_Enter);
        io.KeysDown[ImGuiKey_Enter] = true;
        UiEvent e = zelto::test::key("Enter");
        e.repeat = repeat;
        e.toolkit_key = ImGuiKey_Enter;
        frame(std::nullopt, false, {e});
    }
    void enter_up() {
        ImGui::GetIO().KeysDown[ImGuiKey_Enter] = false;
        frame();
    }
    bool open() { return main_window_frame(ui).win.menus.palette_query.has_value(); }
    std::size_t commands() { return engine_command_log(ui_engine(ui)).size(); }
};

TEST_F(PaletteEnter, RepeatsOfAHeldEnterRunNothingAndANewPressRunsTheHighlightedRow) {
    // The Enter that opened the palette, held: its repeats would run the first row of every action.
    main_window_frame(ui).win.menus.palette_query = std::string();
    const std::size_t before = commands();
    enter_down(false);
    for (int i = 0; i < 4; ++i) enter_down(true);
    EXPECT_TRUE(open());
    EXPECT_EQ(commands(), before) << "a repeat ran a row";
    enter_up();

    // Typed, then Enter in the next frame: a repeat still runs nothing, a new press runs the row.
    const double zoom = tab().viewport.zoom;
    type("zoom i");
    enter_down(true);
    EXPECT_TRUE(open());
    EXPECT_EQ(tab().viewport.zoom, zoom);
    enter_up();
    type("n");
    ASSERT_EQ(main_window_frame(ui).win.menus.palette_query, "zoom in");
    enter_down(false);
    EXPECT_FALSE(open()) << "a new Enter ran nothing";
    EXPECT_GT(tab().viewport.zoom, zoom);
    enter_up();
}

}  // namespace
}  // namespace zelto::shell
