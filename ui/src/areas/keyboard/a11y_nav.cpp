/*
 * Moves keyboard focus between a window's regions, dialogs and popups, working from the widget
 * rectangles and layers of the previous frame. a11y_navigation is the per-frame entry: it promotes
 * what the last frame recorded to "known", settles dialog focus, handles pointer presses, then
 * offers the keys to dialogs, region cycling, popups and the current region, in that order. A
 * handler that takes a key usually removes its event, so later steps no longer see it. Tracking of
 * popups and dialogs lives in a per-window A11yNavState, while the current region and the keyboard
 * flag live in the window's focus state.
 */
#include "zelto/ui/keyboard/a11y_nav.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "zelto/engine/engine.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "host/headings.hpp"
#include "zelto/ui/host/input.hpp"
#include "keyboard/action_keys.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto {
namespace {

// From the right panel's focused section heading to the next (+1) or previous (-1) one, round at the
// ends; nothing when no heading has the focus.
void a11y_heading_step(WindowFrame wf, UiContext& ctx, int step);

using shell::FocusStep;
using shell::RenameStage;

// Widgets on this layer belong to the regions; a widget on another layer is treated as part of a
// popup, dialog or other floating area.
const UiLayer kMain{UiOrder::background, ui_id("background")};

// Edges count as inside, so a point on a border shared by two rectangles is in both and the order
// of the tests decides.
bool contains(UiRect r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }
UiVec2 centre(UiRect r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
// A widget can take focus only if it is enabled, focusable and has a finite, non-empty rectangle.
// The finite test matters because an infinite x1 still passes x1 > x0, yet its centre could not be
// placed in a region.
bool usable(const UiWidget& w) {
    const UiRect& r = w.rect;
    return w.enabled && w.focusable && std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) &&
           std::isfinite(r.y1) && r.x1 > r.x0 && r.y1 > r.y0;
}

// Returns a copy, so the list a caller holds stays the same while events and focus change; empty
// when the window has no frame record.
std::vector<UiWidget> previous_widgets(UiContext& ctx) {
    const UiWindowFrame* w = ctx.find_window(ctx.current_window());
    return w ? w->prev_widgets : std::vector<UiWidget>{};
}

// Id 0 stands for "no widget" and is refused up front, so callers can pass the focused id
// unchecked.
std::optional<UiWidget> previous_widget(const std::vector<UiWidget>& list, UiId id) {
    if (id == 0) return std::nullopt;
    for (const UiWidget& w : list)
        if (w.id == id) return w;
    return std::nullopt;
}

// The focusable widgets of a region in the previous frame, in layout order.
std::vector<UiWidget> region_widgets(const std::vector<UiWidget>& list, const A11yRegions& known, A11yRegion region) {
    // The resize handle ids are worked out once and kept. They and the canvas widget are skipped
    // below, so stepping through a region never stops on them.
    static const UiId left_resize = ui_id_child(ui_id("left_panel"), "__resize");
    static const UiId right_resize = ui_id_child(ui_id("right_panel"), "__resize");
    std::vector<UiWidget> out;
    for (const UiWidget& w : list) {
        if (!(w.layer == kMain) || !usable(w)) continue;
        if (w.id == known.canvas_widget || w.id == left_resize || w.id == right_resize) continue;
        // The centre decides which region a widget belongs to, so one that overlaps a border is
        // listed in one region only.
        UiVec2 c = centre(w.rect);
        if (a11y_region_at(known, c.x, c.y) == region) out.push_back(w);
    }
    return out;
}

// What one frame's input and popups look like, gathered once so that the steps of a11y_navigation
// judge by the same facts. The defaults mean no press, no pointer and nothing open, which is also
// the result without a window.
struct FrameFacts {
    bool pointer_pressed = false;
    std::optional<UiVec2> pointer;
    bool toolkit_popup_open = false;
    std::vector<UiRect> areas;
};

FrameFacts frame_facts(UiContext& ctx) {
    FrameFacts f;
    const UiWindowFrame* w = ctx.find_window(ctx.current_window());
    if (!w) return f;
    for (const UiEvent& e : w->events)
        if (e.kind == UiEventKind::pointer_button && e.pressed) f.pointer_pressed = true;
    f.pointer = w->pointer;
    // Two sources count: a popup kept in the window's own record and one that the toolkit itself
    // has open.
    f.toolkit_popup_open = w->open_popup.has_value() || ui_toolkit_popup_open(ctx.imgui());
    for (const auto& [id, rect] : w->areas) f.areas.push_back(rect);
    return f;
}

// The modifiers must match exactly, so Shift+Tab does not count as Tab. It reads the live event
// list, so a chord already removed by ui_consume_chord is no longer reported.
bool key_pressed_exact(UiContext& ctx, std::string_view key, const UiMods& mods) {
    const UiWindowFrame* w = ctx.find_window(ctx.current_window());
    if (!w) return false;
    for (const UiEvent& e : w->events)
        if (e.kind == UiEventKind::key && e.pressed && e.key == key && e.mods == mods) return true;
    return false;
}

// The toolkit's pending focus move (Tab or arrows) is dropped.
void cancel_toolkit_move(UiContext& ctx) {
    ui_focus_move_cancel(ctx);
    ui_toolkit_move_cancel(ctx.imgui());
}

void repaint(UiState& ui, UiContext& ctx) { ++ui.repaint_causes[{"a11y", ctx.current_window()}]; }

bool renaming(WindowFrame wf) { return wf.win.layers->rename.stage == RenameStage::Editing; }

// The fallback for hooks.idle: true only when a tab is open and none of the listed views, dialogs,
// menus or edits is active. A new modal state has to be added here, or region keys and arrows keep
// working behind it.
bool default_idle(WindowFrame wf) {
    const UiState& ui = wf.app;
    const auto& w = wf.win;
    return !ui.engine.tabs().empty() && !w.home_view.home && !w.dialogs.about_open && !w.dialogs.preferences_open && !w.dialogs.shortcuts_open &&
           !w.dialogs.eula_open && !w.menus.main_menu_open && !w.menus.open_flyout && !w.menus.palette_query && !w.dialogs.batch_rename &&
           w.dialogs.color_profile_dialog == 2 && !renaming(wf) && !w.plugins_window.plugins_open &&
           !w.versions->branch_review;
}

// The region is stored as a std::uint8_t in the window's focus state; this and set_current are the
// pair that converts it, so the value survives from frame to frame.
A11yRegion current(WindowFrame wf) { return static_cast<A11yRegion>(wf.win.focus.focused_region); }
void set_current(WindowFrame wf, A11yRegion r) { wf.win.focus.focused_region = static_cast<std::uint8_t>(r); }

bool present(const A11yRegions& t, A11yRegion r) {
    switch (r) {
    case A11yRegion::Toolbar: return t.toolbar.present;
    case A11yRegion::LeftPanel: return t.left_panel.present;
    case A11yRegion::Canvas: return true;  // always part of region cycling
    case A11yRegion::RightPanel: return t.right_panel.present;
    default: return false;
    }
}

// Steps over absent regions and counts only present ones. The arithmetic needs the four regions to
// be numbered 0 to 3. A start of None counts as Canvas, and a count of 0 returns the start
// unchanged.
A11yRegion walk(const A11yRegions& t, A11yRegion from, std::int32_t count) {
    // A queued count can be as large as the 32-bit limits. Clamping keeps the loop short and keeps
    // std::abs away from INT32_MIN, whose absolute value does not fit an int.
    count = std::clamp(count, -4, 4);
    int pos = from == A11yRegion::None ? static_cast<int>(A11yRegion::Canvas) : static_cast<int>(from);
    int dir = count < 0 ? -1 : 1;
    int left = std::abs(count);
    // Canvas always counts as present, so each round of four positions yields at least one hit and
    // four tries per step are enough. With count 2 that is 8 tries.
    int tries = 4 * std::max(1, left);
    A11yRegion reached = static_cast<A11yRegion>(pos);
    while (left > 0 && tries-- > 0) {
        // Adding 4 keeps the remainder positive when going back: from 0 with dir -1 it gives (0 -
        // 1 + 4) % 4 = 3, and from 3 with dir 1 it gives 0.
        pos = (pos + dir + 4) % 4;
        if (present(t, static_cast<A11yRegion>(pos))) {
            reached = static_cast<A11yRegion>(pos);
            --left;
        }
    }
    return reached;
}

// Does nothing for an empty region, so focus stays where it was.
void focus_first_or_last(WindowFrame wf, UiContext& ctx, A11yRegion region, bool last) {
    UiState& ui = wf.app;
    auto list = region_widgets(previous_widgets(ctx), wf.extra.regions_known, region);
    if (list.empty()) return;
    ui_focus_request(ctx, last ? list.back().id : list.front().id);
    repaint(ui, ctx);
}

// The usable widgets of a popup's layer in layout order, its drag handle left out.
std::vector<UiId> layer_widgets(const std::vector<UiWidget>& prev, const UiLayer& layer) {
    std::vector<UiId> out;
    const UiId handle = ui_id_child(layer.id, "move");
    for (const UiWidget& w : prev)
        if (w.layer == layer && usable(w) && w.id != handle) out.push_back(w.id);
    return out;
}

// Returns 0 when the layer had no usable widget apart from its handle. popup_focus relies on that
// as its sign that a popup has closed, so a popup with nothing usable in it counts as closed too.
UiId popup_first(const std::vector<UiWidget>& prev, const UiLayer& layer, UiId popup) {
    const UiId handle = ui_id_child(popup, "move");
    for (const UiWidget& w : prev)
        if (w.layer == layer && usable(w) && w.id != handle) return w.id;
    return 0;
}

// Where the keyboard enters a list: the row showing its drop-down's value, else the first.
UiId popup_entry(UiContext& ctx, const std::vector<UiWidget>& prev, const UiLayer& layer, UiId popup) {
    if (const UiId current = ui_popup_current_row(ctx, popup))
        if (auto w = previous_widget(prev, current); w && w->layer == layer && usable(*w)) return current;
    return popup_first(prev, layer, popup);
}

using Tracking = A11yNavState::Tracking;

// The deepest tracked popup: the last submenu, else the popup itself, else null. The pointer
// refers into nav and is invalid once submenus or popup change.
const Tracking* innermost(const A11yNavState& nav) {
    if (!nav.submenus.empty()) return &nav.submenus.back();
    return nav.popup ? &*nav.popup : nullptr;
}

bool tracked_layer(const A11yNavState& nav, const UiLayer& layer) {
    if (nav.popup && nav.popup->layer == layer) return true;
    return std::ranges::any_of(nav.submenus, [&](const Tracking& t) { return t.layer == layer; });
}

// Where focus goes back when a popup closes: its opener, or when the choice made replaced the opener (a
// variable bound in place of its button), the control now drawn where the opener was.
UiId opener_or_in_place(const std::vector<UiWidget>& prev, const Tracking& closed) {
    // An opener that is still drawn wins, wherever it is now; its old place is tried only once its
    // id is gone.
    if (previous_widget(prev, closed.opener)) return closed.opener;
    const UiRect& r = closed.opener_rect;
    // An empty rectangle gives no place to look, and 0 tells the caller there is nothing to focus.
    if (!(r.x1 > r.x0 && r.y1 > r.y0)) return 0;
    const UiVec2 c = centre(r);
    for (const UiWidget& w : prev)
        if (w.layer == kMain && usable(w) && contains(w.rect, c.x, c.y)) return w.id;
    return 0;
}

// Follows focus into a popup and back out. With nothing tracked, it enters a popup the focused
// main-layer widget opened. Otherwise it drops closed levels, returns focus to an opener if
// needed, and lets a submenu take focus when popup_keys announced it. It compares against the
// previous frame, so a popup is entered only once its rows have been drawn.
void popup_focus(WindowFrame wf, UiContext& ctx, const std::vector<UiWidget>& prev, A11yNavState& nav, UiId focused) {
    UiState& ui = wf.app;
    const A11yRegions& known = wf.extra.regions_known;
    if (!nav.popup) {
        // Only keyboard users are pulled into a popup; after a pointer press keyboard_focus is
        // false and focus is left alone.
        if (!wf.win.focus.keyboard_focus || focused == 0) return;
        auto f = previous_widget(prev, focused);
        if (!f || !(f->layer == kMain)) return;
        if (known.popup_opener != focused || known.popup == 0) return;
        const UiLayer layer{UiOrder::foreground, known.popup};
        if (UiId first = popup_entry(ctx, prev, layer, known.popup)) {
            ui_focus_request(ctx, first);
            // The opener's rectangle is saved now because the opener may be gone when the popup
            // closes, and opener_or_in_place then searches at that spot.
            nav.popup = Tracking{layer, focused, known.popup, f->rect};
            nav.submenus.clear();
            repaint(ui, ctx);
        }
        return;
    }
    // Closed popups, innermost first: focus goes back to the opener of the outermost one closed.
    std::optional<Tracking> back;
    // Each pass overwrites back, so it ends up holding the outermost level that closed. If two
    // nested submenus close together, focus returns to the row that opened the first of them, not
    // to a row that has vanished as well.
    while (!nav.submenus.empty() && popup_first(prev, nav.submenus.back().layer, nav.submenus.back().popup) == 0) {
        back = nav.submenus.back();
        nav.submenus.pop_back();
    }
    // The base popup is tested only when no submenu is left, so the chain always shrinks from its
    // inner end.
    if (nav.submenus.empty() && popup_first(prev, nav.popup->layer, nav.popup->popup) == 0) {
        back = *nav.popup;
        nav.popup.reset();
    }
    auto f = previous_widget(prev, focused);
    // Checked after the closed levels are dropped, so focus that already sits in a surviving level
    // is not pulled back to an opener.
    const bool inside = f && tracked_layer(nav, f->layer);
    if (back && !inside) {
        if (const UiId to = opener_or_in_place(prev, *back)) ui_focus_request(ctx, to);
        else ui_focus_clear(ctx);
        repaint(ui, ctx);
        return;
    }
    if (!nav.popup) return;
    // The popup is still drawn but nothing has focus: tracking ends for the whole chain and focus
    // returns to the base popup's opener, if that or its replacement can be found.
    if (focused == 0) {
        const Tracking closed = *nav.popup;
        nav.popup.reset();
        nav.submenus.clear();
        if (const UiId to = opener_or_in_place(prev, closed)) {
            ui_focus_request(ctx, to);
            repaint(ui, ctx);
        }
        return;
    }
    if (!inside) {
        // Focus left the popups some other way.
        nav.popup.reset();
        nav.submenus.clear();
        return;
    }
    // A submenu opened by the keyboard from the focused row takes focus.
    if (nav.enter_frames > 0) --nav.enter_frames;
    // popup_keys sets the count to 3 and this runs first in the following frame, so the checks see
    // 2, then 1, and at 0 the request lapses. A submenu thus has two frames to appear; one that
    // shows up later does not grab focus.
    if (nav.enter_frames == 0) nav.enter_pending = 0;
    const Tracking* top = innermost(nav);
    // The submenu must have been opened by the very row on which the key was pressed, and must not
    // be the level already tracked as innermost, which would otherwise be pushed twice.
    if (nav.enter_pending == focused && known.popup_opener == focused && known.popup != 0 && top &&
        known.popup != top->popup) {
        const UiLayer layer{UiOrder::foreground, known.popup};
        if (UiId first = popup_first(prev, layer, known.popup)) {
            nav.submenus.push_back(Tracking{layer, focused, known.popup, f->rect});
            // Clearing the request here also keeps ArrowLeft working: after it returns to the
            // opener, the submenu may still be drawn for a while and must not take focus again.
            nav.enter_pending = 0;
            nav.enter_frames = 0;
            ui_focus_request(ctx, first);
            repaint(ui, ctx);
        }
    }
}

// The keys of a popup that holds the focus: up and down through its rows (wrapping), Home and End,
// left back to the row that opened a submenu; Enter and right arrow on a row let its submenu take focus.
void popup_keys(WindowFrame wf, UiContext& ctx, const std::vector<UiWidget>& prev, A11yNavState& nav, UiId focused) {
    UiState& ui = wf.app;
    if (!nav.popup || focused == 0) return;
    auto f = previous_widget(prev, focused);
    if (!f || !tracked_layer(nav, f->layer)) return;
    const UiMods none{};
    // Only the rows of the level holding the focus are walked, so the arrows never cross from a
    // submenu into its parent.
    const std::vector<UiId> rows = layer_widgets(prev, f->layer);
    if (rows.empty()) return;
    const auto at = std::ranges::find(rows, focused);
    // Focus on the layer but not among the rows, such as on the drag handle, counts as being at
    // the first row.
    const std::size_t i = at == rows.end() ? 0 : static_cast<std::size_t>(at - rows.begin());
    const std::size_t n = rows.size();
    // Takes a key fully: the event is removed, the toolkit's own move is cancelled so focus does
    // not move twice, and the keyboard flag is set before focus is requested.
    auto go = [&](std::string_view key, UiId to) {
        ui_consume_chord(ctx, key, none, true);
        cancel_toolkit_move(ctx);
        wf.win.focus.keyboard_focus = true;
        ui_focus_request(ctx, to);
        repaint(ui, ctx);
    };
    // Both directions wrap. With 3 rows, Down from index 2 gives (2 + 1) % 3 = 0 and Up from index
    // 0 gives (0 + 3 - 1) % 3 = 2; adding n avoids going below zero in the unsigned type.
    if (key_pressed_exact(ctx, "ArrowDown", none)) return go("ArrowDown", rows[(i + 1) % n]);
    if (key_pressed_exact(ctx, "ArrowUp", none)) return go("ArrowUp", rows[(i + n - 1) % n]);
    // Home and End in a field being edited (a list's search) move its caret.
    const bool editing = ui_toolkit_active_id(ctx.imgui()) != 0;
    if (!editing && key_pressed_exact(ctx, "Home", none)) return go("Home", rows.front());
    if (!editing && key_pressed_exact(ctx, "End", none)) return go("End", rows.back());
    // Left works only from the innermost submenu. In the base popup the key is not taken here.
    if (key_pressed_exact(ctx, "ArrowLeft", none) && !nav.submenus.empty() && nav.submenus.back().layer == f->layer) {
        const UiId opener = nav.submenus.back().opener;
        // The level is dropped before focus moves, so the next popup_focus does not treat the
        // submenu as closed and act on it again.
        nav.submenus.pop_back();
        return go("ArrowLeft", opener);
    }
    for (std::string_view key : {"Enter", "ArrowRight", "Space"})
        if (key_pressed_exact(ctx, key, none)) {
            nav.enter_pending = focused;
            nav.enter_frames = 3;
            // Only the right arrow is consumed. Enter and Space stay in the event list so that the
            // focused row can still react to them.
            if (key == "ArrowRight") {
                ui_consume_chord(ctx, key, none, true);
                cancel_toolkit_move(ctx);
            }
        }
}

// Tab and Shift+Tab cycle the controls of the topmost dialog, or those of the home view when no dialog
// is open there; from outside them, Tab takes the first.
void dialog_tab(WindowFrame wf, UiContext& ctx, const std::vector<UiWidget>& prev, const A11yNavState& nav,
                const FrameFacts& facts) {
    UiState& ui = wf.app;
    // A popup over the dialog has priority, so Tab is left alone while one is open or tracked.
    if (facts.toolkit_popup_open || nav.popup) return;
    if (!nav.dialog_known && !wf.win.home_view.home) return;
    const UiLayer layer = nav.dialog_known ? *nav.dialog_known : kMain;
    const UiMods none{}, shift{false, false, true, false, false};
    const bool tab = key_pressed_exact(ctx, "Tab", none), back_tab = key_pressed_exact(ctx, "Tab", shift);
    if (!tab && !back_tab) return;
    const std::vector<UiId> controls = layer_widgets(prev, layer);
    // Tab is taken from the toolkit and the event list even if the dialog has no usable control,
    // so focus cannot slip to something behind it.
    cancel_toolkit_move(ctx);
    ui_consume_chord(ctx, "Tab", none, true);
    ui_consume_chord(ctx, "Tab", shift, true);
    if (controls.empty()) return;
    const UiId focused = ui_focused_widget(ctx);
    const auto at = std::ranges::find(controls, focused);
    const std::size_t n = controls.size();
    UiId take = 0;
    // From outside, Tab enters at the first control and Shift+Tab at the last. Inside, both wrap:
    // with 4 controls, Shift+Tab from index 0 gives (0 + 4 - 1) % 4 = 3.
    if (at == controls.end()) take = back_tab ? controls.back() : controls.front();
    else {
        const auto i = static_cast<std::size_t>(at - controls.begin());
        take = controls[back_tab ? (i + n - 1) % n : (i + 1) % n];
    }
    wf.win.focus.keyboard_focus = true;
    ui_focus_request(ctx, take);
    repaint(ui, ctx);
}

// A dialog that takes the keyboard when it opens gives it to its first control, once, after the frame
// that drew its controls; focus already inside it stays. The focused widget after.
UiId dialog_takes_focus(WindowFrame wf, UiContext& ctx, const std::vector<UiWidget>& prev, A11yNavState& nav,
                        UiId focused) {
    UiState& ui = wf.app;
    if (!nav.dialog_known) {
        nav.focus_settled.reset();
        return focused;
    }
    // focus_settled names the dialog already dealt with. Without it, focus would be forced back to
    // the first control in every frame, and the user could not leave it.
    if (nav.focus_settled && *nav.focus_settled == *nav.dialog_known) return focused;
    const A11yDialogFocus how = nav.dialog_focus_known;
    const bool take = how == A11yDialogFocus::on_open || (how == A11yDialogFocus::from_keyboard && wf.win.focus.keyboard_focus);
    if (!take) {
        // A dialog that does not take focus is settled as well, so setting keyboard_focus later
        // does not make it grab focus while it is open.
        nav.focus_settled = nav.dialog_known;
        return focused;
    }
    const std::vector<UiId> controls = layer_widgets(prev, *nav.dialog_known);
    // Not settled yet: with no usable control drawn, the attempt is repeated in the next frame.
    if (controls.empty()) return focused;
    nav.focus_settled = nav.dialog_known;
    const auto f = previous_widget(prev, focused);
    if (f && f->layer == *nav.dialog_known) return focused;
    ui_focus_request(ctx, controls.front());
    repaint(ui, ctx);
    return controls.front();
}

// The dialogs above the one drawn last frame (all of them when none was) have closed: they leave the
// stack, and what had focus when the lowest of them opened is where it goes back.
std::optional<UiId> dialogs_closed(A11yNavState& nav) {
    auto& open = nav.dialogs_open;
    auto kept = open.begin();
    if (nav.dialog_known) {
        // Entries pair a dialog's layer with the widget focused when it opened. With A, B and C
        // open and only A drawn last, B and C are erased and the focus saved with B is returned,
        // since C's saved focus may lie inside B.
        kept = std::ranges::find_if(open, [&](const auto& d) { return d.first == *nav.dialog_known; });
        if (kept == open.end()) return std::nullopt;  // a new one: nothing closed under it
        ++kept;
    }
    if (kept == open.end()) return std::nullopt;
    const UiId back = kept->second;
    open.erase(kept, open.end());
    return back;
}

}  // namespace

