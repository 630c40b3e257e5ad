// The prototype area's rows: interactions, flows, settings and presentation, then actions,
// conditional blocks and expressions.
#include "proto.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// Each row ties a command name to its label, the help text for its arguments, its handler and its
// flags. The help text is a plain string beside the handler, so a change to the accepted arguments
// has to be made in both places. The boolean is true on the rows that edit the prototype and false
// on those that present, preview or evaluate. The closing numbers rise through the table without
// repeats, and a new row should keep that. The raw strings end at `)~"`, so the text may hold
// quotes and brackets freely but not that sequence.
std::span<const CommandSpec> proto_rows() {
    static const CommandSpec kRows[] = {
        {"proto.interaction.add", "Add interaction",
         R"~({id?, trigger? {type: onClick|onHover|onPress|onDrag|mouseEnter|mouseLeave|mouseDown|mouseUp|afterDelay {ms}|keyPress {key (a key or a combination: Shift+K, Ctrl+Alt+Delete; or a controller button: Gamepad A|B|X|Y|LB|RB|LT|RT|View|Menu|LS|RS|Up|Down|Left|Right|Home)}}, action {type: navigate {preserveScroll?}|back|scrollTo {offset? [x, y] (where the layer ends up from the top-left)}|openOverlay {position?, offset? [x, y] (position manual: the overlay's top-left from the top-left of the layer that opens it; without it, right below that layer), close_on_outside? (default true), background?}|swapOverlay|closeOverlay|openUrl {url}|changeTo|setVariable {variable, value | expression (text, e.g. "count + 1")}|setVariableMode {collection, mode}|conditional {blocks [{condition? | expression? (text, e.g. "count >= 3"), actions}]}, dest?}, actions? [..], transition? {type: instant|dissolve|smartAnimate|moveIn|moveOut|push|slideIn|slideOut, direction?: left|right|top|bottom}, durationMs? | duration_ms?, easing? linear|easeIn|easeOut|easeInOut|easeInBack|easeOutBack|easeInOutBack|gentle|quick|bouncy|slow|{customBezier {x1, y1, x2, y2}}|{customSpring {mass, stiffness, damping}}, delayMs? | delay_ms? (mouse enter, leave, down and up: how long after the gesture the actions run, up to 600000)} — or {id, dest} alone (no `action` or `actions` beside it) for a click-navigate. Returns {index})~",
         cmd_proto_interaction_add, true, {}, 17010},
        {"proto.interaction.clear", "Remove all interactions", R"~({ids?})~", cmd_proto_interaction_clear, true, {}, 17020},
        {"proto.interaction.remove", "Remove interaction", R"~({id?, index})~", cmd_proto_interaction_remove, true, {}, 17030},
        {"proto.interaction.set", "Edit interaction",
         R"~({id?, index, interaction {..}} replaces it; or patch fields: {id?, index, trigger?, action? (first action), actions?, transition?, durationMs? | duration_ms?, easing?, delayMs? | delay_ms?})~",
         cmd_proto_interaction_set, true, {}, 17040},
        {"proto.flow.add", "Add flow starting point", R"~({start? (top-level frame id; default selection), name?})~",
         cmd_proto_flow_add, true, {.needs_document = false}, 17050},
        {"proto.flow.rename", "Rename flow", R"~({start, name?, description?})~", cmd_proto_flow_rename, true, {}, 17060},
        {"proto.flow.remove", "Remove flow", R"~({start})~", cmd_proto_flow_remove, true, {}, 17070},
        {"proto.settings", "Prototype settings",
         R"~({device? (a device name, "Custom size" or "None"), background?, rotation? portrait|landscape (or 0|90; phones and tablets turn), color? (one of the device's colours by name), width?, height? (the custom size's screen, 1–10000 points; picks "Custom size"), responsive? bool (frames resize to the screen and their constraints and auto layout respond)})~",
         cmd_proto_settings, true, {}, 17080},
        {"proto.present", "Present",
         R"~({start? (frame id; default: the selected frame, else the page's first flow, else the file's only flow, else the first frame)})~",
         cmd_proto_present, false, {}, 17090},
        {"proto.preview", "Open prototype preview",
         R"~({start? (frame id; default as proto.present)}  a floating preview pane over the canvas that follows edits live)~",
         cmd_proto_preview, false, {}, 17100},
        {"proto.closePreview", "Close prototype preview", R"~({})~", cmd_proto_close_preview, false, {.needs_document = false}, 17110},
        {"proto.presentOptions", "Presentation options",
         R"~({scale? fit|fitWidth|fill|actual, deviceFrame? bool, hotspotHints? bool, inspect? bool}  how the presenter sizes the prototype (Fit scales down to fit, Fit width fills the width, Fill covers the window, Actual shows it at 100%), whether it draws the device, whether a click where nothing reacts flashes the hotspots (on by default) and whether the Inspect panel shows the properties of the layer under the pointer; kept for later presentations)~",
         cmd_proto_present_options, false, {.needs_document = false}, 17120},
        {"proto.action.add", "Add prototype action",
         R"~({id?, index (interaction), path? (where it goes: [n] appends to an interaction with n actions, [i, b, j] inside block b of the conditional i; default: after the last action), action {type: …, as proto.interaction.add; setVariable takes `expression` text, conditional blocks take `expression` or `condition`}} → {path})~",
         cmd_proto_action_add, true, {}, 18010},
        {"proto.action.set", "Edit prototype action",
         R"~({id?, index, path [action, block, action, …], action {…}}  replaces the action there)~",
         cmd_proto_action_set, true, {}, 18020},
        {"proto.action.remove", "Remove prototype action",
         R"~({id?, index, path}  (an interaction keeps at least one action: remove the interaction instead))~",
         cmd_proto_action_remove, true, {.needs_document = false}, 18030},
        {"proto.action.move", "Reorder prototype action",
         R"~({id?, index, path, to (its new index in the same list)} → {path})~", cmd_proto_action_move, true, {.needs_document = false}, 18040},
        {"proto.conditional.addBlock", "Add else if / else",
         R"~({id?, index, path (a conditional action), else? bool (add the else block; default: an else if before it), expression? (text, e.g. "count >= 3") | condition? (expression JSON); default condition: the first variable equal to its value} → {block})~",
         cmd_proto_conditional_add_block, true, {}, 18050},
        {"proto.conditional.setCondition", "Edit condition",
         R"~({id?, index, path (a conditional action), block, expression (text) | condition (expression JSON)}  the condition must give true or false)~",
         cmd_proto_conditional_set_condition, true, {}, 18060},
        {"proto.conditional.removeBlock", "Remove if / else if / else",
         R"~({id?, index, path (a conditional action), block}  removing the if when only an else (or nothing) is left removes the whole conditional action → {removedAction})~",
         cmd_proto_conditional_remove_block, true, {.needs_document = false}, 18070},
        {"proto.evaluate", "Evaluate prototype expression",
         R"~({expression (text, e.g. "count + 1", "accent[Dark]", "mode(Theme) == 'Dark'") | expr (expression JSON), id? (the layer it runs on: variables resolve in its modes; default: the document's default modes)} → {value, type, text}  without changing anything)~",
         cmd_proto_evaluate, false, {}, 18080},
    };
    // The array converts to a span that takes its length from the table, so adding a row needs no
    // count to be updated. The span doesn't own the rows: it stays valid because the table is
    // static, built once on the first call and kept until the program ends. Without `static` the
    // caller would be left with a view of a dead array. The elements are const, so callers can
    // read the rows but not change them, and repeated calls return the same storage.
    return kRows;
}

}  // namespace zelto
