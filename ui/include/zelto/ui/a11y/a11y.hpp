#pragma once
// Accessibility: one builder per kind of widget fills the widget's node of this frame's tree (only while
// a tree is being built), and `A11yState` notes the focused widget's label and how its ring is drawn.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto {

// The roles are listed in a11y/role.hpp; a caller that names one includes it.
enum class A11yRole : std::uint8_t;

// How shortcut texts are written: words ("Ctrl+Shift+K") or glyphs ("⇧⌘K"). Process-wide; word style
// until the keyboard layer first sets it.
enum class ShortcutStyle : std::uint8_t { word, glyph };
ShortcutStyle ui_shortcut_style();
void ui_shortcut_style_set(ShortcutStyle style);

// Number text of descriptions: rounded to 2 decimals, whole numbers without a point, empty when not finite.
std::string ui_number_text(double v);

// A widget text "Label  Shortcut" split at its first two spaces: the label without trailing white space,
// the shortcut without leading white space; no shortcut when nothing but white space follows.
std::pair<std::string_view, std::optional<std::string_view>> ui_a11y_split_label(std::string_view text);

// Builders (a focused widget's label also becomes the focused label): true when a node was filled; false (and nothing done) when no tree is built this frame.
// Without a shortcut given, one carried in the text ("Label  Shortcut") goes into the key binding.
bool ui_a11y_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label,
                    std::optional<std::string_view> shortcut = std::nullopt);
bool ui_a11y_toggle_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool toggled,
                           std::optional<std::string_view> shortcut = std::nullopt);
bool ui_a11y_menu_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool expanded);
bool ui_a11y_expand_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool expanded);
bool ui_a11y_link(UiContext& ctx, UiId id, UiRect rect, std::string_view label);
bool ui_a11y_tab(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool selected);
bool ui_a11y_text_input(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view text);
bool ui_a11y_color_well(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view value);
bool ui_a11y_combo_node(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view value,
                        bool expanded);
bool ui_a11y_radio(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool selected);
bool ui_a11y_checkbox(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool checked);
bool ui_a11y_spin_button(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::optional<double> number,
                         std::string_view suffix, std::string_view fallback);
// A value along a range (none for one of two axes); `value_text` is what a reader says of it.
bool ui_a11y_slider(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::optional<double> value, double minimum,
                    double maximum, std::string_view value_text);
bool ui_a11y_status(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view description);
bool ui_a11y_option(UiContext& ctx, UiId id, UiRect rect, std::string_view label, bool selected);
enum class A11yCheck : std::uint8_t { not_checkable, unchecked, checked };
bool ui_a11y_menu_item(UiContext& ctx, UiId id, UiRect rect, std::string_view label, A11yCheck check,
                       std::string_view shortcut);
bool ui_a11y_submenu_item(UiContext& ctx, UiId id, UiRect rect, std::string_view label);
bool ui_a11y_disabled(UiContext& ctx, UiId id, UiRect rect);
bool ui_a11y_tree_item(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view base_description,
                       unsigned depth, std::optional<bool> expanded, bool selected, bool hidden, bool locked);
// The page rectangle of the keyboard selection box.
struct A11yBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// `summary` gives the canvas's selection summary; it is called only when a node is filled and no box is given.
bool ui_a11y_canvas(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::optional<A11yBox> box,
                    const std::function<std::string()>& summary);
bool ui_a11y_node(UiContext& ctx, UiId id, UiRect rect, A11yRole role, std::string_view label);
bool ui_a11y_set_bounds(UiContext& ctx, UiId id, UiRect rect);
// A dialog's node, named by its title; every node made until `ui_a11y_dialog_end` is inside it.
bool ui_a11y_dialog_begin(UiContext& ctx, UiId id, UiRect rect, std::string_view title);
void ui_a11y_dialog_end(UiContext& ctx);

// While `editor` holds the keyboard, readers are told the node of `node` does (a field's editor for the field).
void ui_a11y_focus_stand_in(UiContext& ctx, UiId editor, UiId node);
// `node` holds the keyboard for readers this frame, whatever the window's focus says: a field the
// toolkit keeps focused itself.
void ui_a11y_focus_override(UiContext& ctx, UiId node);
// The row `owner` highlights while it holds the keyboard (a query field's chosen result).
void ui_a11y_active_descendant(UiContext& ctx, UiId owner, UiId row);
// A text readers are told politely, by the window that next publishes its tree; any thread. The latest
// few are kept while no reader listens.
void ui_a11y_announce(std::string_view text);
std::vector<std::string> ui_a11y_announcements_take();

// The line of `text` holding the byte `offset` (clamped to the text), without its line break: what a
// reader follows of a text being edited on the canvas.
std::string_view ui_a11y_line_at(std::string_view text, std::size_t offset);

// A11yState, kept under "zelto_a11y" and shared by every window.
struct A11yState {
    std::string focus_label;
    UiId canvas_id = 0;
    UiId self_drawn_focus_id = 0;
    UiId ring_id = 0;
    UiRect ring_rect;
    UiRect ring_clip;
};
void ui_a11y_focus_label(UiContext& ctx, std::string_view label);
std::string ui_a11y_focus_label_get(UiContext& ctx);
void ui_a11y_focus_id(UiContext& ctx, UiId widget);
void ui_a11y_focus_ring_set(UiContext& ctx, UiId widget, UiRect ring, UiRect clip);
void ui_a11y_canvas_id_set(UiContext& ctx, UiId canvas);
UiId ui_a11y_focus_get(UiContext& ctx);
struct A11yFocusMatch {
    bool self_drawn = false;
    bool canvas = false;
    UiId ring_id = 0;  // the ring widget when it matched, else 0
    UiRect ring_rect;  // read only when ring_id is not 0
    UiRect ring_clip;
};
A11yFocusMatch ui_a11y_focus_match(UiContext& ctx, UiId focused);
void ui_a11y_frame_reset(UiContext& ctx);

}  // namespace zelto
