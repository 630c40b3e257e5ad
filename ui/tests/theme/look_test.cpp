// The look derived from the tokens, screen colours and pixel buffers turned into images.
#include <gtest/gtest.h>

#include <imgui.h>

#include <array>
#include <limits>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/host/slots.hpp"

namespace zelto {
namespace {

// Runs each check for both token sets. The look's colours are compared with the token they come
// from, so a changed token value does not break these lines.
TEST(UiLook, DerivedFromTokens) {
    for (const Tokens* t : {&ui_tokens_light(), &ui_tokens_dark()}) {
        UiLook l = ui_visuals_from_tokens(*t);
        EXPECT_EQ(l.dark, t->dark);
        EXPECT_EQ(l.text, t->text);
        // One literal serves both themes, so this line also requires the light and dark accents to
        // give the same selection colour.
        EXPECT_EQ(l.selection_bg, (UiColor{4, 46, 77, 77}));  // the opaque accent at 30 %, truncated
        EXPECT_EQ(l.selection_stroke, (UiStroke{1, t->accent}));
        EXPECT_EQ(l.noninteractive.bg_fill, t->panel_bg);
        // No token sets this field, so it must keep the value of the base look chosen by the dark
        // flag; the open state's fill is checked the same way.
        EXPECT_EQ(l.noninteractive.weak_bg_fill, ui_look_base(t->dark).noninteractive.weak_bg_fill);
        EXPECT_EQ(l.noninteractive.bg_stroke, (UiStroke{1, t->border}));
        // At rest the first stroke has width 0. Hover and press give it width 1, in border_hover
        // and then accent, while the text stroke and the rounding of 5 stay the same in all three
        // states.
        EXPECT_EQ(l.inactive, (UiWidgetLook{t->field_bg, UiColor{}, UiStroke{0, UiColor{}}, UiStroke{1, t->text}, 5}));
        EXPECT_EQ(l.hovered, (UiWidgetLook{t->hover_bg, t->hover_bg, UiStroke{1, t->border_hover}, UiStroke{1, t->text}, 5}));
        EXPECT_EQ(l.active, (UiWidgetLook{t->pressed_bg, t->pressed_bg, UiStroke{1, t->accent}, UiStroke{1, t->text}, 5}));
        EXPECT_EQ(l.open.bg_fill, ui_look_base(t->dark).open.bg_fill);
        EXPECT_EQ(l.open.fg_stroke, (UiStroke{1, t->text}));
        EXPECT_EQ(l.open.rounding, 5);
        EXPECT_EQ(l.hyperlink, t->link);
        EXPECT_EQ(l.faint_bg, t->hover_bg);
        EXPECT_EQ(l.text_edit_bg, t->field_bg);
        EXPECT_EQ(l.window_rounding, 13);
        EXPECT_EQ(l.window_fill, t->panel_bg);
        EXPECT_EQ(l.window_shadow, (UiShadow{{0, 8}, 24, 0, t->shadow}));
        EXPECT_EQ(l.menu_rounding, 13);
        EXPECT_EQ(l.popup_shadow, (UiShadow{{0, 4}, 16, 0, t->shadow}));
        EXPECT_EQ(l.panel_fill, t->panel_bg);
        EXPECT_EQ(l.text_cursor, (UiStroke{1, t->accent}));
    }
    // The loop compares the look with the tokens and cannot notice a wrong token, so two token
    // values are pinned here as literals.
    EXPECT_EQ(ui_tokens_dark().panel_bg, ui_rgb(0x2C2C2C));
    EXPECT_EQ(ui_tokens_light().shadow, (UiColor{0, 0, 0, 40}));
}

// The look holds premultiplied colours and the style straight ones. For the selection fill 4 * 255
// / 77 gives 13, 46 * 255 / 77 gives 152 and 77 * 255 / 77 gives 255, with the alpha kept at 77.
TEST(UiLook, AppliedToTheToolkitInStraightAlpha) {
    test::HeadlessToolkit tk;
    ImGuiStyle style;
    ui_look_apply(ui_visuals_from_tokens(ui_tokens_dark()), style);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_WindowBg]), IM_COL32(0x2C, 0x2C, 0x2C, 255));
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Text]), IM_COL32(255, 255, 255, 255));
    // The premultiplied selection fill reaches the toolkit divided back by its alpha.
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_TextSelectedBg]), IM_COL32(13, 152, 255, 77));
    EXPECT_EQ(style.FrameRounding, 5);
    EXPECT_EQ(style.WindowRounding, 13);
    struct Case {
        UiColor premultiplied;
        ImU32 straight;
    };
    // Alpha 0 must give 0 without a division by zero. 128 at alpha 128 is full white, while an
    // opaque colour and black come through unchanged.
    for (auto [pm, straight] : std::to_array<Case>({
             {{0, 0, 0, 0}, 0},
             {{128, 128, 128, 128}, IM_COL32(255, 255, 255, 128)},
             {{10, 20, 30, 255}, IM_COL32(10, 20, 30, 255)},
             {{0, 0, 0, 40}, IM_COL32(0, 0, 0, 40)},
         }))
        EXPECT_EQ(ui_color_to_toolkit(pm), straight);
}

