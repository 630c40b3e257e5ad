// The context menu over whole frames: its section entry and labels, "Select layer" and the remembered
// popup width, fitting the window, and Shift+F10.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "menus/menu_frames.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/menus/popup_menus.hpp"
#include "zelto/ui/state/regions.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {
namespace {

using test::MenuFrames;
using test::ShellFixture;

TEST_F(ShellFixture, SectionEntryFollowsLockUnlock) {
    const NodeId rect = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId shown = add(SectionKind{}, 100, 0, 50, 50);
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
        const auto entry = section_menu_entry(main_window_frame(ui), c.ids);
        EXPECT_EQ(entry ? std::optional(entry->first) : std::nullopt, c.label);
        const auto list = context_menu_entries(main_window_frame(ui), c.ids);
        const auto lock = std::ranges::find_if(list, [](const auto& e) { return e.second == "object.toggleLock"; });
        if (c.ids.empty()) {
            EXPECT_EQ(lock, list.end());
            continue;
        }
        ASSERT_NE(lock, list.end());
        EXPECT_EQ(list.size(), c.label ? 33u : 32u);
        if (c.label) {
            EXPECT_EQ(std::next(lock)->first, *c.label);
            EXPECT_EQ(std::next(lock)->second, "section.toggleContents");
        }
    }
    // No document: no section entry at all.
    engine_show_tab(ui.engine, ui.engine.tabs().size());
    EXPECT_FALSE(section_menu_entry(main_window_frame(ui), {shown}));
}

// The context menu's labels live in tables, not in calls of the lookup: each must still be a key of the
// English table, or no language could translate it and every menu would stay English.
TEST_F(ShellFixture, ContextMenuLabelsAreKeysEveryFullLanguageTranslates) {
    const NodeId rect = add(RectangleKind{}, 0, 0, 10, 10);
    std::vector<std::string_view> labels = {"Remove guide", "Variables"};  // the guide's entry, the rail's tab
    for (const auto& ids : {std::vector<NodeId>{rect}, std::vector<NodeId>{}})
        for (const auto& [label, action] : context_menu_entries(main_window_frame(ui), ids))
            if (label != "-") labels.push_back(label);
    const auto langs = ui_languages();
    for (std::string_view label : labels) {
        ASSERT_TRUE(ui_tr(0, label)) << "\"" << label << "\" is not an English key";
        for (std::uint8_t i = 1; i < langs.size(); ++i) {
            if (langs[i].fallback != 0) continue;  // a regional table takes the rest from its parent
            const auto own = langs[i].texts;
            const auto at = std::ranges::lower_bound(own, label, {}, &TrEntry::key);
            EXPECT_TRUE(at != own.end() && at->key == label) << langs[i].code << ": \"" << label << "\" shows English";
        }
    }
}

TEST_F(ShellFixture, LayerNamesForTheSelectLayerList) {
    const NodeId named = add(RectangleKind{}, 0, 0, 10, 10);
    const NodeId unnamed = add(EllipseKind{}, 0, 0, 10, 10);
    doc_node_mut_opt(doc_mut(tab()), unnamed)->name.clear();
    const Document& d = *tab().document;
    EXPECT_EQ(canvas_menu_layer_name(d, named, 0), (LayerCandidate{named, 0, "Layer"}));
    EXPECT_EQ(canvas_menu_layer_name(d, unnamed, 3), (LayerCandidate{unnamed, 3, "ELLIPSE"}));
    EXPECT_FALSE(canvas_menu_layer_name(d, 424242, 0));
}

