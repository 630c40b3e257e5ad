#pragma once
// Menu rows and the popups that hold them. One popup is open per window at a fixed place on the top
// layer; a press outside it (and outside its widget) or Escape closes it.
#include <cstdint>
#include <string>
#include <string_view>

#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {

inline constexpr float kMenuRowHeight = 26;
inline constexpr float kMenuLabelSize = 11.5f;

// One row of a menu, the palette or a popup's list, across the width left at the layout cursor: the
// press and the keyboard's activation, its keyboard focus and its accessibility node, the same for
// every row whatever it paints. `key` tells rows with one parent id apart.
struct UiMenuRow {
    UiRect rect;
    UiId id = 0;
    bool clicked = false;  // clicked or activated, and enabled
    bool lit = false;      // hovered or holding the keyboard
};
enum class UiMenuRowKind : std::uint8_t { item, submenu };
struct UiMenuRowItem {
    std::string_view key;
    float height = kMenuRowHeight;
    float min_width = 0;        // the row is at least this wide, else the width left
    std::string_view label;     // what a reader says
    std::string_view shortcut;  // empty: none
    A11yCheck check = A11yCheck::not_checkable;
    bool enabled = true;
    UiMenuRowKind kind = UiMenuRowKind::item;
};
UiMenuRow ui_menu_row(UiContext& ctx, const UiMenuRowItem& item);

// A row with a label and an optional shortcut text (empty: none); true when clicked or activated.
bool ui_menu_item(UiContext& ctx, std::string_view label, std::string_view shortcut);
bool ui_menu_item_check(UiContext& ctx, bool checked, std::string_view label, std::string_view shortcut);
// Width of a row for the label and shortcut texts: ceil(label + 16), or ceil(label + shortcut + 40).
float ui_menu_row_width(float label_width, float shortcut_width, bool has_shortcut);

// The popup id of a widget: its id with "popup".
std::string ui_popup_id(const UiResult& widget);
bool ui_popup_is_open(UiContext& ctx, std::string_view popup);
// Whether the popup of a widget (its id with "popup") is open in the current window.
bool ui_popup_is_open(UiContext& ctx, const UiResult& widget);
// A click on the widget opens or closes the popup below it; true while it is open, then the caller
// draws the rows and calls ui_popup_end. The popup is at least as wide as the widget and `min_width`.
bool ui_popup_below(UiContext& ctx, const UiResult& widget, float min_width = 0);
// Opened by a secondary click on the row at the pointer; a primary click on the row closes it.
bool ui_context_popup(UiContext& ctx, const UiResult& row);
void ui_popup_end(UiContext& ctx);
void ui_popup_close(UiContext& ctx);
// Closes the open popup when nothing has drawn it for two frames (the box holding its widget closed):
// left open, it would keep every key from the canvas.
void ui_popup_forget_unshown(UiContext& ctx);
// A popup shown this frame from the widget holding the keyboard: its layer and that widget. The
// keyboard navigation takes it once a frame to move focus into the popup's rows.
struct UiPopupOpened {
    UiId popup = 0;
    UiId opener = 0;
};
UiPopupOpened ui_popup_opened_take(UiContext& ctx);
// For a popup drawn by its own code, inside its layer: records it when `opener` holds the keyboard.
void ui_popup_opened_record(UiContext& ctx, UiId opener);
// The row of the list on `popup_layer` that shows its drop-down's value (the value's label, a ticked row
// or a checked one), as drawn last frame: where the keyboard starts in the list. 0 when none.
UiId ui_popup_current_row(UiContext& ctx, UiId popup_layer);

}  // namespace zelto
