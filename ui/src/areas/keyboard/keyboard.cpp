// The per-frame keyboard dispatcher: focus checks, then the canvas pass or the text-editing pass.
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "keyboard/dialog_keys.hpp"
#include "canvas/overlays/handles.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "actions/paste.hpp"
#include "zelto/ui/host/input.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/keyboard/text.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/plugin_run_slices.hpp"

namespace zelto::shell {

namespace {

bool is_press(const UiEvent& e) { return e.kind == UiEventKind::key && e.pressed; }

bool is_arrow(std::string_view k) {
    return k == "ArrowLeft" || k == "ArrowRight" || k == "ArrowUp" || k == "ArrowDown";
}

// The plain keys a focused control works with itself: activation, focus moves, Escape and the arrows
// (the layer rows' navigation, a segmented control's choice).
bool control_key(std::string_view k) {
    return k == "Enter" || k == "Space" || k == "Tab" || k == "Escape" || k == "Home" || k == "End" || k == "PageUp" ||
           k == "PageDown" || is_arrow(k);
}

std::pair<double, double> arrow_dir(std::string_view k) {
    if (k == "ArrowRight") return {1, 0};
    if (k == "ArrowLeft") return {-1, 0};
    if (k == "ArrowDown") return {0, 1};
    return {0, -1};
}

bool command_held(const UiMods& m) { return m.command || m.mac_cmd; }

// The keyboard selection box's keys; true when the key was used.
bool select_area_key(WindowFrame wf, const UiEvent& e) {
    auto& area = wf.win.canvas.select_area;
    if (!area) return false;
    const bool cmd = command_held(e.mods);
    if (is_arrow(e.key)) {
        const DocTab* tab = wf.tab();
        const double zoom = tab ? std::max(tab->viewport.zoom, 1e-6) : 1.0;
        const double step = (e.mods.shift && cmd ? 50.0 : 10.0) / zoom;
        auto [dx, dy] = arrow_dir(e.key);
        area->x1 += dx * step;
        area->y1 += dy * step;
        if (!e.mods.shift && !cmd) {
            area->x0 += dx * step;
            area->y0 += dy * step;
        }
        return true;
    }
    if (e.key == "Escape") {
        area.reset();
        return true;
    }
    if (e.key == "Enter") {
        const PageBox box = *area;
        area.reset();
        Json args = Json::object();
        args["x"] = finite_or_null(box.x0);
        args["y"] = finite_or_null(box.y0);
        args["width"] = finite_or_null(box.x1 - box.x0);
        args["height"] = finite_or_null(box.y1 - box.y0);
        args["add"] = e.mods.shift;
        args["deep"] = cmd;
        shell_run_command(wf, "select.area", args);
        return true;
    }
    return false;
}

// Keys that stay with the action table even while held down.
bool repeats_allowed(std::string_view id) {
    return id == "edit.undo" || id == "edit.redo" || id == "view.zoomIn" || id == "view.zoomOut";
}

void canvas_key(WindowFrame wf, const UiEvent& e, const KeyFrame& f) {
    UiState& ui = wf.app;
    const double time = f.time;
    const UiMods& m = e.mods;
    const bool cmd = command_held(m);
    // The keyboard selection box.
    if (wf.win.canvas.select_area) {
        if (select_area_key(wf, e)) return;
    }
    // A gradient stop of the open colour popup.
    if ((e.key == "Backspace" || e.key == "Delete") && !m.any() && wf.win.pickers.color_popup && f.ctx) {
        if (handles_remove_gradient_stop(wf, *f.ctx)) return;
    }
    // The tools' own keys (vector editing, a selected guide, the shape builder).
    if (wf.tab()) {
        auto used = tool_key(ui_engine(ui), wf.tab_id(), e.key, m.shift, m.alt, m.command);
        if (!used) {
            set_status(ui, cmd_error_fmt(used.error()));
            return;
        }
        if (*used) return;
    }
    // The action table.
    if (const AppAction* a = engine_action_for_key(ui_shortcut_style() == ShortcutStyle::word, false, e.key,
                                                   key_chord_mods(e))) {
        if (a->id == "edit.copy" || a->id == "edit.cut" || a->id == "edit.paste") return;
        if (e.repeat && !repeats_allowed(a->id)) return;
        shell_run_key_action(wf, a->id);
        return;
    }
    // Arrows nudge the selection or pan the view.
    if (is_arrow(e.key)) {
        if (m.alt) return;
        auto [dx, dy] = arrow_dir(e.key);
        Json args = Json::object();
        if (!engine_selection_ids(ui_engine(ui), wf.tab_id()).empty()) {
            if (cmd) {
                args["dw"] = dx;
                args["dh"] = dy;
            } else {
                args["dx"] = dx;
                args["dy"] = dy;
            }
            args["big"] = m.shift;
            shell_run_command(wf, cmd ? "transform.nudgeSize" : "transform.nudge", args);
        } else {
            args["dx"] = dx;
            args["dy"] = dy;
            args["big"] = m.shift;
            shell_run_command(wf, "view.pan", args);
        }
        return;
    }
    // Digits, then Enter finishing a pending tool operation.
    if (!m.any() && !e.repeat && handle_number_key(wf, e.key, time)) return;
    if (e.key == "Enter" && tool_operation_pending(ui_engine(ui))) (void)tool_finish_pending(ui_engine(ui), wf.tab_id());
}

void canvas_pass(WindowFrame wf, const KeyFrame& f) {
    // Paste with only an image on the clipboard brings no Paste event: the key pastes, once.
    const bool has_paste_event =
        std::ranges::any_of(f.events, [](const UiEvent& e) { return e.kind == UiEventKind::paste; });
    if (!has_paste_event) {
        const bool paste_key = std::ranges::any_of(f.events, [](const UiEvent& e) {
            return is_press(e) && e.key == "V" && command_held(e.mods) && !e.mods.shift && !e.mods.alt && !e.repeat;
        });
        if (paste_key) canvas_paste(wf, std::nullopt);
    }
    for (const UiEvent& e : f.events) {
        switch (e.kind) {
            case UiEventKind::copy: canvas_menu_action(wf, "edit.copy"); break;
            case UiEventKind::cut: canvas_menu_action(wf, "edit.cut"); break;
            case UiEventKind::paste: canvas_paste(wf, e.text); break;
            case UiEventKind::key:
                if (e.pressed) canvas_key(wf, e, f);
                break;
            default: break;
        }
    }
}

// A popup over the canvas or the panels: the colour popup, the style picker, a menu, a drop-down's list.
bool popup_holds_keys(WindowFrame wf, UiContext& ctx) {
    const WindowUi& w = wf.win;
    return w.pickers.color_popup || w.pickers.style_picker || w.menus.context_menu || w.menus.main_menu_open || w.menus.open_flyout ||
           ui_toolkit_popup_open(ctx.imgui()) || ctx.current().open_popup.has_value();
}

// The one canvas key that works on the open colour popup: Delete or Backspace removes the gradient stop
// it edits.
void popup_keys_pass(WindowFrame wf, UiContext& ctx) {
    if (!wf.win.pickers.color_popup) return;
    for (const UiEvent& e : ctx.current().events)
        if (is_press(e) && (e.key == "Backspace" || e.key == "Delete") && !e.mods.any() &&
            handles_remove_gradient_stop(wf, ctx))
            return;
}

// A chord pressed while the main menu is open closes the menu and runs its action, as the menu's row
// would: Ctrl+, opens the preferences from an open menu too.
void main_menu_chord_pass(WindowFrame wf, UiContext& ctx) {
    if (!wf.win.menus.main_menu_open) return;
    const std::vector<UiEvent> events = ctx.current().events;
    for (const UiEvent& e : events) {
        if (e.kind != UiEventKind::key || !is_press(e) || e.repeat || !(command_held(e.mods) || e.mods.ctrl)) continue;
        const AppAction* a =
            engine_action_for_key(ui_shortcut_style() == ShortcutStyle::word, false, e.key, key_chord_mods(e));
        if (!a) continue;
        wf.win.menus.main_menu_open = false;
        canvas_menu_action(wf, a->id);
        return;
    }
}

}  // namespace

PressedMods key_chord_mods(const UiEvent& e) {
    static constexpr std::array<std::string_view, 11> kShiftCarried = {",", "\\", "/", "[", "]", "`",
                                                                       "-", ".", "=", ";", "'"};
    bool shift = e.mods.shift;
    if (shift && !e.physical.empty() && e.physical != e.key &&
        std::ranges::find(kShiftCarried, std::string_view(e.key)) != kShiftCarried.end())
        shift = false;
    return PressedMods{shift, e.mods.alt, command_held(e.mods), e.mods.ctrl};
}

void keyboard_dispatch(WindowFrame wf, const KeyFrame& f) {
    if (f.events.empty()) return;
    const DocTab* tab = wf.tab();
    if (tab && tab->text_edit)
        keyboard_text_pass(wf, f);
    else
        canvas_pass(wf, f);
}

namespace {

#ifdef __APPLE__
constexpr bool kMacKeys = true;
#else
constexpr bool kMacKeys = false;
#endif

}  // namespace

void handle_keyboard_shortcuts(WindowFrame wf, UiContext& ctx, bool skip) {
    UiState& ui = wf.app;
    // The display style of shortcuts follows the platform, before any early return.
    ui_shortcut_style_set(kMacKeys ? ShortcutStyle::glyph : ShortcutStyle::word);
    // A plugin run going on keeps every key from the document until it ends or is cancelled.
    if (plugin_run_progress(ui_engine(ui))) return;
    // Escape cancels a running canvas drag wherever the keyboard focus is: the drag holds the pointer,
    // and no widget that kept the keys can end it. While a text is edited only with the button held: a
    // double click's second press leaves no release behind, and the Escape belongs to the text.
    const DocTab* edited = wf.tab();
    const bool stale_drag = edited && edited->text_edit && !ui_primary_down(ctx);
    if (tool_state_busy(engine_tools(ui_engine(ui))) && !stale_drag && ui_consume_escape(ctx, ctx.current_window())) {
        shell_run_key_action(wf, "select.none");
        return;
    }
    // The open palette keeps the keys; so does a field being edited. A focused control (`skip`: a layer
    // row, a drop-down, a button) keeps only the keys it works with itself; every other key reaches the
    // action table from it, as it would from the canvas. A dialog with the keyboard, or an open popup
    // (a menu, a drop-down's list, the colour popup), keeps every key, chords too: they reach it alone or
    // close it.
    if (wf.win.menus.palette_query) return;
    if (dialog_keys_held(ctx)) return;
    ui_popup_forget_unshown(ctx);
    if (popup_holds_keys(wf, ctx)) {
        popup_keys_pass(wf, ctx);
        main_menu_chord_pass(wf, ctx);
        return;
    }
    const UiId focused = ui_focused_widget(ctx);
    const bool control_focused = skip || (focused != 0 && focused != ui_a11y_focus_get(ctx));
    if (control_focused && ui_toolkit_active_id(ctx.imgui()) != 0) return;
    // The input method's caret follows the edited text.
    if (auto caret = text_ime_caret_rect(wf)) ui_ime_rect_set(ctx, wf.win.canvas.canvas_rect, *caret);
    // The frame's events, copied: the actions they run may consume events from the list.
    std::vector<UiEvent> events;
    {
        events = ctx.current().events;
    }
    // Function keys are never a control's own keys either.
    auto function_key = [](std::string_view k) { return k.size() >= 2 && k[0] == 'F' && k[1] >= '1' && k[1] <= '9'; };
    auto chord = [&](const UiEvent& e) { return command_held(e.mods) || e.mods.ctrl || e.mods.alt || function_key(e.key); };
    if (control_focused)
        std::erase_if(events, [&](const UiEvent& e) { return e.kind == UiEventKind::key && !chord(e) && control_key(e.key); });
    if (events.empty()) return;
    KeyFrame f;
    f.events = events;
    f.time = ui_input_time(ctx);
    f.mac = kMacKeys;
    f.triple_click = ui_primary_triple_clicked(ctx);
    f.ctx = &ctx;
    keyboard_dispatch(wf, f);
}

void handle_home_shortcuts(WindowFrame wf, UiContext& ctx) {
    ui_shortcut_style_set(kMacKeys ? ShortcutStyle::glyph : ShortcutStyle::word);
    if (wf.win.menus.palette_query || dialog_keys_held(ctx) || popup_holds_keys(wf, ctx)) return;
    if (ui_toolkit_active_id(ctx.imgui()) != 0) return;
    // Copied: the action run may consume events from the list.
    const std::vector<UiEvent> events = ctx.current().events;
    for (const UiEvent& e : events) {
        if (e.kind != UiEventKind::key || !is_press(e) || e.repeat) continue;
        const AppAction* a =
            engine_action_for_key(ui_shortcut_style() == ShortcutStyle::word, false, e.key, key_chord_mods(e));
        if (!a) continue;
        const CommandSpec* command = engine_command_lookup(a->id);
        // The document behind the home screen is out of sight: no shortcut edits it (Ctrl+D duplicated
        // its selection), only those that need no document at all run.
        if (!command || command->policy.needs_document || command->mutates || command->policy.pushes_steps ||
            command->policy.repeats_last_command)
            continue;
        canvas_menu_action(wf, a->id);
        return;
    }
}

}  // namespace zelto::shell