// Keyed by the current window and created on first use, so each window tracks its own popups and
// dialogs.
A11yNavState& a11y_nav_state(UiContext& ctx) {
    return ctx.store().get_or_create<A11yNavState>(ui_id("a11y_nav", ctx.current_window()));
}

// The order of the tests settles overlaps: the toolbar wins over the panel columns, and those win
// over the canvas. Regions not marked present are skipped, and a point outside them all gives
// None.
A11yRegion a11y_region_at(const A11yRegions& t, float x, float y) {
    if (t.toolbar.present && contains(t.toolbar.rect, x, y)) return A11yRegion::Toolbar;
    // A side panel claims its whole column from the top of its area downwards.
    auto column = [&](const shell::RegionArea& a) { return a.present && x >= a.rect.x0 && x <= a.rect.x1 && y >= a.rect.y0; };
    if (column(t.left_panel)) return A11yRegion::LeftPanel;
    if (column(t.right_panel)) return A11yRegion::RightPanel;
    if (t.canvas.present && contains(t.canvas.rect, x, y)) return A11yRegion::Canvas;
    return A11yRegion::None;
}

// Removes the matching key events, with exactly these modifiers, from the current window's list.
// With pressed set to false it removes releases instead, and the toolkit is then not told.
void ui_consume_chord(UiContext& ctx, std::string_view key, const UiMods& mods, bool pressed) {
    UiWindowFrame* w = ctx.find_window(ctx.current_window());
    if (!w) return;
    std::erase_if(w->events, [&](const UiEvent& e) {
        if (e.kind != UiEventKind::key || e.key != key || !(e.mods == mods) || e.pressed != pressed) return false;
        // A consumed press is hidden from the toolkit too: held, but not newly pressed.
        if (pressed) ui_toolkit_hide_press(ctx.imgui(), e.toolkit_key);
        return true;
    });
}

