// Swatches per kind of paint, the checkerboard, paint descriptions, and the variable chip.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "fixtures/a11y_find.hpp"
#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

Paint solid(Color c, float opacity = 1) {
    Paint p = doc_solid_paint(c);
    p.opacity = opacity;
    return p;
}

TEST(Swatch, Checkerboard) {
    const auto parts = ui_checkerboard_parts({0, 0, 24, 20}, 6);  // 4 columns, ceil(20 / 6) = 4 rows
    ASSERT_EQ(parts.size(), 1u + 8u);
    EXPECT_EQ(parts[0].color, ui_rgb(0xFFFFFF));
    EXPECT_EQ(parts[1].rect, (UiRect{6, 0, 12, 6}));  // the top-left cell stays white
    EXPECT_EQ(parts.back().rect, (UiRect{12, 18, 18, 20}));  // clipped to the rectangle
    EXPECT_EQ(ui_checkerboard_parts({0, 0, 24, 24}, 0).size(), 1u);
}

TEST(Swatch, SolidHalvesAndOpaque) {
    const UiRect r{0, 0, 24, 24};
    const auto opaque = ui_swatch_parts(r, solid({1, 0, 0, 1}), std::nullopt);
    EXPECT_EQ(opaque.back().rect, r);
    EXPECT_EQ(opaque.back().color, ui_rgb(0xFF0000));
    const auto half = ui_swatch_parts(r, solid({1, 0, 0, 0.5f}), std::nullopt);
    const SwatchPart& left = half[half.size() - 2];
    const SwatchPart& right = half.back();
    EXPECT_EQ(left.rect, (UiRect{0, 0, 12, 24}));
    EXPECT_EQ(left.color, ui_rgb(0xFF0000));
    EXPECT_EQ(right.rect, (UiRect{12, 0, 24, 24}));
    EXPECT_EQ(right.color.a, 128);
    // A non-finite opacity counts as transparent.
    EXPECT_EQ(ui_swatch_parts(r, solid({1, 0, 0, 1}, NAN), std::nullopt).back().color.a, 0);
}

TEST(Swatch, GradientStripsAndPlaceholders) {
    Paint g;
    Gradient gr;
    gr.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    g.kind = gr;
    g.opacity = 0.2f;  // not applied
    const auto parts = ui_swatch_parts({0, 0, 32, 16}, g, std::nullopt);
    ASSERT_GE(parts.size(), 16u);
    const SwatchPart* strips = &parts[parts.size() - 16];
    EXPECT_EQ(strips[0].color, ui_rgb(0x000000));
    EXPECT_EQ(strips[15].color, ui_rgb(0xFFFFFF));
    EXPECT_EQ(strips[1].rect, (UiRect{2, 0, 4, 16}));
    Paint img;
    img.kind = ImagePaint{};
    auto ip = ui_swatch_parts({0, 0, 24, 24}, img, std::nullopt);
    EXPECT_EQ(ip.back().icon, Icon::Image);
    EXPECT_EQ(ip[ip.size() - 2].color, ui_rgb(0xB3B3B3));
    Paint pat;
    pat.kind = PatternPaint{};
    EXPECT_EQ(ui_swatch_parts({0, 0, 24, 24}, pat, std::nullopt).back().icon, Icon::ViewGrid);
}

