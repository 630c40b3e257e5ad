// The text-editing pass of the keyboard dispatcher.
#include "zelto/ui/keyboard/text.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "zelto/text/caret.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// Feeds one frame of keyboard, clipboard and composition events to the text being edited on the
// window's tab. The pass goes through the events in order and turns them into text.edit commands,
// except that a modified chord found in the action table runs its action instead. The senders
// share one helper that names the tab explicitly, and the pass writes failures to the status line.
// Two further queries map between screen and text: the line under a triple click, and the caret
// rectangle for an input method.
CmdStatus sent(const CmdResult& r) {
    if (!r) return std::unexpected(r.error());
    return {};
}

// On the named tab; a tab that is gone never hands the command to another one.
CmdStatus sent_to(Engine& e, TabId tab, std::string_view id, const Json& args) {
    if (!engine_tab_by_id(e, tab)) return std::unexpected(CmdError::no_document());
    return sent(e.execute(tab, id, args));
}

Json key_args(std::string_view key, TextKeyFlags flags) {
    return Json{{"key", key}, {"shift", flags.shift}, {"alt", flags.alt}, {"cmd", flags.cmd}};
}

Json preedit_args(std::string_view text, std::optional<std::uint64_t> cursor) {
    Json args{{"text", text}};
    // The cursor key is left out when there is no cursor, so a missing one is not mistaken for
    // position 0.
    if (cursor) args["cursor"] = Json(*cursor);
    return args;
}

void report(UiState& ui, const CmdStatus& r) {
    if (!r) set_status(ui, cmd_error_fmt(r.error()));
}

// The editing keys; true when the key is one of them.
void editing_key(WindowFrame wf, const UiEvent& e, bool mac) {
    UiState& ui = wf.app;
    // Either command flag counts here, whatever the platform; the platform matters just for the
    // flags sent along with a key.
    const bool cmd = e.mods.command || e.mods.mac_cmd;
    static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
        {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"},     {"ArrowDown", "Down"},
        {"Home", "Home"},      {"End", "End"},          {"Backspace", "Backspace"}, {"Delete", "Delete"},
        {"Tab", "Tab"},        {"Escape", "Escape"}};
    // The event's arrow names differ from the engine's, so ArrowLeft is sent as Left. A match
    // returns at once and the checks below see other keys.
    for (auto [key, name] : kKeys)
        if (e.key == key) return report(ui, text_edit_send_key(ui.engine, wf.tab_id(), name, text_key_flags(e.mods, name, mac)));
    if (e.key == "Enter") {
        // Enter with the command key ends the edit instead of sending an Enter key to it.
        if (cmd) return report(ui, text_edit_send_end(ui.engine, wf.tab_id()));
        return report(ui, text_edit_send_key(ui.engine, wf.tab_id(), "Enter", text_key_flags(e.mods, "Enter", mac)));
    }
    if (e.key == "A" && cmd) return report(ui, text_edit_send_key(ui.engine, wf.tab_id(), "SelectAll", {}));
    if (e.key == "Z" && cmd) {
        // The edit is ended first, so undo or redo runs as a document command and not inside an
        // open text edit.
        report(ui, text_edit_send_end(ui.engine, wf.tab_id()));
        shell_run_command(wf, e.mods.shift ? "edit.redo" : "edit.undo", Json::object());
    }
}

}  // namespace

// Translates held modifiers into the engine's three flags, which follow the Mac layout. Elsewhere
// Ctrl or command takes the alt slot, except on Home and End, where it takes the cmd slot. So off
// the Mac, Ctrl+Left gives shift false, alt true, cmd false, while Ctrl+Home gives false, false,
// true. A held Alt is not passed on there.
TextKeyFlags text_key_flags(const UiMods& m, std::string_view key, bool mac) {
    const bool cmd = m.command || m.mac_cmd;
    if (mac) return {m.shift, m.alt, m.mac_cmd};
    if (key == "Home" || key == "End") return {m.shift, false, m.ctrl || cmd};
    return {m.shift, m.ctrl || cmd, false};
}

CmdStatus text_edit_send_key(Engine& e, TabId tab, std::string_view key, TextKeyFlags flags) {
    return sent_to(e, tab, "text.edit.key", key_args(key, flags));
}

CmdStatus text_edit_send_insert(Engine& e, TabId tab, std::string_view text) {
    return sent_to(e, tab, "text.edit.insert", Json{{"text", text}});
}

CmdStatus text_edit_send_preedit(Engine& e, TabId tab, std::string_view text, std::optional<std::uint64_t> cursor) {
    return sent_to(e, tab, "text.edit.preedit", preedit_args(text, cursor));
}

CmdStatus text_edit_send_select_line(Engine& e, TabId tab, std::uint64_t index) {
    return sent_to(e, tab, "text.edit.selectLine", Json{{"index", Json(index)}});
}

CmdStatus text_edit_send_end(Engine& e, TabId tab) { return sent_to(e, tab, "text.edit.end", Json::object()); }