void ui_toolkit_navigation_off(UiContext& ctx) { zelto::ui_toolkit_navigation_off(ctx.imgui()); }

// Runs one frame of keyboard navigation. The order matters: last frame's records are promoted
// first, dialogs settle the focus next, and only then are keys read. ui_focused_widget is read
// again after steps that may move focus, because the local copy would be out of date.
void a11y_navigation(WindowFrame wf, UiContext& ctx, const A11yNavHooks& hooks) {
    UiState& ui = wf.app;
    ui_toolkit_navigation_off(ctx);
    // The table recorded last frame becomes the known one.
    shell::a11y_regions_next_frame(wf.extra.regions_known, wf.extra.regions_recording);
    // A list or menu a widget showed from the focus (a drop-down's list) is followed as a menu is.
    if (const UiPopupOpened opened = ui_popup_opened_take(ctx);
        opened.popup != 0 && wf.extra.regions_known.popup_opener == 0) {
        // Applied only when the recorded table names no opener, so a popup recorded there keeps
        // priority.
        wf.extra.regions_known.popup = opened.popup;
        wf.extra.regions_known.popup_opener = opened.opener;
    }
    const A11yRegions& known = wf.extra.regions_known;
    A11yNavState& nav = a11y_nav_state(ctx);
    const std::vector<UiWidget> prev = previous_widgets(ctx);
    const FrameFacts facts = frame_facts(ctx);
    UiId focused = ui_focused_widget(ctx);
    // Each way out goes through this, so the frame's accessibility state is reset once per call,
    // after all the other steps.
    auto finish = [&] { ui_a11y_frame_reset(ctx); };
    // The dialog drawn last frame becomes the known one; a closed dialog gives focus back.
    nav.dialog_known = std::exchange(nav.dialog, std::nullopt);
    if (const std::optional<UiId> back = dialogs_closed(nav)) {
        // Focus returns only to a widget that is still drawn. If the saved one has vanished, a
        // focus that is itself still on a drawn widget is kept, and otherwise it is cleared.
        if (*back != 0 && previous_widget(prev, *back)) ui_focus_request(ctx, *back);
        else if (*back == 0 || !previous_widget(prev, focused)) ui_focus_clear(ctx);
        focused = ui_focused_widget(ctx);
    }
    // Must follow dialogs_closed, which leaves a dialog that is already known at the top of the
    // stack. So only a new dialog is pushed, together with the focus it should later give back.
    if (nav.dialog_known && (nav.dialogs_open.empty() || !(nav.dialogs_open.back().first == *nav.dialog_known)))
        nav.dialogs_open.emplace_back(*nav.dialog_known, focused);
    nav.dialog_focus_known = std::exchange(nav.dialog_focus, A11yDialogFocus::entered);
    focused = dialog_takes_focus(wf, ctx, prev, nav, focused);

    // A pointer press ends keyboard navigation; the region under the pointer becomes current.
    if (facts.pointer_pressed && facts.pointer) {
        wf.win.focus.keyboard_focus = false;
        // Tracking is dropped without moving focus. If it were kept, popup_focus would see the
        // popup close and pull focus back to the opener, away from where the user pressed.
        nav.popup.reset();
        nav.submenus.clear();
        nav.layer_refocus = 0;
        const UiVec2 p = *facts.pointer;
        // A press on a popup, dialog or floating area must not change the region that happens to
        // lie beneath it.
        bool over_other_layer = false;
        for (const UiRect& a : facts.areas) over_other_layer |= contains(a, p.x, p.y);
        for (const UiWidget& w : prev) over_other_layer |= !(w.layer == kMain) && contains(w.rect, p.x, p.y);
        if (!over_other_layer)
            if (A11yRegion r = a11y_region_at(known, p.x, p.y); r != A11yRegion::None) set_current(wf, r);
    }
    // The region follows the focused widget.
    auto focused_widget = previous_widget(prev, focused);
    // Skipped in the frame of a press, when the region was just set from the pointer and the
    // focused widget may still be the old one.
    if (focused_widget && focused_widget->layer == kMain && !facts.pointer_pressed) {
        UiVec2 c = centre(focused_widget->rect);
        if (A11yRegion r = a11y_region_at(known, c.x, c.y); r != A11yRegion::None) set_current(wf, r);
    }
    // Only while nothing modal holds the keyboard and a document shows.
    const bool idle = hooks.idle ? hooks.idle(ui) : default_idle(wf);
    if (!idle) {
        // A region request made while something modal is open is discarded, so it does not fire
        // once the dialog closes.
        wf.win.focus.focus_step.reset();
        dialog_tab(wf, ctx, prev, nav, facts);
        popup_focus(wf, ctx, prev, nav, ui_focused_widget(ctx));
        popup_keys(wf, ctx, prev, nav, ui_focused_widget(ctx));
        return finish();
    }
    // A window that leaves the rest of the interface usable (the variables window) is entered with Tab or
    // a region key from outside; inside it Tab cycles its controls, and a region key goes back to the regions.
    static constexpr std::string_view kRegionActions[] = {"view.nextRegion", "view.previousRegion"};
    if (nav.dialog_known && !facts.toolkit_popup_open && !nav.popup) {
        const auto in_dialog = previous_widget(prev, focused);
        const bool inside = in_dialog && in_dialog->layer == *nav.dialog_known;
        // A queued region request goes first: it skips this entry into the dialog and is handled
        // with the region requests below.
        if (!inside && !wf.win.focus.focus_step)
            if (auto press = ui_action_key_pressed(ctx, kRegionActions)) {
                ui_consume_chord(ctx, press->key, press->mods, true);
                cancel_toolkit_move(ctx);
                const std::vector<UiId> controls = layer_widgets(prev, *nav.dialog_known);
                if (!controls.empty()) {
                    wf.win.focus.keyboard_focus = true;
                    // The direction picks the end to enter from: the next-region key takes the
                    // first control, the previous-region key the last.
                    ui_focus_request(ctx, press->action == "view.nextRegion" ? controls.front() : controls.back());
                    repaint(ui, ctx);
                }
                return finish();
            }
        if (key_pressed_exact(ctx, "Tab", UiMods{}) || key_pressed_exact(ctx, "Tab", UiMods{false, false, true, false, false})) {
            dialog_tab(wf, ctx, prev, nav, facts);
            return finish();
        }
    }
    // Region requests: the region actions' keys, or a request queued by a command or the control channel.
    std::optional<FocusStep> request = std::exchange(wf.win.focus.focus_step, std::nullopt);
    if (auto press = ui_action_key_pressed(ctx, kRegionActions)) {
        ui_consume_chord(ctx, press->key, press->mods, true);
        std::int32_t step = press->action == "view.nextRegion" ? 1 : -1;
        if (request && request->kind == FocusStep::Kind::Steps) {
            // A key press adds to queued steps: 2 queued and the next-region key give 3. The sum
            // is made in 64 bits so that it cannot overflow before it is clamped. A queued request
            // to enter a named region is replaced by the single step instead.
            std::int64_t sum = std::int64_t{request->steps} + step;
            step = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
        }
        request = FocusStep{FocusStep::Kind::Steps, step, A11yRegion::None};
    }
    if (request) {
        cancel_toolkit_move(ctx);
        A11yRegion target = request->kind == FocusStep::Kind::Enter ? request->region : walk(known, current(wf), request->steps);
        if (target != A11yRegion::None) a11y_enter_region(wf, ctx, target);
        return finish();
    }
    // Focus follows into a popup opened by the focused widget, and back to its opener.
    popup_focus(wf, ctx, prev, nav, focused);
    popup_keys(wf, ctx, prev, nav, ui_focused_widget(ctx));
    focused = ui_focused_widget(ctx);
    focused_widget = previous_widget(prev, focused);

    // The current region's keys, while focus is on the main layer or nowhere.
    if (focused == 0 || (focused_widget && focused_widget->layer == kMain)) {
        const UiMods none{}, shift{false, false, true, false, false};
        const bool tab = key_pressed_exact(ctx, "Tab", none), back_tab = key_pressed_exact(ctx, "Tab", shift);
        if ((tab || back_tab) && !renaming(wf)) {
            cancel_toolkit_move(ctx);
            // On the canvas, Tab is only kept from the toolkit's own focus move; its event stays
            // in the list.
            if (current(wf) != A11yRegion::Canvas) {
                ui_consume_chord(ctx, "Tab", none, true);
                ui_consume_chord(ctx, "Tab", shift, true);
                wf.win.focus.keyboard_focus = true;
                focus_step(wf, ctx, current(wf), back_tab ? -1 : 1);
            }
        }
        static constexpr std::string_view kArrows[] = {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"};
        // With a widget focused, the toolkit's arrow movement is dropped even if no branch below
        // uses the key, so arrows cannot carry focus out of the region.
        if (focused != 0)
            for (auto a : kArrows)
                if (key_pressed_exact(ctx, a, none) || key_pressed_exact(ctx, a, shift)) cancel_toolkit_move(ctx);
        focused = ui_focused_widget(ctx);
        focused_widget = previous_widget(prev, focused);
        // The keys below apply only when the focused widget really lies in the current region. The
        // canvas widget is ruled out because it is not one of a region's controls.
        const bool in_region = focused_widget && focused != known.canvas_widget &&
                               a11y_region_at(known, centre(focused_widget->rect).x, centre(focused_widget->rect).y) == current(wf);
        if (in_region && current(wf) == A11yRegion::Toolbar) {
            for (auto [key, step] : {std::pair{"ArrowLeft", -1}, std::pair{"ArrowRight", 1}})
                if (key_pressed_exact(ctx, key, none)) {
                    ui_consume_chord(ctx, key, none, true);
                    wf.win.focus.keyboard_focus = true;
                    focus_step(wf, ctx, A11yRegion::Toolbar, step);
                }
            for (auto [key, last] : {std::pair{"Home", false}, std::pair{"End", true}})
                if (key_pressed_exact(ctx, key, none)) {
                    ui_consume_chord(ctx, key, none, true);
                    wf.win.focus.keyboard_focus = true;
                    focus_first_or_last(wf, ctx, A11yRegion::Toolbar, last);
                }
        } else if (in_region && current(wf) == A11yRegion::RightPanel && ui_heading_marked_before(ctx, focused)) {
            // From a section's heading, Down and Up go to the next and the previous section's heading.
            for (auto [key, step] : {std::pair{"ArrowUp", -1}, std::pair{"ArrowDown", 1}})
                if (key_pressed_exact(ctx, key, none)) {
                    ui_consume_chord(ctx, key, none, true);
                    wf.win.focus.keyboard_focus = true;
                    a11y_heading_step(wf, ctx, step);
                }
        } else if (in_region && current(wf) == A11yRegion::LeftPanel && known.layer_rows_shown) {
            static constexpr std::string_view kLayerActions[] = {"object.rename", "view.contextMenu"};
            if (auto press = ui_action_key_pressed(ctx, kLayerActions)) {
                ui_consume_chord(ctx, press->key, press->mods, true);
                if (hooks.run_key_action) hooks.run_key_action(ui, press->action);
            }
            for (auto a : kArrows) {
                const bool vertical = a == "ArrowUp" || a == "ArrowDown";
                for (bool with_shift : {false, true}) {
                    // Shift is passed on only with Up and Down; Shift with Left or Right is left
                    // unhandled here.
                    if (with_shift && !vertical) continue;
                    const UiMods& mods = with_shift ? shift : none;
                    if (!key_pressed_exact(ctx, a, mods)) continue;
                    // The hook's answer decides: only an arrow it reports as handled is consumed,
                    // and without a hook the event stays for others.
                    if (hooks.layer_arrow && hooks.layer_arrow(ui, a, with_shift)) {
                        ui_consume_chord(ctx, a, mods, true);
                        wf.win.focus.keyboard_focus = true;
                        nav.layer_refocus = 3;
                    }
                }
            }
        }
    }
    // Escape returns to the canvas when nothing else wants it (the version history closes itself with it).
    const auto holder = previous_widget(prev, ui_focused_widget(ctx));
    const bool in_dialog = holder && nav.dialog_known && holder->layer == *nav.dialog_known;
    if (current(wf) != A11yRegion::Canvas && !renaming(wf) && !facts.toolkit_popup_open && !nav.popup && !in_dialog &&
        !wf.win.versions->version_history_open &&
        !wf.win.menus.main_menu_open && !wf.win.menus.open_flyout && !wf.win.menus.context_menu_requested &&
        !wf.win.menus.context_menu && key_pressed_exact(ctx, "Escape", UiMods{})) {
        // With the keyboard in use, focus really moves to the canvas and open menus are closed;
        // otherwise only the current region changes.
        if (wf.win.focus.keyboard_focus) a11y_enter_region(wf, ctx, A11yRegion::Canvas);
        else set_current(wf, A11yRegion::Canvas);
    }
    // The canvas takes focus when the keyboard arrived there and nothing else has it.
    if (current(wf) == A11yRegion::Canvas && wf.win.focus.keyboard_focus && ui_focused_widget(ctx) == 0 && known.canvas_widget != 0)
        ui_focus_request(ctx, known.canvas_widget);
    finish();
}

// Makes a region current and gives it the focus. Open popups and menus are closed first, and their
// tracking is dropped so that popup_focus does not send focus back to an old opener in the next
// frame.
void a11y_enter_region(WindowFrame wf, UiContext& ctx, A11yRegion region) {
    UiState& ui = wf.app;
    {
        ctx.current().open_popup.reset();
    }
    ui_toolkit_popups_close(ctx.imgui());
    wf.win.menus.main_menu_open = false;
    wf.win.menus.open_flyout.reset();
    wf.win.menus.context_menu_requested = false;
    wf.win.menus.context_menu.reset();
    set_current(wf, region);
    wf.win.focus.keyboard_focus = true;
    A11yNavState& nav = a11y_nav_state(ctx);
    nav.popup.reset();
    nav.submenus.clear();
    nav.layer_refocus = 0;
    const A11yRegions& known = wf.extra.regions_known;
    if (region == A11yRegion::Canvas) {
        if (known.canvas_widget != 0) ui_focus_request(ctx, known.canvas_widget);
        else ui_focus_clear(ctx);
        return repaint(ui, ctx);
    }
    auto list = region_widgets(previous_widgets(ctx), known, region);
    // The toolbar and the layer list can name a widget to return to. It is used only if it is
    // among the region's usable widgets; otherwise the first of them is taken.
    UiId preferred = region == A11yRegion::Toolbar ? known.toolbar_target
                     : region == A11yRegion::LeftPanel ? known.layer_row_target
                                                       : 0;
    UiId take = 0;
    for (const UiWidget& w : list)
        if (preferred != 0 && w.id == preferred) take = w.id;
    if (take == 0 && !list.empty()) take = list.front().id;
    // An empty region still becomes current, with nothing focused, so region cycling can go on
    // from it.
    if (take == 0) ui_focus_clear(ctx);
    else ui_focus_request(ctx, take);
    // Kept for a11y_scroll_to_remembered, which brings the widget into view; 0 means there is
    // nothing to scroll to.
    if (region == A11yRegion::RightPanel) nav.remembered_right = take;
    repaint(ui, ctx);
}

// Moves focus by one control within a region, wrapping at its ends. Only the sign of step counts,
// so 5 moves as far as 1. With no focus in the region it enters at the first control going
// forward, or at the last going back.
void focus_step(WindowFrame wf, UiContext& ctx, A11yRegion region, int step) {
    UiState& ui = wf.app;
    auto list = region_widgets(previous_widgets(ctx), wf.extra.regions_known, region);
    if (list.empty()) return;
    const UiId focused = ui_focused_widget(ctx);
    const int n = static_cast<int>(list.size());
    const int s = step < 0 ? -1 : 1;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<std::size_t>(i)].id == focused) at = i;
    UiId take = 0;
    if (at < 0) {
        take = s > 0 ? list.front().id : list.back().id;
    } else {
        const UiVec2 c = centre(list[static_cast<std::size_t>(at)].rect);
        for (int k = 1; k <= n; ++k) {
            // The doubled remainder handles negative positions, since % keeps the sign in C++:
            // with n = 4, at = 0 and s = -1 it computes -1 % 4 = -1, then (-1 + 4) % 4 = 3.
            const UiWidget& w = list[static_cast<std::size_t>(((at + k * s) % n + n) % n)];
            // A row or card enclosing the focused control is passed over.
            if (w.id != focused && contains(w.rect, c.x, c.y)) continue;
            take = w.id;
            break;
        }
        if (take == 0) return;
    }
    ui_focus_request(ctx, take);
    if (current(wf) == A11yRegion::RightPanel) a11y_nav_state(ctx).remembered_right = take;
    repaint(ui, ctx);
}

