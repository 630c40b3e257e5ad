// The toolbar's tool button and the floating bar: colours, the icon's square, the clipped pointer area,
// the description for screen readers, and a card pinned below the top of its anchor.
#include <gtest/gtest.h>

#include <optional>

#include "fixtures/draw_list.hpp"
#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "widgets/floating_bar.hpp"
#include "widgets/toolbar_button.hpp"
#include "a11y/node.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

ImU32 toolbar_colour(UiColor c) { return ui_color_to_toolkit(c); }

// The bounds of the vertices drawn in a colour (in one window's list when named); none when nothing is.
std::optional<UiRect> colour_bounds(const ImDrawData* d, UiColor c, const char* window = nullptr) {
    const ImGuiWindow* only = window ? ImGui::FindWindowByName(window) : nullptr;
    std::optional<UiRect> out;
    for (int i = 0; i < d->CmdListsCount; ++i) {
        if (only && d->CmdLists[i] != only->DrawList) continue;
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer) {
            if (v.col != toolbar_colour(c)) continue;
            zelto::test::grow_bounds(out, v.pos);
        }
    }
    return out;
}

// Within a pixel of the rectangle (anti-aliased edges fade out of it).
void expect_near(UiRect got, UiRect want) {
    EXPECT_NEAR(got.x0, want.x0, 1);
    EXPECT_NEAR(got.y0, want.y0, 1);
    EXPECT_NEAR(got.x1, want.x1, 1);
    EXPECT_NEAR(got.y1, want.y1, 1);
}

constexpr UiColor kIcon = ui_rgb(0x654321), kHover = ui_rgb(0x123456), kAccent = ui_rgb(0x0D99FF);
constexpr UiColor kWhite = ui_rgb(0xFFFFFF);
constexpr UiRect kButton{100, 100, 132, 132};

TEST(ToolbarButton, BackgroundAndIconColours) {
    struct Case {
        bool selected, hovered;
        std::optional<UiColor> background;
        UiColor icon;
    };
    for (const Case& c : std::to_array<Case>({{true, true, kAccent, kWhite},
                                              {true, false, kAccent, kWhite},
                                              {false, true, kHover, kIcon},
                                              {false, false, std::nullopt, kIcon}})) {
        WidgetHarness h;
        auto body = [&] { ui_toolbar_button(h.ctx, kIcon, kHover, kButton, "move", Icon::Move, c.selected, "Move  V"); };
        h.move(c.hovered ? 116 : 400, c.hovered ? 116 : 400);
        h.frame(body);
        const ImDrawData* d = h.frame(body);
        SCOPED_TRACE(testing::Message() << c.selected << c.hovered);
        for (UiColor bg : {kAccent, kHover}) {
            const auto drawn = colour_bounds(d, bg, "test");
            if (c.background && *c.background == bg) {
                ASSERT_TRUE(drawn.has_value());
                expect_near(*drawn, kButton);  // the background covers the whole rectangle
            } else {
                EXPECT_FALSE(drawn.has_value());
            }
        }
        // The icon lies in the middle 18 of the 32 (its strokes' soft edges within a pixel).
        const auto icon = colour_bounds(d, c.icon, "test");
        ASSERT_TRUE(icon.has_value());
        EXPECT_GE(icon->x0, kButton.x0 + 6);
        EXPECT_LE(icon->x1, kButton.x1 - 6);
        EXPECT_GE(icon->y0, kButton.y0 + 6);
        EXPECT_LE(icon->y1, kButton.y1 - 6);
        EXPECT_FALSE(colour_bounds(d, c.icon == kWhite ? kIcon : kWhite, "test").has_value());
    }
}

