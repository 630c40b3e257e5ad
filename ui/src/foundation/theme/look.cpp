/*
 * Turns design tokens into a UiLook, and a UiLook into ImGui style values. ui_visuals_from_tokens
 * starts from ui_look_base and overwrites what the tokens decide; ui_look_apply then copies the
 * parts ImGui has a slot for. Beside that path, document colours and pixel buffers are converted
 * to the toolkit's 8-bit form, through a colour profile conversion where one applies. No state is
 * kept here between calls.
 */
#include "zelto/ui/theme/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "zelto/base/internal_error.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/ui/host/slots.hpp"

namespace zelto {
namespace {

// The accent at 30 %: each channel × 0.3 + 0.5, truncated.
UiColor scaled(UiColor c, float f) {
    // Adding 0.5 before the cast rounds to nearest: 153 × 0.3 + 0.5 = 46.4 becomes 46. Alpha is
    // scaled along with the colour channels, so a premultiplied colour stays premultiplied, and an
    // opaque accent becomes a tint with alpha 77.
    auto ch = [f](std::uint8_t v) {
        float x = std::clamp(static_cast<float>(v) * f + 0.5f, 0.0f, 255.0f);
        return static_cast<std::uint8_t>(x);
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

std::uint8_t channel8(float v) {
    // NaN would pass through clamp unchanged, so it is caught first. Infinity also gives 0 here,
    // whereas a finite value above 1, such as 1.2, gives 255.
    if (!std::isfinite(v)) return 0;
    float c = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint8_t>(std::clamp(saturating_round<int>(c), 0, 255));
}

ImVec4 to_vec(UiColor c) {
    ImU32 packed = ui_color_to_toolkit(c);
    return ImGui::ColorConvertU32ToFloat4(packed);
}

}  // namespace

UiLook ui_look_base(bool dark) {
    // Neutral standard looks; every field the tokens decide is overridden by the derivation.
    UiLook l;
    l.dark = dark;
    // Arguments run light first, then dark; swapping them exchanges the two themes for that field.
    auto g = [dark](std::uint32_t light, std::uint32_t dk) { return ui_rgb(dark ? dk : light); };
    l.text = g(0x3C3C3C, 0xD2D2D2);
    // Widget looks are filled by position, here and in the derivation below, so reordering the
    // members of UiWidgetLook would silently change them.
    l.noninteractive = {g(0xF8F8F8, 0x1B1B1B), g(0xF8F8F8, 0x1B1B1B), {1, g(0xBEBEBE, 0x3C3C3C)}, {1, g(0x505050, 0x8C8C8C)}, 2};
    l.inactive = {g(0xE6E6E6, 0x3C3C3C), g(0xE6E6E6, 0x3C3C3C), {0, {}}, {1, g(0x3C3C3C, 0xB4B4B4)}, 2};
    l.hovered = {g(0xDCDCDC, 0x464646), g(0xDCDCDC, 0x464646), {1, g(0x696969, 0x969696)}, {1.5f, g(0x000000, 0xF0F0F0)}, 3};
    l.active = {g(0xA5A5A5, 0x373737), g(0xA5A5A5, 0x373737), {1, g(0x000000, 0xFFFFFF)}, {2, g(0x000000, 0xFFFFFF)}, 2};
    l.open = {g(0xDCDCDC, 0x2D2D2D), g(0xDCDCDC, 0x2D2D2D), {1, g(0xA0A0A0, 0x3C3C3C)}, {1, g(0x000000, 0xD2D2D2)}, 2};
    l.selection_bg = g(0x90D1FF, 0x005C80);
    l.selection_stroke = {1, g(0x00538A, 0xC0DEFF)};
    l.hyperlink = g(0x009BFF, 0x5AAAFF);
    l.faint_bg = g(0xF7F7F7, 0x050505);
    l.text_edit_bg = g(0xFFFFFF, 0x0A0A0A);
    l.window_rounding = 6;
    l.window_fill = g(0xF8F8F8, 0x1B1B1B);
    l.window_stroke = {1, g(0xBEBEBE, 0x3C3C3C)};
    l.window_shadow = {{10, 20}, 15, 0, UiColor{0, 0, 0, static_cast<std::uint8_t>(dark ? 96 : 25)}};
    l.menu_rounding = 6;
    l.popup_shadow = {{6, 10}, 8, 0, UiColor{0, 0, 0, static_cast<std::uint8_t>(dark ? 96 : 25)}};
    l.panel_fill = g(0xF8F8F8, 0x1B1B1B);
    l.text_cursor = {2, g(0x00538A, 0xC0DEFF)};
    return l;
}

// Builds on the base of the same darkness, so a field left unassigned below still suits the theme.
UiLook ui_visuals_from_tokens(const Tokens& t) {
    UiLook l = ui_look_base(t.dark);
    l.text = t.text;
    const UiColor clear{};
    l.noninteractive.bg_fill = t.panel_bg;
    l.noninteractive.bg_stroke = {1, t.border};
    l.inactive = {t.field_bg, clear, {0, clear}, {1, t.text}, 5};
    l.hovered = {t.hover_bg, t.hover_bg, {1, t.border_hover}, {1, t.text}, 5};
    l.active = {t.pressed_bg, t.pressed_bg, {1, t.accent}, {1, t.text}, 5};
    // These two looks are patched rather than replaced. The open look therefore keeps its fills
    // and its background stroke colour from the base, while text colour, rounding and stroke width
    // follow the others.
    for (UiWidgetLook* w : {&l.noninteractive, &l.open}) {
        w->fg_stroke = {1, t.text};
        w->rounding = 5;
        w->bg_stroke.width = 1;
    }
    l.selection_stroke = {1, t.accent};
    l.selection_bg = scaled(t.accent, 0.3f);
    l.hyperlink = t.link;
    l.faint_bg = t.hover_bg;
    l.text_edit_bg = t.field_bg;
    l.window_rounding = 13;
    l.window_fill = t.panel_bg;
    l.window_stroke = {1, t.border};
    l.window_shadow = {{0, 8}, 24, 0, t.shadow};
    l.menu_rounding = 13;
    l.popup_shadow = {{0, 4}, 16, 0, t.shadow};
    l.panel_fill = t.panel_bg;
    l.text_cursor = {1, t.accent};
    return l;
}

// ImGui's own palette is loaded first because it writes the whole colour table; called after the
// assignments, it would wipe them out. Colours not assigned below keep ImGui's dark or light
// default.
void ui_look_apply(const UiLook& l, ImGuiStyle& s) {
    if (l.dark) ImGui::StyleColorsDark(&s);
    else ImGui::StyleColorsLight(&s);
    ImVec4* c = s.Colors;
    c[ImGuiCol_Text] = to_vec(l.text);
    c[ImGuiCol_WindowBg] = to_vec(l.window_fill);
    c[ImGuiCol_ChildBg] = to_vec(l.panel_fill);
    c[ImGuiCol_PopupBg] = to_vec(l.window_fill);
    c[ImGuiCol_Border] = to_vec(l.noninteractive.bg_stroke.color);
    c[ImGuiCol_FrameBg] = to_vec(l.inactive.bg_fill);
    c[ImGuiCol_FrameBgHovered] = to_vec(l.hovered.bg_fill);
    c[ImGuiCol_FrameBgActive] = to_vec(l.active.bg_fill);
    c[ImGuiCol_Button] = to_vec(l.inactive.weak_bg_fill);
    c[ImGuiCol_ButtonHovered] = to_vec(l.hovered.weak_bg_fill);
    c[ImGuiCol_ButtonActive] = to_vec(l.active.weak_bg_fill);
    // The selection colour serves both selected rows and selected text, so changing it in the look
    // alters the two together.
    c[ImGuiCol_Header] = to_vec(l.selection_bg);
    c[ImGuiCol_HeaderHovered] = to_vec(l.hovered.bg_fill);
    c[ImGuiCol_HeaderActive] = to_vec(l.active.bg_fill);
    c[ImGuiCol_TextSelectedBg] = to_vec(l.selection_bg);
    c[ImGuiCol_CheckMark] = to_vec(l.selection_stroke.color);
    c[ImGuiCol_SliderGrab] = to_vec(l.selection_stroke.color);
    c[ImGuiCol_SliderGrabActive] = to_vec(l.selection_stroke.color);
    c[ImGuiCol_NavHighlight] = to_vec(l.selection_stroke.color);
    c[ImGuiCol_Separator] = to_vec(l.noninteractive.bg_stroke.color);
    // ImGui has a single frame rounding for every widget state, so the resting look supplies it. A
    // different rounding in the hovered or active look, such as 3 in the base, does not reach
    // ImGui.
    s.FrameRounding = l.inactive.rounding;
    s.GrabRounding = l.inactive.rounding;
    s.TabRounding = l.inactive.rounding;
    s.WindowRounding = l.window_rounding;
    s.PopupRounding = l.menu_rounding;
    s.ChildRounding = l.window_rounding;
    s.WindowBorderSize = l.window_stroke.width;
    s.PopupBorderSize = l.window_stroke.width;
    // Frames get no ImGui border, so the background strokes of the resting, hovered and active
    // looks have no effect through this style.
    s.FrameBorderSize = 0;
}

// The order matters: the profile conversion works on the float colour, rounding to 8 bits follows,
// and premultiplying by alpha comes last.
UiColor ui_screen_color_with(const std::optional<ColorConverter>& conversion, Color color) {
    Color c = doc_convert_color(conversion, color);
    return ui_premultiply(channel8(c.r), channel8(c.g), channel8(c.b), channel8(c.a));
}

UiColor ui_screen_color(UiContext& ctx, Color color) { return ui_screen_color_with(ui_screen_conversion(ctx), color); }

// Takes the buffer by value so that a caller can move it in and the profile conversion can work in
// place. Throws InternalError when the size does not match four bytes per pixel.
UiColorImage ui_pixmap_to_color_image(std::vector<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                      bool is_display_p3) {
    // The remainder is tested separately because the division drops it: a 2 × 2 image needs 16
    // bytes, and 17 / 4 is also 4. Widening width first keeps the product from wrapping in 32
    // bits.
    if (pixels.size() / 4 != std::size_t{width} * height || pixels.size() % 4 != 0)
        throw InternalError("pixel buffer of " + std::to_string(pixels.size()) + " bytes for a " + std::to_string(width) +
                            " × " + std::to_string(height) + " image");
    if (is_display_p3)
        doc_color_convert_pixels(doc_color_profile_converter(ColorProfile::displayP3, ColorProfile::srgb), pixels);
    return UiColorImage{width, height, std::move(pixels)};
}

// For callers that keep their pixels: the bytes are copied, so a conversion leaves the source
// untouched.
UiColorImage ui_pixmap_to_color_image(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                      bool is_display_p3) {
    return ui_pixmap_to_color_image(std::vector<std::uint8_t>(pixels.begin(), pixels.end()), width, height, is_display_p3);
}

UiFontSpec ui_font_semibold(float size) { return UiFontSpec{size, "semibold"}; }

}  // namespace zelto
