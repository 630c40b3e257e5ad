#pragma once
// Keyboard navigation between the window's regions (toolbar, left panel, canvas, right panel) and
// between the widgets of a region, focus that follows into a popup and back, and the descriptions that
// split a widget text into its label and shortcut. The toolkit's own Tab and arrow navigation is off:
// every focus move is made here, over the widgets of the previous frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/event.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/host/widget_record.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {

using shell::A11yRegion;
using shell::A11yRegions;
using shell::UiState;
using shell::WindowFrame;

// Whether a dialog takes the keyboard when it opens: never (Tab or a region key enters it), always, or
// when the keyboard moved focus last (a popup a pointer opened leaves the arrows to the canvas).
enum class A11yDialogFocus : std::uint8_t { entered, on_open, from_keyboard };

// Navigation state of a window beyond the interface state's fields (kept in the store per window).
struct A11yNavState {
    struct Tracking {
        UiLayer layer;
        UiId opener = 0;
        UiId popup = 0;
        UiRect opener_rect{};  // where the opener was: a control drawn there after takes the focus back
    };
    std::optional<Tracking> popup;  // focus was moved into this popup
    std::vector<Tracking> submenus; // and on into these, opened from its rows, innermost last
    UiId enter_pending = 0;         // a popup row pressed by the keyboard: its submenu takes focus once shown
    std::uint8_t enter_frames = 0;  // frames the press above waits for its submenu
    std::optional<UiLayer> dialog;      // the topmost dialog drawn this frame
    std::optional<UiLayer> dialog_known; // the one drawn last frame
    // The dialogs open, bottom first, each with what had focus when it opened: that gets it back when
    // the dialog closes, also when one opened from inside another closes and the other stays.
    std::vector<std::pair<UiLayer, UiId>> dialogs_open;
    A11yDialogFocus dialog_focus = A11yDialogFocus::entered;        // of the topmost dialog this frame
    A11yDialogFocus dialog_focus_known = A11yDialogFocus::entered;  // of the one drawn last frame
    std::optional<UiLayer> focus_settled;  // the dialog whose taking of the keyboard was decided
    UiId remembered_right = 0;      // last widget focused in the right panel, to scroll into view once
    std::uint8_t layer_refocus = 0; // frames left in which focus follows the selected layer row
};
A11yNavState& a11y_nav_state(UiContext& ctx);

// What belongs to other parts of the interface: the idle test, the layers panel's arrow-key walk and the
// key-action runner. Left empty: every window is idle when it shows a document and nothing modal is
// open, layer arrows do nothing and key actions are not run.
struct A11yNavHooks {
    std::function<bool(const UiState&)> idle;
    std::function<bool(UiState&, std::string_view key, bool shift)> layer_arrow;
    std::function<void(UiState&, std::string_view action)> run_key_action;
};

A11yRegion a11y_region_at(const A11yRegions& regions, float x, float y);
// Once per frame, early in the layout, before the panels draw.
void a11y_navigation(WindowFrame wf, UiContext& ctx, const A11yNavHooks& hooks = {});
void a11y_enter_region(WindowFrame wf, UiContext& ctx, A11yRegion region);
void focus_step(WindowFrame wf, UiContext& ctx, A11yRegion region, int step);
// The dialog host, for each dialog it draws (the last one drawn is the topmost): Tab cycles that layer's
// controls while a dialog is open.
void a11y_dialog_drawn(UiContext& ctx, UiLayer layer, A11yDialogFocus focus = A11yDialogFocus::entered);
// The focused widget's recorded label; empty when nothing has focus.
std::string a11y_focused_label(UiContext& ctx);
// Takes the remembered right-panel widget and gives its rectangle when the right panel's scrolling area
// (visible rectangle) must scroll to show it.
std::optional<UiRect> a11y_scroll_to_remembered(UiContext& ctx, const A11yRegions& known, UiRect visible);

// Removes every key event of this frame with that key, exactly those modifiers and that pressed state.
void ui_consume_chord(UiContext& ctx, std::string_view key, const UiMods& mods, bool pressed);
// Switches the toolkit's own keyboard navigation off and drops a Tab move it queued this frame.
void ui_toolkit_navigation_off(UiContext& ctx);

// Describe a widget by its text; a focused widget's label becomes the focused label.
void ui_a11y_button_text(UiContext& ctx, UiId id, UiRect rect, std::string_view text);
void ui_a11y_toggle_text(UiContext& ctx, UiId id, UiRect rect, std::string_view text, bool on);
void ui_a11y_combo_box(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view value,
                       bool expanded);

}  // namespace zelto
