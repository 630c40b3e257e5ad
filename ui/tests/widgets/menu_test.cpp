// Menu rows, the label-with-shortcut cache and the popups: sizes, highlight, activation, opening and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/shortcut_label.hpp"
#include "a11y/node.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(MenuRow, SizeHighlightAndActivation) {
    WidgetHarness h;
    bool clicked = false;
    float row_w = 0, row_h = 0;
    auto body = [&] {
        ImGui::BeginChild("menu", ImVec2(200, 200), false);
        const ImVec2 a = ImGui::GetCursorScreenPos();
        clicked = ui_menu_item(h.ctx, "Rename", "");
        row_w = ImGui::GetItemRectMax().x - a.x;
        row_h = ImGui::GetItemRectMax().y - a.y;
        ImGui::EndChild();
    };
    const ImU32 blue = ui_color_to_toolkit(ui_rgb(0x0D99FF));
    EXPECT_FALSE(draws_color(h.frame(body), blue));
    EXPECT_FLOAT_EQ(row_h, 26);
    EXPECT_FLOAT_EQ(row_w, 200 - 0);  // the child's full width (no padding in a child)
    h.move(30, 20);
    EXPECT_TRUE(draws_color(h.frame(body), blue));
    EXPECT_TRUE(draws_color(h.frame(body), ui_color_to_toolkit(ui_rgb(0xFFFFFF))));
    h.move(500, 500);
    EXPECT_FALSE(draws_color(h.frame(body), blue));
    h.click(30, 20, body);
    EXPECT_TRUE(clicked);
}

TEST(MenuRow, FocusedRowIsHighlightedAndActivatedByTheKeyboard) {
    WidgetHarness h;
    int clicks = 0;
    auto body = [&] { clicks += ui_menu_item(h.ctx, "Duplicate", "Ctrl+D"); };
    h.frame(body);
    const auto widgets = ui_region_widgets(h.ctx, nullptr);
    ASSERT_EQ(widgets.size(), 1u);
    ui_focus_request(h.ctx, widgets[0].first);
    EXPECT_TRUE(draws_color(h.frame(body), ui_color_to_toolkit(ui_rgb(0x0D99FF))));
    h.key_press("Enter", ImGuiKey_Enter);
    h.frame(body);
    EXPECT_EQ(clicks, 1);
}

TEST(MenuRow, WidthRule) {
    EXPECT_FLOAT_EQ(ui_menu_row_width(40.2f, 0, false), 57);
    EXPECT_FLOAT_EQ(ui_menu_row_width(40, 30, true), 110);
    EXPECT_FLOAT_EQ(ui_menu_row_width(0, 0, true), 40);
}

TEST(MenuRow, CheckedRowAndItsAccessibleName) {
    WidgetHarness h;
    h.a11y = true;
    h.frame([&] {
        (void)ui_menu_item_check(h.ctx, false, "Rulers", "Shift+R");
        (void)ui_menu_item_check(h.ctx, true, "Grid", "");
    });
    h.a11y = true;
    const auto& nodes = h.ctx.current().a11y->nodes;
    int checkable = 0;
    for (const auto& [id, n] : nodes) {
        if (n.role != A11yRole::MenuItemCheckBox) continue;
        ++checkable;
        const std::string label = n.label.value_or("");
        EXPECT_TRUE(label == "Rulers" || label == "Grid") << label;
        EXPECT_EQ(n.toggled, label == "Grid");
    }
    EXPECT_EQ(checkable, 2);
}

// Vertices sampling the font atlas away from its white pixel: glyphs, not shapes.
int glyph_vertices(const ImDrawData* d) {
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    int n = 0;
    for (int i = 0; i < d->CmdListsCount; ++i)
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer) n += v.uv.x != white.x || v.uv.y != white.y;
    return n;
}

TEST(MenuRow, TickIsDrawnAsAShapeBeforeTheLabelColumn) {
    WidgetHarness h;
    // So shapes sample only the white pixel; put back for the tests after.
    const bool lines_use_tex = std::exchange(ImGui::GetStyle().AntiAliasedLinesUseTex, false);
    auto row = [&](bool checked) {
        return [&h, checked] { (void)ui_menu_item_check(h.ctx, checked, "Grid", ""); };
    };
    h.frame(row(false));
    const ImDrawData* off = h.frame(row(false));
    const int off_glyphs = glyph_vertices(off), off_all = vertex_count(off);
    const ImDrawData* on = h.frame(row(true));
    // The face has no tick glyph, so a tick drawn as text would show a stand-in glyph.
    EXPECT_EQ(glyph_vertices(on), off_glyphs);
    EXPECT_GT(vertex_count(on), off_all);
    ImGui::GetStyle().AntiAliasedLinesUseTex = lines_use_tex;
}