namespace {

// Gathers the panel's heading widgets in layout order and moves one place, wrapping: with 3
// headings, Down from index 2 goes to 0 and Up from 0 goes to 2. Nothing happens if the focused
// widget is not one of them.
void a11y_heading_step(WindowFrame wf, UiContext& ctx, int step) {
    UiState& ui = wf.app;
    std::vector<UiId> headings;
    for (const UiWidget& w : region_widgets(previous_widgets(ctx), wf.extra.regions_known, A11yRegion::RightPanel))
        if (ui_heading_marked_before(ctx, w.id)) headings.push_back(w.id);
    const auto at = std::ranges::find(headings, ui_focused_widget(ctx));
    if (at == headings.end()) return;
    const auto n = static_cast<std::ptrdiff_t>(headings.size());
    const std::ptrdiff_t i = ((at - headings.begin() + (step < 0 ? -1 : 1)) % n + n) % n;
    const UiId take = headings[static_cast<std::size_t>(i)];
    ui_focus_request(ctx, take);
    // Remembered so that a heading outside the visible part of the panel can be scrolled into
    // view.
    a11y_nav_state(ctx).remembered_right = take;
    repaint(ui, ctx);
}

}  // namespace

// Has to be called in each frame in which the dialog is drawn, because a11y_navigation clears the
// record when it reads it. If several dialogs report in one frame, the last call wins, so the
// topmost should come last.
void a11y_dialog_drawn(UiContext& ctx, UiLayer layer, A11yDialogFocus focus) {
    A11yNavState& nav = a11y_nav_state(ctx);
    nav.dialog = layer;
    nav.dialog_focus = focus;
}