TEST_F(MenuFrames, SelectLayerListsTheLayersUnderThePointer) {
    started();
    const NodeId frame_id = add(FrameKind{}, 0, 0, 200, 200);
    const NodeId inner = add(RectangleKind{}, 10, 10, 50, 50, frame_id);
    frame();
    const UiVec2 at = screen(20, 20);
    auto hits = select_layer_candidates(main_window_frame(ui), at);
    ASSERT_EQ(hits.size(), 2u);
    const LayerCandidate first = hits[0];
    std::ranges::sort(hits, {}, &LayerCandidate::depth);
    EXPECT_EQ(hits[0], (LayerCandidate{frame_id, 0, "Layer"}));
    EXPECT_EQ(hits[1], (LayerCandidate{inner, 1, "Layer"}));
    // Outside the canvas, or over nothing: no list.
    EXPECT_TRUE(select_layer_candidates(main_window_frame(ui), {10, 500}).empty());
    EXPECT_TRUE(select_layer_candidates(main_window_frame(ui), screen(900, 900)).empty());
    // At most 40 of a pile.
    for (int i = 0; i < 45; ++i) add(RectangleKind{}, 100, 100, 50, 50);
    EXPECT_EQ(select_layer_candidates(main_window_frame(ui), screen(110, 110)).size(), kSelectLayerMax);

    // Through the menu: the submenu opens, ticks the selection, and a click selects that layer.
    tab().selection = {frame_id};
    ui.main_window.menus.context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{frame_id}};
    frame(at);
    set_select_layer_open(ctx, true);
    frame(at);
    const ImGuiWindow* sub = shown("ctx_select_layer");
    ASSERT_NE(sub, nullptr);
    const ImGuiWindow* menu = shown("ctx_menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR(sub->Pos.x, menu->Pos.x + menu->Size.x - 8 + 4, 1) << "4 points right of the row";
    click({sub->Pos.x + 60, sub->Pos.y + 8 + kMenuEntryHeight / 2});
    EXPECT_EQ(tab().selection, std::vector<NodeId>{first.id}) << "the first entry chosen";
    EXPECT_FALSE(ui.main_window.menus.context_menu) << "choosing closes the menu";
    // Closing forgets the open submenu.
    ui.main_window.menus.context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{inner}};
    frame(at);
    EXPECT_EQ(shown("ctx_select_layer"), nullptr);
}

TEST_F(MenuFrames, PopupWidthGrowsToTheWidestRowAndIsRemembered) {
    started();
    const std::string long_name(90, 'W');
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 100);
    doc_node_mut_opt(doc_mut(tab()), r)->name = long_name;
    frame();
    const UiVec2 at = screen(50, 50);
    ui.main_window.menus.context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{r}};
    set_select_layer_open(ctx, true);
    frame(at);
    const ImGuiWindow* sub = shown("ctx_select_layer");
    ASSERT_NE(sub, nullptr);
    EXPECT_NEAR(sub->Size.x, kMenuMinWidth + 16, 1) << "240 in the first frame";
    EXPECT_TRUE(ui.repaint.now) << "a wider row asks for another frame";
    const float needed = canvas_menu_entry_width(long_name, {}, 0);
    ASSERT_GT(needed, kMenuMinWidth);
    frame(at);
    EXPECT_NEAR(shown("ctx_select_layer")->Size.x, needed + 16, 1);
    EXPECT_FLOAT_EQ(menu_body_width(ctx, "ctx_select_layer"), needed);
    // Closed and opened again with a short name: still as wide (it never shrinks).
    ui.main_window.menus.context_menu.reset();
    frame(at);
    doc_node_mut_opt(doc_mut(tab()), r)->name = "R";
    ui.main_window.menus.context_menu = ContextMenu{at.x, at.y, std::vector<NodeId>{r}};
    set_select_layer_open(ctx, true);
    frame(at);
    EXPECT_NEAR(shown("ctx_select_layer")->Size.x, needed + 16, 1);
    // Another language has a memory of its own.
    const std::uint8_t before = ui_current_language();
    ui_set_current_language(1);
    EXPECT_NE(menu_width_key("ctx_select_layer"), menu_width_key("x"));
    const UiId other = menu_width_key("ctx_select_layer");
    ui_set_current_language(before);
    EXPECT_NE(other, menu_width_key("ctx_select_layer"));
}

