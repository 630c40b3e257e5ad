// ui.key and ui.type: one key press decided as the keyboard layer decides it, and done in the same
// request, so the answer tells what the key did.
#include <fmt/format.h>

#include "control_methods.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/comments/panel.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"
#include "zelto/ui/keyboard/text.hpp"
#include "zelto/ui/menus/palette.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto {
namespace {

// For calls that give no value: success is a plain ok, failure the formatted error.
ControlResult status_result(const CmdStatus& s) {
    if (!s) return std::unexpected(cmd_error_fmt(s.error()));
    return Json{{"ok", true}};
}

// Every system but macOS binds Ctrl where macOS binds Cmd; until the keyboard layer has run once the
// flag says so too.
bool platform_not_mac() { return ui_shortcut_style() == ShortcutStyle::word; }

// Effects are applied before the result is looked at, so they take place after a failed command
// too.
ControlResult run_with_effects(shell::WindowFrame f, std::string_view command, const Json& args) {
    auto r = shell::shell_execute(f.app, f.window, command, args);
    shell::shell_apply_effects(f);
    if (!r) return std::unexpected(cmd_error_fmt(r.error()));
    return std::move(*r);
}

// While text is edited, only a chord with alt, cmd or ctrl is looked up as an action. Plain and
// shifted keys go straight to the editor, so typing a letter cannot set off a shortcut, and so
// does a chord that no action claims.
ControlResult editing_key(shell::WindowFrame f, const std::string& key, const PressedMods& m) {
    const bool not_mac = platform_not_mac();
    if (m.alt || m.cmd || m.ctrl)
        if (const AppAction* a = engine_action_for_key(not_mac, true, key, m)) {
            shell::canvas_menu_action(f, a->id);
            return Json{{"command", std::string(a->id)}};
        }
    const UiMods mods{.alt = m.alt, .ctrl = m.ctrl, .shift = m.shift, .mac_cmd = m.cmd, .command = false};
    return status_result(shell::text_edit_send_key(shell::ui_engine(f.app), f.tab_id(), key, shell::text_key_flags(mods, key, !not_mac)));
}

// Offers the key to one taker after another: the active tool, the comment list, the shortcuts, the
// arrow nudges, the number keys. The first to take it ends the request, so the order decides who
// wins a key.
ControlResult canvas_key(ControlScope scope, const std::string& key, const PressedMods& m) {
    shell::UiState& ui = scope.ui;
    const shell::WindowFrame f = control_frame(scope);
    auto took = tool_key(shell::ui_engine(ui), f.tab_id(), key, m.shift, m.alt, m.cmd);
    // An error ends the request, while a false value means that the tool has no use for the key
    // and the search goes on.
    if (!took) return std::unexpected(cmd_error_fmt(took.error()));
    if (*took) return Json{{"ok", true}};
    const bool none_held = !m.shift && !m.alt && !m.cmd && !m.ctrl;
    // With the comment tool active, bare up and down arrows step through comments, so they must be
    // caught before the nudge below. Both spellings are listed because the name is not normalized
    // yet.
    if (tool_active(shell::ui_engine(ui)) == tool_kind::Comment && none_held) {
        int dir = 0;
        if (key == "Up" || key == "ArrowUp") dir = -1;
        if (key == "Down" || key == "ArrowDown") dir = 1;
        if (dir != 0) {
            auto stepped = shell::comment_step(f, &scope.ctx, dir);
            auto id = stepped ? control_take_id(std::move(*stepped)) : std::nullopt;
            return Json{{"comment", id ? std::move(*id) : Json(nullptr)}};
        }
    }
    if (const AppAction* a = engine_action_for_key(platform_not_mac(), false, key, m)) {
        shell::shell_run_key_action(f, a->id);
        return Json{{"command", std::string(a->id)}};
    }
    // From here on the engine's normalized name is used; a key it does not know is reported apart
    // from a known key that nothing claims.
    const auto normal = engine_shortcut_key(key);
    if (!normal) return std::unexpected(fmt::format("unknown key `{}`", key));
    const std::string_view name = normal->key;
    int dx = 0, dy = 0;
    if (name == "ArrowUp") dy = -1;
    else if (name == "ArrowDown") dy = 1;
    else if (name == "ArrowLeft") dx = -1;
    else if (name == "ArrowRight") dx = 1;
    if (dx != 0 || dy != 0) {
        // Cmd or Ctrl changes the size in place of the position, and shift asks for the big step:
        // Ctrl+Shift+ArrowUp that no shortcut took gives dw 0, dh -1, big true.
        if (m.cmd || m.ctrl) return run_with_effects(f, "transform.nudgeSize", Json{{"dw", dx}, {"dh", dy}, {"big", m.shift}});
        return run_with_effects(f, "transform.nudge", Json{{"dx", dx}, {"dy", dy}, {"big", m.shift}});
    }
    // The input time goes along with the digit, and only a key without modifiers gets this far.
    if (none_held && control_key_name_known(name) &&
        shell::handle_number_key(f, name, ui_input_time(scope.ctx)))
        return Json{{"opacity", true}};
    return std::unexpected(fmt::format("no shortcut `{}`", key));
}

}  // namespace

ControlResult control_ui_key(ControlScope scope, const Json& params) {
    if (!params.is_object() || !params.contains("key") || !params["key"].is_string())
        return std::unexpected("`key` required");
    const std::string key = params["key"].get<std::string>();
    const PressedMods m{control_flag(params, "shift"), control_flag(params, "alt"), control_flag(params, "cmd"),
                        control_flag(params, "ctrl")};
    // The frame's dialog pass sees a real Escape before the canvas and the shortcuts do: the topmost
    // open dialog closes, and nothing else happens.
    if (key == "Escape" && !m.cmd && !m.ctrl) {
        shell::WindowUi& win = control_frame(scope).win;
        if (const auto top = shell::dialog_escape_target(win)) {
            shell::dialog_close(win, *top);
            return Json{{"ok", true}};
        }
        // The open action palette keeps the keys from the shortcuts, and Escape closes it.
        if (win.menus.palette_query) {
            win.menus.palette_query.reset();
            // The highlight goes back to the first entry along with the query, so no old position
            // is left for the next opening.
            shell::palette_highlight_set(scope.ctx, 0);
            return Json{{"ok", true}};
        }
    }
    // There may be no tab at all; the key then goes the canvas way, as it does when no text is
    // being edited.
    const DocTab* tab = control_frame(scope).tab();
    if (tab && tab->text_edit) return editing_key(control_frame(scope), key, m);
    return canvas_key(scope, key, m);
}

// Hands the text over in one piece, without going through key presses or shortcuts. Whether it can
// be inserted is for the text editor to decide, and its error becomes the answer.
ControlResult control_ui_type(ControlScope scope, const Json& params) {
    if (!params.is_object() || !params.contains("text") || !params["text"].is_string())
        return std::unexpected("`text` required");
    return status_result(shell::text_edit_send_insert(shell::ui_engine(scope.ui), control_frame(scope).tab_id(), params["text"].get<std::string>()));
}

}  // namespace zelto