TEST(Swatch, Descriptions) {
    struct Case {
        Paint paint;
        std::string want;
    };
    Paint grad;
    grad.kind = Gradient{};
    Paint img;
    img.kind = ImagePaint{};
    Paint pat;
    pat.kind = PatternPaint{};
    const Case cases[] = {
        {solid({1, 0, 0, 1}, 0.5f), "FF0000 50%"},
        {solid({1, 0, 0, 0.998f}), "FF0000 100%"},
        {solid({1, 0, 0, 0.9995f}), "FF0000"},
        {solid({0, 0, 1, 1}, NAN), "0000FF 0%"},
        {grad, "Gradient"},
        {img, "Image"},
        {pat, "Pattern"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_paint_description(c.paint), c.want);
}

TEST(BoundField, LabelsNamesAndChip) {
    EXPECT_EQ(ui_bound_label_width(FieldLabelText{"Gap"}), 33);
    EXPECT_EQ(ui_bound_label_width(FieldLabelText{"X"}), 24);
    EXPECT_EQ(ui_bound_label_width(FieldLabelIcon{Icon::Gap, "Gap"}), 24);
    EXPECT_EQ(ui_bound_label_width(std::monostate{}), 4);
    EXPECT_EQ(ui_variable_short_name("colors/brand/primary"), "primary");
    EXPECT_EQ(ui_variable_short_name("primary"), "primary");
    EXPECT_EQ(ui_field_label_name(FieldLabelText{"H"}), "Height");
    EXPECT_EQ(ui_field_label_name(FieldLabelText{"W"}), "Width");
    EXPECT_EQ(ui_field_label_name(FieldLabelHidden{"Spacing"}), "Spacing");
}

TEST(BoundField, PickerDetachAndHiddenButton) {
    WidgetHarness h;
    BoundFieldAction got;
    const UiRect rect{10, 10, 130, 34};
    auto body = [&] { got = ui_bound_field(h.ctx, ui_id("chip"), FieldLabelText{"W"}, rect, "spacing/large"); };
    h.click(60, 20, body);
    EXPECT_EQ(got, (BoundFieldAction{BindOpenPicker{10, 34}}));
    h.click(119, 22, body);  // the detach square is centred 11 left of the right edge
    EXPECT_EQ(got, (BoundFieldAction{BindDetach{}}));
    h.move(500, 500);
    h.frame(body);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(got));
}

// A bound variable's name shows whole in a narrow field (a corner radius beside opacity) while the detach
// button is hidden; with the pointer on the field the button takes its room back and the name stays
// inside the chip.
TEST(BoundField, ANarrowFieldShowsTheWholeNameWhileTheButtonIsHidden) {
    WidgetHarness h;
    const FieldLabel label = FieldLabelIcon{Icon::CornerRadius, "Corner radius"};
    // How far right of the field's left edge the name's glyphs reach (the label icon lies left of them).
    const auto name_reach = [&](UiRect rect) {
        float right = 0;
        h.frame([&] {
            ImDrawList* d = ImGui::GetWindowDrawList();
            const int from = d->VtxBuffer.Size;
            (void)ui_bound_field(h.ctx, ui_id("chip"), label, rect, "shape/radius");
            // The name's glyphs: in the text's colour (the chip's outline and the icons are not).
            const ImU32 text = ui_color_to_toolkit(ui_tokens(h.ctx).value_or(ui_tokens_light()).text);
            for (int i = from; i < d->VtxBuffer.Size; ++i) {
                const ImDrawVert& v = d->VtxBuffer[i];
                if (v.col == text && v.pos.x >= rect.x0 + 24) right = std::max(right, v.pos.x - rect.x0);
            }
        });
        return right;
    };
    h.move(700, 500);
    const float whole = name_reach({10, 10, 310, 34});
    ASSERT_GT(whole, 30);
    EXPECT_FLOAT_EQ(name_reach({10, 10, 96, 34}), whole) << "the name is cut in an 86-point field";
    h.move(50, 20);
    (void)name_reach({10, 10, 96, 34});  // the toolkit knows the pointer is over the field from the next frame
    EXPECT_LE(name_reach({10, 10, 96, 34}), 86 - 27) << "the name runs under the detach button";
}

TEST(ColorWell, DescribedOnlyWhileAScreenReaderListens) {
    for (bool a11y : {false, true}) {
        WidgetHarness h;
        h.a11y = a11y;
        h.frame([&] { (void)ui_color_well(h.ctx, solid({1, 0, 0, 1}, 0.5f), 24); });
        const bool found = !shell::test::a11y_known_as(h.ctx, "FF0000 50%", shell::test::A11yMatch::value).empty();
        EXPECT_EQ(found, a11y);
    }
}

}  // namespace
}  // namespace zelto