TEST(ToolbarButton, ReactsOnlyInsideTheClipAndWhenEnabled) {
    WidgetHarness h;
    int clicks = 0;
    bool disabled = false;
    UiResult last;
    // The clip ends halfway across the button.
    auto body = [&] {
        ImGui::PushClipRect(ImVec2(0, 0), ImVec2(116, 600), true);
        ImGui::BeginDisabled(disabled);
        last = ui_toolbar_button(h.ctx, kIcon, kHover, kButton, "move", Icon::Move, false, "Move");
        ImGui::EndDisabled();
        ImGui::PopClipRect();
        clicks += last.clicked;
    };
    h.click(124, 116, body);
    EXPECT_EQ(clicks, 0) << "the hidden half takes no click";
    h.click(108, 116, body);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(last.rect, kButton) << "the response keeps the given rectangle";
    bool published = false;
    for (const UiWidget& w : h.ctx.current().widgets)
        if (w.id == last.id) published = w.rect == UiRect{100, 100, 116, 132};
    EXPECT_TRUE(published) << "the widget is recorded where it reacts";
    disabled = true;
    h.click(108, 116, body);
    EXPECT_EQ(clicks, 1) << "a disabled ui makes a disabled button";
}

TEST(ToolbarButton, IdsAndTheToggleDescription) {
    WidgetHarness h;
    h.a11y = true;
    UiResult a, b, a_again;
    h.frame([&] {
        a = ui_toolbar_button(h.ctx, kIcon, kHover, kButton, "move", Icon::Move, true, "Move  V");
        b = ui_toolbar_button(h.ctx, kIcon, kHover, {140, 100, 172, 132}, "hand", Icon::Hand, false, "Hand tool  H");
        ImGui::PushID("other");
        a_again = ui_toolbar_button(h.ctx, kIcon, kHover, {180, 100, 212, 132}, "move", Icon::Move, false, "Move");
        ImGui::PopID();
    });
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.id, a_again.id) << "the key is combined with the ui's own id";
    const A11yTree& tree = *h.ctx.current().a11y;
    struct Case {
        UiId id;
        const char* label;
        const char* shortcut;
        bool toggled;
    };
    for (const Case& c : std::to_array<Case>({{a.id, "Move", "V", true}, {b.id, "Hand tool", "H", false}})) {
        const auto it = tree.nodes.find(c.id);
        ASSERT_NE(it, tree.nodes.end()) << c.label;
        EXPECT_EQ(it->second.role, A11yRole::Button);
        EXPECT_EQ(it->second.label, c.label);
        EXPECT_EQ(it->second.shortcut, c.shortcut);
        EXPECT_EQ(it->second.toggled, c.toggled);
    }
}

TEST(FloatingBar, PinnedBelowTheTopCentreOfItsAnchor) {
    WidgetHarness h;
    int runs = 0;
    std::uint8_t chosen = 0;
    const UiRect anchor{100, 40, 900, 600};
    auto body = [&] {
        chosen = ui_floating_bar(h.ctx, "dev_focus_bar", anchor, [&](UiContext&) -> std::uint8_t {
            ++runs;
            ImGui::Dummy(ImVec2(100, 20));
            return 7;
        });
    };
    for (int i = 0; i < 3; ++i) h.frame(body);
    EXPECT_EQ(chosen, 7);
    EXPECT_EQ(runs, 3);
    const auto card = ui_area_rect(h.ctx, ui_id("dev_focus_bar"));
    ASSERT_TRUE(card.has_value());
    // 14 on the left, 8 on the other sides around the contents.
    EXPECT_EQ(*card, (UiRect{500 - 61, 52, 500 + 61, 52 + 36}));
    const ImDrawData* d = h.frame(body);
    const Tokens& t = ui_tokens_light();
    const auto border = colour_bounds(d, t.border, "dev_focus_bar");
    ASSERT_TRUE(border.has_value());
    expect_near(*border, *card);  // the border runs round the card
    EXPECT_TRUE(draws_color(d, toolbar_colour(t.panel_bg)));

    // Dragging the card leaves it where it is.
    h.move(500, 60);
    h.press();
    h.frame(body);
    h.move(650, 300);
    h.frame(body);
    h.release();
    h.frame(body);
    h.frame(body);
    EXPECT_EQ(ui_area_rect(h.ctx, ui_id("dev_focus_bar")), card);
}

}  // namespace
}  // namespace zelto
