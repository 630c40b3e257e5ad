// Drop-downs and segmented controls: text room, tooltips, segment widths, raised segments and clicks;
// hover texts that name clickable widgets.
#include <gtest/gtest.h>

#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "a11y/node.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(Dropdown, TextRoomAndTooltip) {
    // 120 wide with a colour dot: the text may take 120 − 24 − 20 = 76.
    EXPECT_FLOAT_EQ(120 - ui_dropdown_text_start(DropdownDot{ui_rgb(0xFF0000)}) - 20, 76);
    // The start depends on what leads the text: 8 with nothing, 24 after a dot, 26 after an icon.
    EXPECT_FLOAT_EQ(ui_dropdown_text_start(std::monostate{}), 8);
    EXPECT_FLOAT_EQ(ui_dropdown_text_start(Icon::Text), 26);
    for (const char* value : {"Inter", "A very long family name that cannot fit", ""}) {
        WidgetHarness h;
        auto body = [&] { (void)ui_dropdown(h.ctx, value, 120, DropdownDot{ui_rgb(0xFF0000)}); };
        h.frame(body);
        h.move(40, 20);
        // The harness advances time by 1/60 s a frame, so this is one second of resting on the
        // widget.
        for (int i = 0; i < 60; ++i) h.frame(body);  // past the tooltip delay
        // The lookup gives null if no tooltip was ever made. A window also outlives its last use,
        // so Active tells whether it was shown in this frame.
        const bool tooltip = ImGui::FindWindowByName("##Tooltip_00") && ImGui::FindWindowByName("##Tooltip_00")->Active;
        // The length stands in for not fitting: only the long family name has more than 12
        // characters, and the empty value must show no tooltip.
        EXPECT_EQ(tooltip, std::string_view(value).size() > 12) << value;
    }
}

TEST(Segmented, TextSegments) {
    WidgetHarness h;
    const std::string_view labels[] = {"Left", "A label much wider than fifty-four points", "Right"};
    std::optional<std::size_t> hit;
    float width = 0;
    std::size_t selected = 1;
    auto body = [&] {
        ImGui::BeginChild("c", ImVec2(200, 100));
        const float x = ImGui::GetCursorScreenPos().x;
        hit = ui_segmented_text(h.ctx, labels, selected);
        width = ImGui::GetItemRectMax().x - x;
        ImGui::EndChild();
    };
    h.frame(body);
    // A third of the 200 points is 66.7, brought down to a whole 66. The long middle label gets no
    // more than the others.
    EXPECT_FLOAT_EQ(width, 198);  // 3 × 66
    // The child starts at (8, 8), so the third segment runs from x = 140 to 206 and 142 is just
    // inside it.
    h.click(66 * 2 + 10, 12, body);
    EXPECT_EQ(hit, 2u);
    h.click(66 + 10, 12, body);  // the selected one answers too
    EXPECT_EQ(hit, 1u);
    selected = 7;  // outside the list: nothing raised, nothing breaks
    h.frame(body);
    WidgetHarness e;
    // An empty list must give no hit.
    e.frame([&] { EXPECT_FALSE(ui_segmented_text(e.ctx, {}, 0)); });
}

TEST(Segmented, IconSegments) {
    WidgetHarness h;
    const std::pair<Icon, std::string_view> items[] = {{Icon::AlignLeft, "Left"}, {Icon::AlignRight, "Right"}};
    std::optional<std::size_t> hit;
    const ImU32 selected_icon = ui_color_to_toolkit(ui_tokens_light().icon);
    auto body = [&] { hit = ui_segmented_icons(h.ctx, items, std::nullopt, 28); };
    const ImDrawData* d = h.frame(body);
    // With nothing selected, no icon may carry the selected colour.
    EXPECT_FALSE(draws_color(d, selected_icon));
    // The window padding, the whole first segment, then half of the second.
    h.click(8 + 28 + 14, 20, body);
    EXPECT_EQ(hit, 1u);
}

TEST(HoverText, ClickableWidgetsAreNamedButtons) {
    WidgetHarness h;
    h.a11y = true;
    UiId label_id = 0;
    h.frame([&] {
        UiResult clickable;
        // Made by hand: an id and the click flag are enough for the hover text to publish a button
        // node.
        clickable.id = ui_id("icon");
        clickable.senses_click = true;
        ui_hover_text_labelled(h.ctx, clickable, "Add fill");
        const UiResult label = ui_label_small(h.ctx, "Opacity", ui_rgb(0));
        label_id = label.id;
        // The label's result goes in as returned, without the click flag being set here, and must
        // leave no node.
        ui_hover_text_labelled(h.ctx, label, "Tooltip");
    });
    const auto& nodes = h.ctx.current().a11y->nodes;
    // Asserted first, because at() throws on an absent id.
    ASSERT_TRUE(nodes.contains(ui_id("icon")));
    EXPECT_EQ(nodes.at(ui_id("icon")).role, A11yRole::Button);
    EXPECT_EQ(nodes.at(ui_id("icon")).label, "Add fill");
    EXPECT_FALSE(nodes.contains(label_id));
}

}  // namespace
}  // namespace zelto
