// What one action id of the action table does when its key is pressed, and the digit keys.
#include <string>
#include <tuple>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/vector/pen.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto::shell {

namespace {

// Relies on the numeric order of the tool kinds: a kind valued between Frame and Star is placed by
// Enter too.
bool places_on_enter(ToolKind t) { return t >= tool_kind::Frame && t <= tool_kind::Star; }

bool vector_editable(const Node& n) {
    return n.is<RectangleKind>() || n.is<EllipseKind>() || n.is<PolygonKind>() || n.is<StarKind>() ||
           n.is<LineKind>() || n.is<VectorKind>();
}

// The text and comment tools need no pointer either: Enter presses where a click in the middle of the
// view would, which starts a text being edited or a comment draft there.
bool press_at_view_centre(WindowFrame wf) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab) return false;
    PointerEvent ev;
    ev.x = tab->viewport.cx;
    ev.y = tab->viewport.cy;
    // The event carries the same point twice, in page and in screen coordinates, so both have to
    // come from the viewport centre.
    std::tie(ev.screen_x, ev.screen_y) = page_to_screen(wf, ev.x, ev.y);
    ev.zoom = tab->viewport.zoom;
    // Press and Release together make the click. If the Press fails, its error goes to the status
    // and the Release is not sent, but the effects are still applied and the key counts as used.
    for (PointerKind kind : {PointerKind::Press, PointerKind::Release}) {
        ev.kind = kind;
        const CmdStatus r = tool_pointer(ui.engine, wf.tab_id(), ev);
        if (!r) {
            set_status(ui, cmd_error_fmt(r.error()));
            break;
        }
    }
    shell_apply_effects(wf);
    return true;
}

// Enter: place with a drawing tool, or edit the selected shapes' points or text. False when the
// general case applies.
bool enter_key(WindowFrame wf) {
    UiState& ui = wf.app;
    // The active tool is checked before the selection, so with a drawing, text or comment tool
    // Enter never opens the selected shape for editing.
    if (places_on_enter(ui.engine.tools().active)) {
        shell_run_command(wf, "tool.place", Json::object());
        return true;
    }
    if (ui.engine.tools().active == tool_kind::Text || ui.engine.tools().active == tool_kind::Comment)
        return press_at_view_centre(wf);
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return false;
    const std::vector<NodeId> ids = engine_selection_ids(ui.engine, wf.tab_id());
    if (ids.empty()) return false;
    const Document& doc = *tab->document;
    if (ids.size() == 1) {
        const Node* n = doc_node(doc, ids.front());
        if (!n) return false;
        if (vector_editable(*n)) {
            shell_run_command(wf, "vector.edit.begin", Json{{"id", ids.front()}});
            return true;
        }
        if (n->is<TextData>()) {
            // Everything selected, as one "Edit text" step when it ends.
            shell_run_command(wf, "text.edit.begin", Json{{"id", ids.front()}});
            return true;
        }
        // A single boolean group ends here and takes the general case, although the loop below
        // accepts one among several selected nodes.
        return false;
    }
    Json list = Json::array();
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        // One node that can't be edited rejects the whole selection: nothing has run yet, so the
        // general case starts from an unchanged state.
        if (!n || !(vector_editable(*n) || n->is<BooleanOpKind>())) return false;
        list.push_back(id);
    }
    shell_run_command(wf, "vector.edit.begin", Json{{"ids", std::move(list)}});
    return true;
}

}  // namespace

// Ids with a meaning of their own on the canvas are caught first; the rest go to
// canvas_menu_action. For select.children, enter_key gets the first try and its false falls
// through to the menu action.
void shell_run_key_action(WindowFrame wf, std::string_view id) {
    UiState& ui = wf.app;
    if (id == "select.none") {
        if (auto done = tool_escape(ui.engine, wf.tab_id()); !done) set_status(ui, cmd_error_fmt(done.error()));
        wf.win.menus.context_menu.reset();
        return;
    }
    // While the pen is busy, the delete key ends the pen's operation and never reaches the menu
    // action.
    if (id == "edit.delete" && tool_operation_pending(ui.engine)) {
        (void)tool_finish_pending(ui.engine, wf.tab_id());
        return;
    }
    if (id == "select.children" && enter_key(wf)) return;
    canvas_menu_action(wf, id);
}

// Sets the opacity from one or two digits. The first digit runs at once, without waiting for a
// second. With "4" and then "2" inside kNumberKeyPairSeconds, the command gets "4" and then "42".
// False leaves the key to the caller.
bool handle_number_key(WindowFrame wf, std::string_view key, double time) {
    UiState& ui = wf.app;
    if (key.size() != 1 || key[0] < '0' || key[0] > '9') return false;
    if (!ui.engine.prefs().number_keys_opacity || !wf.tab() || engine_selection_ids(ui.engine, wf.tab_id()).empty())
        return false;
    NumberKeyState& st = wf.extra.keys.number;
    const NumberKeyState was = st;
    // Cleared before the pair test, so a completed pair can't serve as the start of another: after
    // "4" and "2", a quick "7" is sent as "7" and opens a new pair.
    st.pending = false;
    std::string digits;
    if (was.pending && time - was.time <= kNumberKeyPairSeconds) {
        digits = {static_cast<char>('0' + was.digit), key[0]};
    } else {
        digits = std::string(1, key[0]);
        st = NumberKeyState{true, static_cast<std::uint8_t>(key[0] - '0'), time};
    }
    shell_run_command(wf, "object.opacityKeys", Json{{"digits", digits}});
    return true;
}

// Only a busy pen counts as pending, which is why tool_finish_pending can go straight to
// tool_pen_finish.
bool tool_operation_pending(const Engine& e) { return e.tools().active == tool_kind::Pen && tool_state_busy(e.tools()); }

CmdStatus tool_finish_pending(Engine& e, TabId tab) { return tool_pen_finish(e, tab); }


}  // namespace zelto::shell
