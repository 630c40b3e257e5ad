/*
 * Answers questions about the current window's input by scanning the event list and held state
 * that its UiWindowFrame carries. Readers leave the list as it is; the consume functions erase
 * what they match, and for key presses also mute the key in ImGui, so a consumer that runs first
 * hides the press from code after it. With no window found, queries answer as if nothing happened,
 * apart from ui_drag_should_cancel, which says to cancel. Functions that set focus, popup or IME
 * state write to the window from ctx.current().
 */
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "zelto/ui/a11y/a11y.hpp"
#include "i18n/script_classes.hpp"

namespace zelto {
namespace {

// The result can be null when the context has no such window, so callers test it before use. The
// cast is there only to call find_window; nothing is changed through it.
const UiWindowFrame* cur(const UiContext& ctx_c) {
    auto& ctx = const_cast<UiContext&>(ctx_c);
    return ctx.find_window(ctx.current_window());
}

// Key repeats count as presses here; ui_key_pressed_fresh is the query that also tests for repeat.
bool is_press(const UiEvent& e) { return e.kind == UiEventKind::key && e.pressed; }

// Takes matching key presses out of the window's list and out of the toolkit's view of this frame.
template <class Pred>
bool remove_presses(UiContext& ctx, std::uint32_t window, Pred&& pred) {
    UiWindowFrame* w = ctx.find_window(window);
    if (!w) return false;
    bool any = false;
    // All matching presses go, not just the first: two Enter presses in one frame are both taken
    // and give a single true.
    std::erase_if(w->events, [&](const UiEvent& e) {
        if (!is_press(e) || !pred(e)) return false;
        any = true;
        if (ImGuiContext* g = ctx.imgui(); g && e.toolkit_key >= 0 && e.toolkit_key < IM_ARRAYSIZE(g->IO.KeysDownDuration)) {
            // Held but not newly pressed: widgets drawn later do not see the press.
            float& d = g->IO.KeysDownDuration[e.toolkit_key];
            // ImGui reads a duration of exactly 0 as "went down this frame". The smallest positive
            // float ends that without making the key look released; a negative duration, which
            // means not held, stays as it is.
            if (d == 0.0f) d = FLT_MIN;
        }
        return true;
    });
    return any;
}

template <class Pred>
bool any_event(const UiContext& ctx, Pred&& pred) {
    const UiWindowFrame* w = cur(ctx);
    if (!w) return false;
    for (const UiEvent& e : w->events)
        if (pred(e)) return true;
    return false;
}

// Under loose matching this still accepts a held Alt or Shift, but not Ctrl or Command.
constexpr UiWantMods kNoMods{};

bool is_tab_press(const UiEvent& e) { return e.key == "Tab" && !e.mods.ctrl && !e.mods.command; }

// Points on the edge are inside: with x from 0 to 10, 10 is inside and 10.5 is not. NaN needs its
// own test, since each comparison with it is false and it would pass for inside.
bool point_outside(UiVec2 p, UiRect r) {
    if (std::isnan(p.x) || std::isnan(p.y)) return true;
    return p.x < r.x0 || p.x > r.x1 || p.y < r.y0 || p.y > r.y1;
}

}  // namespace

// Alt and Shift held beyond what is wanted are ignored, while Ctrl or Command held when neither is
// wanted refuses the match. Wanting nothing, Shift+A matches and Ctrl+A does not.
bool ui_mods_match_loose(const UiMods& held, const UiWantMods& want) {
    if (want.alt && !held.alt) return false;
    if (want.shift && !held.shift) return false;
    if (!want.ctrl && !want.command) {
        if (held.ctrl || held.command) return false;
    } else {
        if (want.ctrl && !held.ctrl) return false;
        if (want.command && !held.command) return false;
    }
    // The branch above lets an extra Ctrl through when only Command is wanted; with mac_cmd
    // wanted, Ctrl has to be exactly as asked.
    if (want.mac_cmd && (!held.mac_cmd || held.ctrl != want.ctrl)) return false;
    return true;
}

// Only Alt and Shift become strict. Ctrl and Command keep the loose rule, so Ctrl held on top of a
// wanted Command still matches.
bool ui_mods_match_exact(const UiMods& held, const UiWantMods& want) {
    return held.alt == want.alt && held.shift == want.shift && ui_mods_match_loose(held, want);
}

// Because extra Shift and Alt are ignored, the order of calls matters: consuming plain "Z" first
// also takes Shift+Z, so the variant with more modifiers has to be asked for first.
bool ui_consume_key_mods(UiContext& ctx, const UiWantMods& mods, std::string_view key, std::uint32_t window) {
    return remove_presses(ctx, window, [&](const UiEvent& e) { return e.key == key && ui_mods_match_loose(e.mods, mods); });
}
bool ui_consume_key(UiContext& ctx, std::string_view key, std::uint32_t window) {
    return ui_consume_key_mods(ctx, kNoMods, key, window);
}
bool ui_consume_escape(UiContext& ctx, std::uint32_t window) { return ui_consume_key(ctx, "Escape", window); }
// With shift true the press must carry Shift; with false this equals ui_consume_key, which takes
// the key with or without it.
bool ui_consume_key_shift(UiContext& ctx, bool shift, std::string_view key, std::uint32_t window) {
    UiWantMods m;
    m.shift = shift;
    return ui_consume_key_mods(ctx, m, key, window);
}
bool ui_consume_arrow_up(UiContext& ctx, std::uint32_t window) { return ui_consume_key(ctx, "ArrowUp", window); }
bool ui_consume_arrow_down(UiContext& ctx, std::uint32_t window) { return ui_consume_key(ctx, "ArrowDown", window); }

bool ui_consume_enter(UiContext& ctx, std::uint32_t window) {
    {
        const UiWindowFrame* w = ctx.find_window(window);
        // Loose matching would take Shift+Enter as well, so Shift is tested beforehand, by the
        // window's held state. The press then stays in the list for others to read.
        if (!w || w->held.shift) return false;
    }
    return ui_consume_key(ctx, "Enter", window);
}

// Enter is tried first, and when it is taken a Tab from the same frame stays in the list. Ctrl+Tab
// and Command+Tab do not commit, as kNoMods refuses them.
bool ui_consume_commit(UiContext& ctx, std::uint32_t window) {
    if (ui_consume_enter(ctx, window)) return true;
    // Tab commits with or without Shift.
    return remove_presses(ctx, window,
                          [](const UiEvent& e) { return e.key == "Tab" && ui_mods_match_loose(e.mods, kNoMods); });
}

bool ui_escape_pressed(UiContext& ctx) { return ui_key_pressed(ctx, "Escape"); }
bool ui_enter_pressed(UiContext& ctx) { return ui_key_pressed(ctx, "Enter"); }
bool ui_key_pressed(UiContext& ctx, std::string_view key) {
    return any_event(ctx, [&](const UiEvent& e) { return is_press(e) && e.key == key; });
}
// Looks at the modifiers the window holds now, not those recorded with the press, and accepts
// repeats.
bool ui_key_pressed_bare(UiContext& ctx, std::string_view key) {
    const UiWindowFrame* w = cur(ctx);
    if (!w || w->held.any()) return false;
    return any_event(ctx, [&](const UiEvent& e) { return is_press(e) && e.key == key; });
}
// Stricter than ui_key_pressed_bare: neither the window nor the event may have modifiers, and a
// key kept down does not answer again on its repeats.
bool ui_key_pressed_fresh(UiContext& ctx, std::string_view key) {
    const UiWindowFrame* w = cur(ctx);
    if (!w || w->held.any()) return false;
    return any_event(ctx, [&](const UiEvent& e) { return is_press(e) && !e.repeat && e.key == key && !e.mods.any(); });
}
bool ui_shortcut_pressed(UiContext& ctx, std::string_view key, const UiWantMods& mods) {
    return any_event(ctx, [&](const UiEvent& e) { return is_press(e) && e.key == key && ui_mods_match_exact(e.mods, mods); });
}

// Ors together the script bits of typed and IME text; 0 when neither arrived this frame.
std::uint32_t ui_typed_scripts(UiContext& ctx) {
    std::uint32_t bits = 0;
    if (const UiWindowFrame* w = cur(ctx))
        for (const UiEvent& e : w->events)
            if (e.kind == UiEventKind::text || e.kind == UiEventKind::ime) bits |= ui_text_scripts(e.text);
    return bits;
}

double ui_input_time(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    return w ? w->time : 0;
}

bool ui_copy_requested(UiContext& ctx) {
    return any_event(ctx, [](const UiEvent& e) { return e.kind == UiEventKind::copy; });
}
bool ui_cut_requested(UiContext& ctx) {
    return any_event(ctx, [](const UiEvent& e) { return e.kind == UiEventKind::cut; });
}
// The first paste in the list wins. Pasting empty text still gives a value, so callers can tell it
// from no paste.
std::optional<std::string> ui_paste_requested(UiContext& ctx) {
    if (const UiWindowFrame* w = cur(ctx))
        for (const UiEvent& e : w->events)
            if (e.kind == UiEventKind::paste) return e.text;
    return std::nullopt;
}
bool ui_consume_clipboard_event(UiContext& ctx, UiEventKind kind, std::uint32_t window) {
    UiWindowFrame* w = ctx.find_window(window);
    if (!w) return false;
    return std::erase_if(w->events, [&](const UiEvent& e) { return e.kind == kind; }) > 0;
}

// Pointer.
namespace {
// A click is told by the release, and a release whose click count is 0 is none. No button means
// any button, and count 0 means any number of clicks, so the second release of a double click
// satisfies ui_pointer_clicked as well as ui_pointer_double_clicked. A third, with clicks at 3, is
// no longer a double click.
bool released_click(const UiEvent& e, std::optional<UiButton> b, int count) {
    return e.kind == UiEventKind::pointer_button && !e.pressed && e.clicks > 0 && (!b || e.button == *b) &&
           (count == 0 || e.clicks == count);
}
}  // namespace

bool ui_pointer_any_click(UiContext& ctx) {
    return any_event(ctx, [](const UiEvent& e) { return released_click(e, std::nullopt, 0); });
}
bool ui_pointer_clicked(UiContext& ctx, UiButton button) {
    return any_event(ctx, [&](const UiEvent& e) { return released_click(e, button, 0); });
}
bool ui_pointer_double_clicked(UiContext& ctx, UiButton button) {
    return any_event(ctx, [&](const UiEvent& e) { return released_click(e, button, 2); });
}
bool ui_pointer_triple_clicked(UiContext& ctx, UiButton button) {
    return any_event(ctx, [&](const UiEvent& e) { return released_click(e, button, 3); });
}
bool ui_primary_triple_clicked(UiContext& ctx) { return ui_pointer_triple_clicked(ctx, UiButton::primary); }
bool ui_secondary_clicked(UiContext& ctx) { return ui_pointer_clicked(ctx, UiButton::secondary); }
bool ui_primary_pressed(UiContext& ctx) {
    return any_event(ctx, [](const UiEvent& e) {
        return e.kind == UiEventKind::pointer_button && e.pressed && e.button == UiButton::primary;
    });
}
bool ui_primary_released(UiContext& ctx) {
    return any_event(ctx, [](const UiEvent& e) {
        return e.kind == UiEventKind::pointer_button && !e.pressed && e.button == UiButton::primary;
    });
}
bool ui_primary_down(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    return w && w->buttons_down[0];
}

bool ui_pressed_outside(UiContext& ctx, UiRect rect) { return ui_pressed_outside_both(ctx, rect, std::nullopt); }

// A press of any button counts. The place tested is the window's pointer position, not one taken
// from the event, and the point must lie outside both rectangles when a second is given.
bool ui_pressed_outside_both(UiContext& ctx, UiRect rect, std::optional<UiRect> second) {
    const UiWindowFrame* w = cur(ctx);
    if (!w) return false;
    bool pressed = false;
    for (const UiEvent& e : w->events)
        if (e.kind == UiEventKind::pointer_button && e.pressed) {
            pressed = true;
            break;
        }
    // Without a pointer position nothing can be called outside, so the answer is false.
    if (!pressed || !w->pointer) return false;
    if (!point_outside(*w->pointer, rect)) return false;
    return !second || point_outside(*w->pointer, *second);
}

// Escape is consumed, so code that runs later does not act on it too.
bool ui_drag_should_cancel(UiContext& ctx, std::uint32_t window) {
    if (ui_consume_escape(ctx, window)) return true;
    const UiWindowFrame* w = ctx.find_window(window);
    if (!w) return true;
    if (w->buttons_down[0]) return false;
    // The button is up here. A release in this frame's events means the drag ended normally and
    // the caller can finish it; with no release the end was missed, and the drag is cancelled
    // rather than left hanging.
    for (const UiEvent& e : w->events)
        if (e.kind == UiEventKind::pointer_button && !e.pressed) return false;
    return true;
}

// Window.
bool ui_window_maximized(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    return w && w->maximized;
}
bool ui_window_fullscreen(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    return w && w->fullscreen;
}
bool ui_window_maximized_or_fullscreen(UiContext& ctx) { return ui_window_maximized(ctx) || ui_window_fullscreen(ctx); }
bool ui_window_focused(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    return w && w->focused;
}
bool ui_window_close_requested(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    return w && w->close_requested;
}

// A window holds one open popup, so this replaces the name and position of one set earlier.
void ui_popup_open_at(UiContext& ctx, std::string_view popup, UiVec2 pos) {
    UiWindowFrame& w = ctx.current();
    w.open_popup = std::string(popup);
    w.open_popup_pos = pos;
}

float ui_text_width(std::string_view text, float size) {
    // Measures with ImGui's current font, so a toolkit context with a font set must be current.
    // FLT_MAX and 0 turn off the width limit and wrapping.
    ImFont* font = ImGui::GetFont();
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// Focus, areas, input and style.
std::optional<UiRect> ui_area_rect(UiContext& ctx, UiId area) {
    const UiWindowFrame* w = cur(ctx);
    if (!w) return std::nullopt;
    auto it = w->areas.find(area);
    if (it == w->areas.end()) return std::nullopt;
    return it->second;
}

void ui_focus_request(UiContext& ctx, UiId id) {
    ctx.current().focus = id;
}

void ui_focus_surrender(UiContext& ctx, std::uint64_t node) {
    UiWindowFrame& w = ctx.current();
    // Focus is dropped only if it is on this node's rename field, so a widget focused since then
    // keeps it. The id is rebuilt from its parts, and these must stay equal to the ones the
    // field's id is made from.
    if (w.focus != 0 && w.focus == ui_id_child(ui_id("rename", node), "te")) w.focus = 0;
}

void ui_focus_clear(UiContext& ctx) {
    ctx.current().focus = 0;
}

void ui_focus_move_cancel(UiContext& ctx) {
    ctx.current().focus_move = UiFocusMove::none;
}

UiId ui_focused_widget(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    return w ? w->focus : 0;
}

bool ui_has_focus_id(UiContext& ctx, UiId id) {
    const UiWindowFrame* w = cur(ctx);
    // Focus 0 means no widget has it; without the test, asking about id 0 would be true whenever
    // nothing is focused.
    return w && id != 0 && w->focus == id;
}

bool ui_has_focus(UiContext& ctx, std::string_view key) { return ui_has_focus_id(ctx, ui_id("home_recent_file", key)); }

std::optional<UiKeyPress> ui_first_key_press(UiContext& ctx) {
    if (const UiWindowFrame* w = cur(ctx))
        for (const UiEvent& e : w->events)
            if (is_press(e)) return UiKeyPress{e.key, e.mods};
    return std::nullopt;
}

// Returns copies, so a caller can consume presses, which erases from the window's list, while
// walking the result.
std::vector<UiEvent> ui_key_presses(UiContext& ctx) {
    std::vector<UiEvent> presses;
    if (const UiWindowFrame* w = cur(ctx))
        for (const UiEvent& e : w->events)
            if (is_press(e)) presses.push_back(e);
    return presses;
}

// Gives 1 for Shift+Tab, 0 for Tab and 2 for neither. When both arrive in one frame only the
// Shift+Tab presses are taken, and the plain ones stay for a later call.
int ui_consume_tab_dir(UiContext& ctx) {
    std::uint32_t win = ctx.current_window();
    if (remove_presses(ctx, win, [](const UiEvent& e) { return is_tab_press(e) && e.mods.shift; })) return 1;
    if (remove_presses(ctx, win, [](const UiEvent& e) { return is_tab_press(e) && !e.mods.shift; })) return 0;
    return 2;
}

void ui_consume_tab(UiContext& ctx) {
    std::uint32_t win = ctx.current_window();
    remove_presses(ctx, win, [](const UiEvent& e) { return is_tab_press(e) && e.mods.shift; });
    remove_presses(ctx, win, [](const UiEvent& e) { return is_tab_press(e) && !e.mods.shift; });
}

// The first up or down press in the list decides and is not consumed. With big 10 and small 1,
// ArrowUp gives 1 and Shift+ArrowDown gives -10.
std::optional<double> ui_arrow_nudge_step(UiContext& ctx, double big, double small) {
    if (const UiWindowFrame* w = cur(ctx))
        for (const UiEvent& e : w->events) {
            if (!is_press(e)) continue;
            if (e.key == "ArrowUp") return e.mods.shift ? big : small;
            if (e.key == "ArrowDown") return e.mods.shift ? -big : -small;
        }
    return std::nullopt;
}

std::optional<float> ui_pen_pressure(UiContext& ctx) {
    const UiWindowFrame* w = cur(ctx);
    if (!w) return std::nullopt;
    // Walks back from the newest event to the last usable force. Forces of 0.3, 0.7 and then 0
    // give 0.7, and 1.5 is capped to 1.
    for (auto it = w->events.rbegin(); it != w->events.rend(); ++it)
        if (it->kind == UiEventKind::touch && it->force && *it->force > 0 && std::isfinite(*it->force))
            return std::min(*it->force, 1.0f);
    return std::nullopt;
}

// The two can differ: a press and release within one frame give pressed true while the button is
// already up.
std::pair<bool, bool> ui_primary_press_and_hold(UiContext& ctx) {
    bool pressed = ui_primary_pressed(ctx);
    return {pressed, ui_primary_down(ctx)};
}

UiEnterEscape ui_enter_escape_pressed(UiContext& ctx) {
    UiEnterEscape r;
    if (const UiWindowFrame* w = cur(ctx))
        for (const UiEvent& e : w->events) {
            if (!is_press(e)) continue;
            if (e.key == "Enter") {
                r.enter = true;
                // Command is read from the window's held state, not from the modifiers stored with
                // the Enter press.
                if (w->held.command) r.enter_command = true;
            }
            if (e.key == "Escape") r.escape = true;
        }
    return r;
}

UiPressRelease ui_pointer_press_release(UiContext& ctx) {
    UiPressRelease r;
    if (const UiWindowFrame* w = cur(ctx)) {
        // Both flags can be set by one frame, and their order is not reported.
        for (const UiEvent& e : w->events)
            if (e.kind == UiEventKind::pointer_button && e.button == UiButton::primary) (e.pressed ? r.pressed : r.released) = true;
        r.alt = w->held.alt;
    }
    return r;
}

UiScrub ui_scrub_delta(UiContext& ctx, bool from_press) {
    UiScrub s;
    const UiWindowFrame* w = cur(ctx);
    if (!w) return s;
    s.shift = w->held.shift;
    s.alt = w->held.alt;
    double primary = 0;
    if (from_press) {
        // This is the whole distance since the press, while the other mode gives this frame's
        // movement only. Pressed at 100 with the pointer at 130, it is 30 on each frame the
        // pointer rests there.
        if (w->pointer && w->press_pos) primary = static_cast<double>(w->pointer->x) - static_cast<double>(w->press_pos->x);
    } else {
        primary = w->pointer_delta.x;
    }
    if (primary != 0) {
        s.dx = primary;
        return s;
    }
    // Raw motion is divided by the pixel density to match the pointer's units: 6 at a density of 2
    // gives 3.
    double raw = w->raw_motion ? static_cast<double>(w->raw_motion->x) / static_cast<double>(w->pixels_per_point) : 0.0;
    // Only a pointer held at the left or right edge, which cannot move further, scrubs by raw motion.
    if (!w->pointer || w->pointer->x <= 1 || w->pointer->x >= w->screen.x1 - 1) s.dx = raw;
    return s;
}

std::vector<std::pair<UiId, UiRect>> ui_region_widgets(UiContext& ctx, const std::function<bool(const UiWidget&)>& filter) {
    // The filter is the caller's code and runs on a copy, so it may touch the window's widgets
    // without breaking the loop. An empty filter lets all of them through.
    std::vector<UiWidget> list;
    {
        const UiWindowFrame* w = cur(ctx);
        if (!w) return {};
        const UiLayer background{UiOrder::background, ui_id("background")};
        for (const UiWidget& x : w->widgets)
            if (x.layer == background) list.push_back(x);
    }
    std::vector<std::pair<UiId, UiRect>> out;
    for (const UiWidget& x : list)
        if (!filter || filter(x)) out.emplace_back(x.id, x.rect);
    return out;
}

UiId ui_layer_first_focusable(UiContext& ctx, UiLayer layer, UiId excluded) {
    const UiWindowFrame* w = cur(ctx);
    if (!w) return 0;
    // Takes the first match in list order. A widget with no width or height is passed over, since
    // it could hold focus without being seen.
    for (const UiWidget& x : w->widgets)
        if (x.layer == layer && x.enabled && x.focusable && x.rect.x1 > x.rect.x0 && x.rect.y1 > x.rect.y0 && x.id != excluded)
            return x.id;
    return 0;
}

void ui_style_install(UiContext& ctx, bool reduce_motion) {
    UiStyle& s = ctx.style();
    s.item_spacing = {8, 6};
    s.button_padding = {8, 4};
    s.interact_size = {24, 24};
    s.window_margin = 12;
    s.menu_margin = 8;
    s.text_styles = {
        {UiTextStyle::small, {10, "proportional"}},   {UiTextStyle::body, {11, "proportional"}},
        {UiTextStyle::button, {11, "proportional"}},  {UiTextStyle::heading, {13, "semibold"}},
        {UiTextStyle::monospace, {11, "monospace"}},
    };
    s.tooltip_delay = 0.4f;
    if (reduce_motion) {
        s.animation_time = 0;
        s.scroll_min_duration = 0;
        s.scroll_max_duration = 0;
        // A distance divided by infinity is 0, so a time worked out from this speed agrees with
        // the zero durations above.
        s.scroll_speed = std::numeric_limits<float>::infinity();
    } else {
        s.animation_time = 0.2f;
        s.scroll_min_duration = 0.1f;
        s.scroll_max_duration = 0.3f;
        s.scroll_speed = 1000;
    }
    // ImGui keeps its own style, so the shared values are copied over for its widgets; without a
    // toolkit context only the UiStyle is set.
    if (ImGuiContext* g = ctx.imgui()) {
        ImGuiStyle& st = g->Style;
        st.ItemSpacing = ImVec2(s.item_spacing.x, s.item_spacing.y);
        st.FramePadding = ImVec2(s.button_padding.x, s.button_padding.y);
        st.WindowPadding = ImVec2(s.window_margin, s.window_margin);
        st.WindowMinSize = ImVec2(s.interact_size.x, s.interact_size.y);
    }
}

void ui_ime_rect_set(UiContext& ctx, UiRect input_area, UiRect caret) {
    UiWindowFrame& w = ctx.current();
    w.ime_area = input_area;
    w.ime_cursor = caret;
}

}  // namespace zelto
