#pragma once
// The theme tokens: 33 colour slots and the dark flag, with the built-in light and dark sets.
#include "zelto/ui/theme/color.hpp"

namespace zelto {

struct Tokens {
    UiColor bg;                   // 0
    UiColor panel_bg;             // 1 panel, window and popup fill
    UiColor canvas_bg;            // 2
    UiColor border;               // 3 hairlines, separators
    UiColor border_strong;        // 4 outlines of buttons, check boxes, radios
    UiColor text;                 // 5
    UiColor text_secondary;       // 6
    UiColor text_tertiary;        // 7 placeholders and hints
    UiColor icon;                 // 8
    UiColor icon_secondary;       // 9 chevrons, secondary icons
    UiColor hover_bg;             // 10
    UiColor pressed_bg;           // 11
    UiColor field_bg;             // 12
    UiColor border_hover;         // 13
    UiColor accent;               // 14
    UiColor accent_hover;         // 15
    UiColor link;                 // 16
    UiColor selected_bg;          // 17
    UiColor selected_bg_subtle;   // 18
    UiColor component;            // 19
    UiColor component_bg;         // 20
    UiColor danger;               // 21
    UiColor success;              // 22
    UiColor warning;              // 23
    UiColor measure;              // 24 measurement lines and labels
    UiColor tab_bar_bg;           // 25
    UiColor tab_selected_bg;      // 26
    UiColor shadow;               // 27 shadow of windows and popups
    UiColor menu_bg;              // 28
    UiColor menu_text;            // 29
    UiColor menu_highlight;       // 30
    UiColor menu_text_secondary;  // 31
    UiColor focus_ring;           // 32
    bool dark = false;

    friend bool operator==(const Tokens&, const Tokens&) = default;
};

// The built-in sets; a widget that finds no stored tokens uses the light one.
const Tokens& ui_tokens_light();
const Tokens& ui_tokens_dark();

}  // namespace zelto
