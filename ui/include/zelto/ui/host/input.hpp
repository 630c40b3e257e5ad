#pragma once
// Named queries of this frame's input, focus, areas, popups and window state, over the per-window event
// list of the host context. Queries that remove input take key presses out of the window's list and
// hide them from the toolkit for the rest of the frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/event.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/widget_record.hpp"
#include "zelto/ui/host/window_ids.hpp"

namespace zelto {

// Wanted modifiers of a key press.
struct UiWantMods {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool mac_cmd = false;
    bool command = false;
};
// Loose: a wanted Alt or Shift must be held, an unwanted one may be; Ctrl and Command as wanted; a
// wanted macOS Cmd must be held with Ctrl exactly as wanted. Exact: Alt and Shift exactly as wanted too.
bool ui_mods_match_loose(const UiMods& held, const UiWantMods& want);
bool ui_mods_match_exact(const UiMods& held, const UiWantMods& want);

// Keyboard (the window is the current one of `ctx` unless given).
bool ui_consume_escape(UiContext& ctx, SystemWindowId window);
bool ui_consume_key(UiContext& ctx, std::string_view key, SystemWindowId window);
bool ui_consume_key_mods(UiContext& ctx, const UiWantMods& mods, std::string_view key, SystemWindowId window);
bool ui_consume_key_shift(UiContext& ctx, bool shift, std::string_view key, SystemWindowId window);
bool ui_consume_arrow_up(UiContext& ctx, SystemWindowId window);
bool ui_consume_arrow_down(UiContext& ctx, SystemWindowId window);
bool ui_consume_enter(UiContext& ctx, SystemWindowId window);
bool ui_consume_commit(UiContext& ctx, SystemWindowId window);
bool ui_escape_pressed(UiContext& ctx);
bool ui_enter_pressed(UiContext& ctx);
bool ui_key_pressed(UiContext& ctx, std::string_view key);
bool ui_key_pressed_bare(UiContext& ctx, std::string_view key);
// A new press of the key with no modifier held: not a repeat of a key held down. What activates a
// control, so that a held key acts once and its repeats don't act on what the first press led to.
bool ui_key_pressed_fresh(UiContext& ctx, std::string_view key);
bool ui_shortcut_pressed(UiContext& ctx, std::string_view key, const UiWantMods& mods);
std::uint32_t ui_typed_scripts(UiContext& ctx);
double ui_input_time(UiContext& ctx);
// Copy, cut and paste requests of this frame; consuming removes them. Paste gives the clipboard text.
bool ui_copy_requested(UiContext& ctx);
bool ui_cut_requested(UiContext& ctx);
std::optional<std::string> ui_paste_requested(UiContext& ctx);
bool ui_consume_clipboard_event(UiContext& ctx, UiEventKind kind, SystemWindowId window);

// Pointer.
bool ui_pointer_any_click(UiContext& ctx);
bool ui_pointer_clicked(UiContext& ctx, UiButton button);
bool ui_pointer_double_clicked(UiContext& ctx, UiButton button);
bool ui_pointer_triple_clicked(UiContext& ctx, UiButton button);
bool ui_primary_triple_clicked(UiContext& ctx);
bool ui_secondary_clicked(UiContext& ctx);
bool ui_primary_pressed(UiContext& ctx);
bool ui_primary_released(UiContext& ctx);
bool ui_primary_down(UiContext& ctx);
bool ui_pressed_outside(UiContext& ctx, UiRect rect);
bool ui_pressed_outside_both(UiContext& ctx, UiRect rect, std::optional<UiRect> second);
bool ui_drag_should_cancel(UiContext& ctx, SystemWindowId window);

// Window being drawn.
bool ui_window_maximized(UiContext& ctx);
bool ui_window_fullscreen(UiContext& ctx);
bool ui_window_maximized_or_fullscreen(UiContext& ctx);
bool ui_window_focused(UiContext& ctx);
bool ui_window_close_requested(UiContext& ctx);

// Popups: one open popup per window, by id text.
void ui_popup_open_at(UiContext& ctx, std::string_view popup, UiVec2 pos);
// Width in points of the text on one line, without wrapping, in the toolkit's current font at `size` points.
float ui_text_width(std::string_view text, float size);

// Focus, areas, input and style operations.
std::optional<UiRect> ui_area_rect(UiContext& ctx, UiId area);
void ui_focus_request(UiContext& ctx, UiId id);
void ui_focus_surrender(UiContext& ctx, std::uint64_t node);
void ui_focus_clear(UiContext& ctx);
void ui_focus_move_cancel(UiContext& ctx);
UiId ui_focused_widget(UiContext& ctx);
bool ui_has_focus(UiContext& ctx, std::string_view key);
bool ui_has_focus_id(UiContext& ctx, UiId id);
struct UiKeyPress {
    std::string key;
    UiMods mods;
    friend bool operator==(const UiKeyPress&, const UiKeyPress&) = default;
};
std::optional<UiKeyPress> ui_first_key_press(UiContext& ctx);
// This frame's key presses in the current window, oldest first; nothing is taken out.
std::vector<UiEvent> ui_key_presses(UiContext& ctx);
int ui_consume_tab_dir(UiContext& ctx);
void ui_consume_tab(UiContext& ctx);
std::optional<double> ui_arrow_nudge_step(UiContext& ctx, double big, double small);
std::optional<float> ui_pen_pressure(UiContext& ctx);
std::pair<bool, bool> ui_primary_press_and_hold(UiContext& ctx);
struct UiEnterEscape {
    bool enter = false;
    bool enter_command = false;
    bool escape = false;
};
UiEnterEscape ui_enter_escape_pressed(UiContext& ctx);
struct UiPressRelease {
    bool pressed = false;
    bool released = false;
    bool alt = false;
};
UiPressRelease ui_pointer_press_release(UiContext& ctx);
struct UiScrub {
    double dx = 0;
    bool shift = false;
    bool alt = false;
};
UiScrub ui_scrub_delta(UiContext& ctx, bool from_press);
std::vector<std::pair<UiId, UiRect>> ui_region_widgets(UiContext& ctx, const std::function<bool(const UiWidget&)>& filter);
UiId ui_layer_first_focusable(UiContext& ctx, UiLayer layer, UiId excluded);
// Installs the program's style (spacing, text styles, animation) into the host and toolkit contexts.
void ui_style_install(UiContext& ctx, bool reduce_motion);
// The frame's text-input area (the canvas) and caret; the host passes them to the platform.
void ui_ime_rect_set(UiContext& ctx, UiRect input_area, UiRect caret);

}  // namespace zelto