TEST_F(MenuFrames, AContextMenuFitsTheWindowTheFirstTimeItShows) {
    started();
    const float bottom = ImGui::GetIO().DisplaySize.y;
    ui.main_window.menus.context_menu = ContextMenu{500, bottom - 40, std::vector<NodeId>{}};
    for (int i = 0; i < 4; ++i) {
        frame(UiVec2{500, bottom - 40});
        const ImGuiWindow* menu = shown("ctx_menu");
        ASSERT_NE(menu, nullptr);
        if (menu->Hidden) continue;  // the toolkit's measuring frame draws nothing
        EXPECT_LE(menu->Pos.y + menu->Size.y, bottom + 0.5f) << "frame " << i;
        EXPECT_GT(menu->Size.y, 100) << "frame " << i;
    }
}

// Each frame draws the menu where it stands, or asks for the next one: a menu moved once its fill was
// drawn (and its rows clipped) where it stood would show with its top rows cut off until something else
// drew a frame. The first time it shows, and taller than the last time (the layer's after the empty canvas's).
TEST_F(MenuFrames, AContextMenuMovedAfterItWasDrawnAsksForTheNextFrame) {
    started();
    const float bottom = ImGui::GetIO().DisplaySize.y;
    const UiVec2 at{500, bottom - 40};
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 100);
    for (const bool on_layer : {false, true}) {
        ui.main_window.menus.context_menu = ContextMenu{at.x, at.y, on_layer ? std::vector<NodeId>{r} : std::vector<NodeId>{}};
        bool drawn_where_it_stands = false;
        for (int i = 0; i < 6; ++i) {
            ui.repaint.now = false;
            frame(at);
            const ImGuiWindow* menu = shown("ctx_menu");
            ASSERT_NE(menu, nullptr);
            if (menu->Hidden || menu->DrawList->CmdBuffer.empty()) continue;  // the toolkit's measuring frame draws nothing
            // Its fill comes first: where it stood when it began (its rows clip there).
            const ImDrawCmd& fill = menu->DrawList->CmdBuffer[0];
            float drawn_top = INFINITY;
            for (unsigned e = 0; e < fill.ElemCount; ++e)
                drawn_top = std::min(drawn_top, menu->DrawList->VtxBuffer[static_cast<int>(
                                                    fill.VtxOffset + menu->DrawList->IdxBuffer[static_cast<int>(fill.IdxOffset + e)])].pos.y);
            if (std::abs(drawn_top - menu->Pos.y) > 1.0f)
                EXPECT_TRUE(ui.repaint.now) << "frame " << i << (on_layer ? " of the layer's menu" : "") << ": drawn at "
                                            << drawn_top << ", standing at " << menu->Pos.y;
            else
                drawn_where_it_stands = true;
            if (!ui.repaint.now) break;
        }
        EXPECT_TRUE(drawn_where_it_stands) << on_layer;
        ui.main_window.menus.context_menu.reset();
        frame(at);
    }
}

TEST_F(MenuFrames, ShiftF10OpensTheContextMenuOfTheSelection) {
    started();
    const NodeId r = add(RectangleKind{}, 0, 0, 100, 100);
    tab().selection = {r};
    frame();
    frame(std::nullopt, false, {zelto::test::key("F10", zelto::test::mods(false, true))});
    frame();
    ASSERT_TRUE(ui.main_window.menus.context_menu);
    EXPECT_EQ(ui.main_window.menus.context_menu->nodes, std::vector<NodeId>{r});
    EXPECT_NE(shown("ctx_menu"), nullptr);
    // From the selected layer's row in the layers list.
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    frame();
    ASSERT_FALSE(ui.main_window.menus.context_menu);
    ui.main_window.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::LeftPanel};
    frame();
    frame();
    ASSERT_EQ(ui.main_window.focus.focused_region, static_cast<std::uint8_t>(A11yRegion::LeftPanel));
    frame(std::nullopt, false, {zelto::test::key("F10", zelto::test::mods(false, true))});
    frame();
    frame();
    ASSERT_TRUE(ui.main_window.menus.context_menu) << "Shift+F10 on a layer row";
    EXPECT_NE(shown("ctx_menu"), nullptr);
}

}  // namespace
}  // namespace zelto::shell