TEST(MenuRow, ALeadingTickIsDrawnAsTheShapeAndStaysInTheLabel) {
    WidgetHarness h;
    h.a11y = true;
    const bool lines_use_tex = std::exchange(ImGui::GetStyle().AntiAliasedLinesUseTex, false);
    auto row = [&h](const char* label) { return [&h, label] { (void)ui_menu_item(h.ctx, label, ""); }; };
    h.frame(row("Card"));
    const ImDrawData* plain = h.frame(row("Card"));
    const int plain_glyphs = glyph_vertices(plain), plain_all = vertex_count(plain);
    const ImDrawData* ticked = h.frame(row("\u2713 Card"));
    EXPECT_EQ(glyph_vertices(ticked), plain_glyphs) << "the tick was drawn as text, which shows a stand-in glyph";
    EXPECT_GT(vertex_count(ticked), plain_all) << "no tick drawn";
    bool named = false;
    for (const auto& [id, n] : h.ctx.current().a11y->nodes) named |= n.label.value_or("") == "\u2713 Card";
    EXPECT_TRUE(named) << "a reader gets the whole label";
    // Only a tick and a space at the start count: elsewhere, or without the space, it stays text.
    for (const char* other : {"Card \u2713", "\u2713Card"}) {
        h.frame(row(other));
        EXPECT_GT(glyph_vertices(h.frame(row(other))), plain_glyphs) << other;
    }
    ImGui::GetStyle().AntiAliasedLinesUseTex = lines_use_tex;
}

TEST(LabelWithShortcut, CachedAndIdentical) {
    const std::string_view a = ui_label_with_shortcut("Move", "V");
    const std::string_view b = ui_label_with_shortcut(std::string("Move"), std::string("V"));
    EXPECT_EQ(a.data(), b.data());
    EXPECT_EQ(a, "Move  V");
    const std::string label = "Frame";
    EXPECT_EQ(ui_label_with_shortcut(label, std::nullopt).data(), label.data());
    EXPECT_NE(ui_label_with_shortcut("Move", "Shift+V").data(), a.data());
}

TEST(Popups, BelowAWidgetOpensClosesOnOutsidePressAndEscape) {
    WidgetHarness h;
    bool open = false;
    UiResult button;
    auto body = [&] {
        button = ui_text_button(h.ctx, "Options", false, true);
        open = ui_popup_below(h.ctx, button);
        if (open) {
            (void)ui_menu_item(h.ctx, "One", "");
            ui_popup_end(h.ctx);
        }
    };
    h.frame(body);
    h.click(20, 20, body);
    EXPECT_TRUE(open);
    h.frame(body);
    EXPECT_TRUE(open);
    h.click(20, 20, body);  // a second click closes it
    EXPECT_FALSE(open);
    h.click(20, 20, body);
    EXPECT_TRUE(open);
    h.key_press("Escape", ImGuiKey_Escape);
    h.frame(body);
    EXPECT_FALSE(open);
    h.click(20, 20, body);
    h.frame(body);
    h.move(600, 500);
    h.press();
    h.frame(body);
    EXPECT_FALSE(open);
    h.release();
    h.frame(body);
    EXPECT_FALSE(open);
}

// A drop-down whose widget is not drawn for a frame (the box holding it closed) is closed when the
// widget is drawn again.
TEST(Popups, ADropDownClosesWithTheBoxHoldingItsWidget) {
    WidgetHarness h;
    bool open = false;
    auto body = [&] {
        const UiResult button = ui_text_button(h.ctx, "More", false, true);
        open = ui_popup_below(h.ctx, button);
        if (open) {
            (void)ui_menu_item(h.ctx, "Delete thread", "");
            ui_popup_end(h.ctx);
        }
    };
    h.frame(body);
    h.click(20, 20, body);
    ASSERT_TRUE(open);
    h.frame([] {});
    h.frame(body);
    EXPECT_FALSE(open) << "the menu came back with its widget";
    // Drawn frame after frame, it stays open until closed.
    h.click(20, 20, body);
    h.frame(body);
    h.frame(body);
    EXPECT_TRUE(open);
}

