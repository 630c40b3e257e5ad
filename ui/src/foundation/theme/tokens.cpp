/*
 * Holds the light and dark palettes the widgets and the look derivation draw from. Both come from
 * make, which writes the two values of a colour side by side and picks one by the dark flag. The
 * accessors build their palette on first call and then hand out the same constant object.
 */
#include "zelto/ui/theme/tokens.hpp"

namespace zelto {
namespace {

Tokens make(bool dark) {
    // The light value comes first and the dark one second, as in the base look.
    auto c = [dark](std::uint32_t light, std::uint32_t dk) { return ui_rgb(dark ? dk : light); };
    Tokens t;
    t.bg = c(0xFFFFFF, 0x2C2C2C);
    t.panel_bg = c(0xFFFFFF, 0x2C2C2C);
    t.canvas_bg = c(0xF5F5F5, 0x1E1E1E);
    t.border = c(0xE6E6E6, 0x444444);
    t.border_strong = c(0xD9D9D9, 0x555555);
    t.text = c(0x1E1E1E, 0xFFFFFF);
    t.text_secondary = c(0x6E6E6E, 0xB3B3B3);
    t.text_tertiary = c(0xB3B3B3, 0x757575);
    t.icon = c(0x1E1E1E, 0xF5F5F5);
    t.icon_secondary = c(0x757575, 0xB3B3B3);
    t.hover_bg = c(0xF5F5F5, 0x383838);
    t.pressed_bg = c(0xE6E6E6, 0x444444);
    t.field_bg = c(0xF5F5F5, 0x383838);
    t.border_hover = c(0xE6E6E6, 0x4D4D4D);
    t.accent = c(0x0D99FF, 0x0D99FF);
    t.accent_hover = c(0x007BE5, 0x3DADFF);
    t.link = c(0x006BD1, 0x7CC4F8);
    t.selected_bg = c(0xE5F4FF, 0x2A455C);
    t.selected_bg_subtle = c(0xF2F9FF, 0x2D3741);
    t.component = c(0x9747FF, 0xD27CFF);
    t.component_bg = c(0xF1E9FF, 0x3E3052);
    t.danger = c(0xF24822, 0xF24822);
    t.success = c(0x14AE5C, 0x14AE5C);
    t.warning = c(0xFFCD29, 0xFFCD29);
    t.measure = c(0xF24822, 0xF24822);
    t.tab_bar_bg = c(0xE8E8E8, 0x1E1E1E);
    t.tab_selected_bg = c(0xFFFFFF, 0x2C2C2C);
    t.shadow = UiColor{0, 0, 0, static_cast<std::uint8_t>(dark ? 90 : 40)};  // black: premultiplied as is
    // The menu colours are equal in both themes, so menus stay dark in the light one too.
    t.menu_bg = c(0x1E1E1E, 0x1E1E1E);
    t.menu_text = c(0xFFFFFF, 0xFFFFFF);
    t.menu_highlight = c(0x0D99FF, 0x0D99FF);
    t.menu_text_secondary = c(0x9A9A9A, 0x9A9A9A);
    t.focus_ring = c(0x006BD1, 0x0D99FF);
    // ui_visuals_from_tokens reads this flag to choose its base look.
    t.dark = dark;
    return t;
}

}  // namespace

const Tokens& ui_tokens_light() {
    // Initialised once, even with concurrent first calls; the reference stays valid until static
    // destruction at exit.
    static const Tokens t = make(false);
    return t;
}

const Tokens& ui_tokens_dark() {
    static const Tokens t = make(true);
    return t;
}

}  // namespace zelto