std::string a11y_focused_label(UiContext& ctx) {
    // Without a focused widget the answer is empty, whatever label was noted earlier.
    if (ui_focused_widget(ctx) == 0) return {};
    return ui_a11y_focus_label_get(ctx);
}

// Gives the rectangle to scroll to, or nothing when no scrolling is needed. The remembered id is
// used up by the call even if nothing is returned, so later scrolling by the user is not undone.
std::optional<UiRect> a11y_scroll_to_remembered(UiContext& ctx, const A11yRegions& known, UiRect visible) {
    UiId id = std::exchange(a11y_nav_state(ctx).remembered_right, 0);
    if (id == 0) return std::nullopt;
    // Uses the widget's present position rather than last frame's list, and gives up if it has
    // none.
    auto rect = ui_widget_rect_now(ctx, id);
    if (!rect) return std::nullopt;
    UiVec2 c = centre(*rect);
    if (a11y_region_at(known, c.x, c.y) != A11yRegion::RightPanel) return std::nullopt;
    // Even a partly hidden widget counts as out of view, since all four edges must lie within the
    // visible rectangle.
    const bool inside = rect->x0 >= visible.x0 && rect->x1 <= visible.x1 && rect->y0 >= visible.y0 && rect->y1 <= visible.y1;
    if (inside) return std::nullopt;
    return rect;
}