// The input is straight float colour, the result rounded bytes multiplied by alpha: 0.5 * 255 is
// 127.5 and gives 128. Values outside 0 to 1 are clamped, a NaN channel counts as 0, and an
// infinite alpha gives a fully transparent pixel instead of an opaque one.
TEST(UiScreenColor, EightBitsPremultiplied) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Color in;
        UiColor out;
    };
    // The table has to run before the converter is set on this context, since its expected values
    // are the plain numbers without a profile conversion.
    UiContext ctx;
    for (auto [in, out] : std::to_array<Case>({
             {{1, 0.5f, 0, 0}, {0, 0, 0, 0}},
             {{1, 0.5f, 0, 1}, {255, 128, 0, 255}},
             {{1, 1, 1, 0.5f}, {128, 128, 128, 128}},
             {{1.7f, -0.2f, nan, 1}, {255, 0, 0, 255}},
             {{0.2f, 0.4f, 0.6f, std::numeric_limits<float>::infinity()}, {0, 0, 0, 0}},
         }))
        EXPECT_EQ(ui_screen_color(ctx, in), out) << in.r << " " << in.a;
    // With a Display P3 document, P3 red is sRGB red with green and blue clamped from below 0.
    ui_screen_conversion_set(ctx, doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb));
    UiColor red = ui_screen_color(ctx, {1, 0, 0, 1});
    EXPECT_EQ(red, (UiColor{255, 0, 0, 255}));
    UiColor mid = ui_screen_color(ctx, {0.5f, 0.5f, 0.5f, 1});  // grey stays grey
    // Both profiles share white point and transfer curve, so equal channels stay equal. The
    // tolerance is there because 127.5 lies on the rounding edge, where a tiny conversion error
    // gives 127.
    EXPECT_NEAR(mid.r, 128, 1);
    EXPECT_EQ(mid.r, mid.b);
}

TEST(UiPixmap, ExactBuffersOnly) {
    std::vector<std::uint8_t> px(16, 7);
    // Taken before the move, because px no longer owns the buffer afterwards; an equal address
    // proves that the bytes were not copied.
    const std::uint8_t* data = px.data();
    UiColorImage img = ui_pixmap_to_color_image(std::move(px), 2, 2, false);
    EXPECT_EQ(img.width, 2u);
    EXPECT_EQ(img.height, 2u);
    EXPECT_EQ(img.rgba.data(), data);  // taken over, not copied
    // A 2 by 2 image needs 2 * 2 * 4 = 16 bytes, so this is one too few. For 0 by 0 the same 15
    // bytes are too many, and that must throw as well.
    std::vector<std::uint8_t> short_buf(15);
    EXPECT_THROW(ui_pixmap_to_color_image(std::span<const std::uint8_t>(short_buf), 2, 2, false), InternalError);
    EXPECT_THROW(ui_pixmap_to_color_image(std::span<const std::uint8_t>(short_buf), 0, 0, false), InternalError);
    // 0 * 5 * 4 is 0 bytes, so an empty buffer is an exact match and an image without area is
    // accepted.
    EXPECT_NO_THROW(ui_pixmap_to_color_image(std::vector<std::uint8_t>{}, 0, 5, false));
    // Display P3: premultiplied red becomes sRGB red; half-transparent pixels stay premultiplied.
    std::vector<std::uint8_t> p3{255, 0, 0, 255, 128, 0, 0, 128};
    UiColorImage conv = ui_pixmap_to_color_image(std::span<const std::uint8_t>(p3), 2, 1, true);
    EXPECT_EQ(conv.rgba[0], 255);
    EXPECT_EQ(conv.rgba[1], 0);
    EXPECT_EQ(conv.rgba[3], 255);
    // In a premultiplied pixel no channel may exceed its alpha, here 128, even where the
    // conversion pushes red past its range.
    EXPECT_LE(conv.rgba[4], 128);
    EXPECT_EQ(conv.rgba[7], 128);
    EXPECT_EQ(p3[4], 128);  // the caller's buffer is untouched
}

TEST(UiFonts, Semibold) { EXPECT_EQ(ui_font_semibold(13), (UiFontSpec{13, "semibold"})); }

}  // namespace
}  // namespace zelto