// A popup opened near the window's right edge opens further in, its frame a margin short of the edge.
TEST(Popups, APopupAtTheRightEdgeStaysAMarginInside) {
    WidgetHarness h;
    bool open = false;
    std::string popup;
    auto body = [&] {
        ImGui::SetCursorScreenPos(ImVec2(740, 10));
        const UiResult button = ui_text_button(h.ctx, "Share", false, true);
        popup = ui_popup_window_name(ui_popup_id(button));
        open = ui_popup_below(h.ctx, button, 300);
        if (open) {
            (void)ui_menu_item(h.ctx, "Export…", "");
            ui_popup_end(h.ctx);
        }
    };
    h.frame(body);
    h.click(760, 20, body);
    ASSERT_TRUE(open);
    h.frame(body);
    h.frame(body);
    const ImGuiWindow* w = ImGui::FindWindowByName(popup.c_str());
    ASSERT_TRUE(w && w->Active);
    EXPECT_LE(w->Pos.x + w->Size.x, 800 - 8) << "the popup reaches the window's edge";
    EXPECT_GE(w->Pos.x + w->Size.x, 800 - 8 - 1);
}

// The opener's tip shows on hover, not over the popup it opened, and not after the click that closed it
// until the pointer comes back.
TEST(Popups, AnOpenersTipHidesWhileItsPopupIsOpen) {
    WidgetHarness h;
    bool open = false;
    auto body = [&] {
        const UiResult button = ui_text_button(h.ctx, "Share", false, true);
        ui_hover_text_labelled(h.ctx, button, "Share: live session, export");
        open = ui_popup_below(h.ctx, button);
        if (open) {
            (void)ui_menu_item(h.ctx, "One", "");
            ui_popup_end(h.ctx);
        }
    };
    const auto tip = [] {
        const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
        return w && w->Active;
    };
    h.move(20, 20);
    h.frame(body);
    EXPECT_TRUE(tip());
    h.click(20, 20, body);
    h.frame(body);
    EXPECT_TRUE(open);
    EXPECT_FALSE(tip());
    // Closed by a click with the pointer still on the button: the tip stays away until the pointer
    // has left the button and comes back.
    h.click(20, 20, body);
    h.frame(body);
    EXPECT_FALSE(open);
    EXPECT_FALSE(tip());
    h.move(300, 300);
    h.frame(body);
    h.frame(body);
    h.move(20, 20);
    h.frame(body);
    h.frame(body);
    EXPECT_TRUE(tip());
}

// An icon button's tip is the shared labelled hover text: shown on hover, kept off the popup it opened.
TEST(Popups, AnIconButtonsTipHidesWhileItsPopupIsOpen) {
    WidgetHarness h;
    bool open = false;
    auto body = [&] {
        const UiResponse b = ui_icon_button(h.ctx, Icon::Dots, 24, false, "More");
        UiResult anchor;
        anchor.id = b.id;
        anchor.rect = b.rect;
        anchor.clicked = b.clicked;
        anchor.hovered = b.hovered;
        open = ui_popup_below(h.ctx, anchor);
        if (open) {
            (void)ui_menu_item(h.ctx, "One", "");
            ui_popup_end(h.ctx);
        }
    };
    const auto tip = [] {
        const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
        return w && w->Active;
    };
    h.move(16, 16);
    h.frame(body);
    h.frame(body);
    EXPECT_TRUE(tip());
    h.click(16, 16, body);
    h.frame(body);
    EXPECT_TRUE(open);
    EXPECT_FALSE(tip()) << "the tip would cover the menu";
}

TEST(Popups, ContextPopupOnSecondaryClickOnly) {
    WidgetHarness h;
    bool open = false;
    auto body = [&] {
        const UiResult row = ui_text_button(h.ctx, "Layer row", false, true);
        open = ui_context_popup(h.ctx, row);
        if (open) {
            (void)ui_menu_item(h.ctx, "Delete", "Delete");
            ui_popup_end(h.ctx);
        }
    };
    h.frame(body);
    h.click(20, 20, body);
    EXPECT_FALSE(open);
    h.click(20, 20, body, UiButton::secondary);
    EXPECT_TRUE(open);
    h.click(12, 12, body);  // a left click on the row (beside the popup) closes it
    EXPECT_FALSE(open);
}

TEST(Popups, RowsInsideAPopupRunAndClose) {
    WidgetHarness h;
    bool chosen = false, open = false;
    auto body = [&] {
        const UiResult b = ui_text_button(h.ctx, "Options", false, true);
        open = ui_popup_below(h.ctx, b);
        if (open) {
            if (ui_menu_item(h.ctx, "Choose", "")) {
                chosen = true;
                ui_popup_close(h.ctx);
            }
            ui_popup_end(h.ctx);
        }
    };
    h.frame(body);
    h.click(20, 20, body);
    h.frame(body);
    // The popup stands below the button (8..32), its padding 6: the row at y ≈ 32 + 6 + 13.
    h.click(30, 51, body);
    EXPECT_TRUE(chosen);
    h.frame(body);
    EXPECT_FALSE(open);
}

}  // namespace
}  // namespace zelto