// Splits the text into label and shortcut so the two are reported separately. Only the focused
// widget sets the focus label, and an empty label leaves the one already noted in place.
void ui_a11y_button_text(UiContext& ctx, UiId id, UiRect rect, std::string_view text) {
    auto [label, shortcut] = ui_a11y_split_label(text);
    if (!label.empty() && ui_has_focus_id(ctx, id)) ui_a11y_focus_label(ctx, label);
    ui_a11y_button(ctx, id, rect, label, shortcut);
}

void ui_a11y_toggle_text(UiContext& ctx, UiId id, UiRect rect, std::string_view text, bool on) {
    auto [label, shortcut] = ui_a11y_split_label(text);
    if (!label.empty() && ui_has_focus_id(ctx, id)) ui_a11y_focus_label(ctx, label);
    ui_a11y_toggle_button(ctx, id, rect, label, on, shortcut);
}

void ui_a11y_combo_box(UiContext& ctx, UiId id, UiRect rect, std::string_view label, std::string_view value,
                       bool expanded) {
    // A combo box without a label is announced by its value; if both are empty, no focus label is
    // set, but the node is still reported.
    std::string_view focus_text = label.empty() ? value : label;
    if (!focus_text.empty() && ui_has_focus_id(ctx, id)) ui_a11y_focus_label(ctx, focus_text);
    ui_a11y_combo_node(ctx, id, rect, label, value, expanded);
}

}  // namespace zelto