// Gives the line index for the engine's selectLine command, or nothing when no text is being
// edited or the pointer misses it. The pointer is tested first in screen units against the canvas,
// then in page units against the bounds of the edited node.
std::optional<std::uint64_t> text_triple_click_index(WindowFrame wf, UiVec2 pointer) {
    const UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    const UiRect& c = wf.win.canvas.canvas_rect;
    if (!tab || !tab->text_edit || !tab->document) return std::nullopt;
    if (!(pointer.x >= c.x0 && pointer.x <= c.x1 && pointer.y >= c.y0 && pointer.y <= c.y1)) return std::nullopt;
    const auto [x, y] = screen_to_page(wf, pointer.x, pointer.y);
    const auto box = doc_node_world_bounds(*tab->document, tab->text_edit->node);
    // Right and bottom edges are outside: a box from 10 to 50 takes 10 but not 50.
    if (!box || !(x >= box->x0 && x < box->x1 && y >= box->y0 && y < box->y1)) return std::nullopt;
    auto index = tool_text_caret_at(ui.engine, wf.tab_id(), tab->text_edit->node, x, y);
    if (!index) return std::nullopt;
    return *index;
}

std::optional<UiRect> text_ime_caret_rect(WindowFrame wf) {
    const UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->text_edit || !tab->document) return std::nullopt;
    // While composing, the caret stands in the composed text as the canvas shows it.
    const auto preedit = text_edit_preedit_document(ui.engine, wf.tab_id());
    // Layout, caret and transform must come from the same document; the stored caret does not
    // count the composed text, so the preedit's own cursor goes with the preedit document.
    const Document& doc = preedit ? *preedit->document : *tab->document;
    const Node* n = doc_node(doc, tab->text_edit->node);
    if (!n) return std::nullopt;
    const auto laid = text_layout_in_box(*n);
    if (!laid || !laid->first) return std::nullopt;
    const TextLayout& layout = *laid->first;
    const auto [line, x] = text_caret_x(layout, preedit ? preedit->cursor : tab->text_edit->caret);
    // Stands in when the caret's line is not in the layout, as with a layout that has no lines:
    // the caret is then 14 units high.
    double top = 0, bottom = 14;
    if (line < layout.lines.size()) {
        top = layout.lines[line].top;
        bottom = top + layout.lines[line].height;
    }
    // Both ends of the caret go through the node's transform, so scaling and rotation are kept.
    // With a line top of 20, a height of 18 and a box offset of 5, the ends lie at 25 and 43 in
    // node space.
    const Affine world = doc_node_world_transform(doc, tab->text_edit->node);
    const Point a = world.apply({x, top + laid->second});
    const Point b = world.apply({x, bottom + laid->second});
    const auto [x0, y0] = page_to_screen(wf, a.x, a.y);
    const auto [x1, y1] = page_to_screen(wf, b.x, b.y);
    // A transform or zoom that yields infinity or NaN gives no rectangle, rather than passing such
    // numbers to the host. Otherwise min and max keep the corners in order even when rotation
    // swaps the ends.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
    // The caret widened by one point.
    return UiRect{static_cast<float>(std::min(x0, x1 + 1)), static_cast<float>(std::min(y0, y1)),
                  static_cast<float>(std::max(x0, x1 + 1)), static_cast<float>(std::max(y0, y1))};
}

void keyboard_text_pass(WindowFrame wf, const KeyFrame& f) {
    UiState& ui = wf.app;
    // Set when a chord has run an action, so the text event that the same key press may bring is
    // not typed into the document. It starts out false in every pass.
    bool drop_next_text = false;
    for (const UiEvent& e : f.events) {
        switch (e.kind) {
            case UiEventKind::copy:
            case UiEventKind::cut: {
                auto sel = text_edit_selected_text(ui.engine, wf.tab_id());
                // With nothing selected the clipboard keeps its content and a cut deletes nothing.
                if (!sel || sel->empty()) break;
                ui.host->set_clipboard_text(*sel);
                // The clipboard is filled before the deletion, while the selected text is still
                // there.
                if (e.kind == UiEventKind::cut) report(ui, text_edit_send_key(ui.engine, wf.tab_id(), "Delete", {}));
                break;
            }
            case UiEventKind::paste: report(ui, text_edit_send_insert(ui.engine, wf.tab_id(), e.text)); break;
            case UiEventKind::text:
                if (std::exchange(drop_next_text, false)) break;
                report(ui, text_edit_send_insert(ui.engine, wf.tab_id(), e.text));
                break;
            case UiEventKind::ime:
                // Compositions; a committed text arrives as a Text event.
                report(ui, text_edit_send_preedit(ui.engine, wf.tab_id(), e.text, e.ime_cursor));
                break;
            case UiEventKind::key: {
                // Releases are ignored, so one press does not act twice.
                if (!e.pressed) break;
                // Shift alone does not lead to the action lookup, so Shift with a letter still
                // types. The lookup comes before the editing keys, so a chord bound in the table
                // wins over the same chord in editing_key.
                if (e.mods.command || e.mods.mac_cmd || e.mods.alt || e.mods.ctrl) {
                    if (const AppAction* a = engine_action_for_key(!f.mac, true, e.key, key_chord_mods(e))) {
                        canvas_menu_action(wf, a->id);
                        drop_next_text = true;
                        break;
                    }
                }
                // Plain letters fall through editing_key without effect; they are inserted by
                // their text event.
                editing_key(wf, e, f.mac);
                break;
            }
            default: break;
        }
    }
    // A triple click on the edited text selects its line.
    if (f.triple_click && f.pointer)
        if (auto index = text_triple_click_index(wf, *f.pointer))
            report(ui, text_edit_send_select_line(ui.engine, wf.tab_id(), *index));
}

}  // namespace zelto::shell
