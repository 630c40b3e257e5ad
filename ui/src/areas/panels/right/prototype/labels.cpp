// The one-line texts of interaction rows: triggers, actions and their destinations.
#include "panels/right/prototype/labels.hpp"

#include "zelto/document/expr_display.hpp"
#include "zelto/document/key_names.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

namespace {

// Only the label is translated; the destination keeps its layer name, or the missing-layer text
// when the node is gone.
std::string with_dest(std::string_view label, const Document& doc, NodeId dest) {
    return std::string(ui_tr_text(label)) + " " + proto_node_label(doc, dest);
}

// The stored text may be an id or a name. Both are tested on each entry, so the first entry in
// list order that matches either one wins. The pointer leads into `vars` and lasts no longer than
// its list.
const Variable* variable_by_id_or_name(const Variables& vars, std::string_view key) {
    for (const Variable& v : vars.variables)
        if (v.id == key || v.name == key) return &v;
    return nullptr;
}

const Collection* collection_by_id_or_name(const Variables& vars, std::string_view key) {
    for (const Collection& c : vars.collections)
        if (c.id == key || c.name == key) return &c;
    return nullptr;
}

}  // namespace

std::string proto_node_label(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n ? n->name : std::string(ui_tr_text("Missing layer"));
}

// There is no catch-all overload, so a new action alternative fails to compile until it gets a
// label here. The result is the untranslated key; callers that show it translate it themselves, as
// the end of proto_action_label does.
std::string_view proto_action_kind_label(const Action& action) {
    struct Labels {
        std::string_view operator()(const ActionNavigate&) const { return ui_tr_key("Navigate to"); }
        std::string_view operator()(const ActionBack&) const { return ui_tr_key("Back"); }
        std::string_view operator()(const ActionScrollTo&) const { return ui_tr_key("Scroll to"); }
        std::string_view operator()(const ActionOpenOverlay&) const { return ui_tr_key("Open overlay"); }
        std::string_view operator()(const ActionSwapOverlay&) const { return ui_tr_key("Swap overlay"); }
        std::string_view operator()(const ActionCloseOverlay&) const { return ui_tr_key("Close overlay"); }
        std::string_view operator()(const ActionOpenUrl&) const { return ui_tr_key("Open link"); }
        std::string_view operator()(const ActionChangeTo&) const { return ui_tr_key("Change to"); }
        std::string_view operator()(const ActionSetVariable&) const { return ui_tr_key("Set variable"); }
        std::string_view operator()(const ActionSetVariableMode&) const { return ui_tr_key("Set variable mode"); }
        std::string_view operator()(const ActionConditional&) const { return ui_tr_key("Conditional"); }
    };
    return std::visit(Labels{}, action.v);
}

// Needs `doc.variables` to be set, since it is dereferenced before the kind of action is known.
// Names are looked up at each call, so a renamed layer or variable shows its new name without any
// change to the action.
std::string proto_action_label(const Document& doc, const Action& action) {
    const Variables& vars = *doc.variables;
    if (const auto* a = std::get_if<ActionNavigate>(&action.v)) return with_dest("Navigate to", doc, a->dest);
    if (const auto* a = std::get_if<ActionScrollTo>(&action.v)) return with_dest("Scroll to", doc, a->dest);
    if (const auto* a = std::get_if<ActionOpenOverlay>(&action.v)) return with_dest("Open overlay", doc, a->dest);
    if (const auto* a = std::get_if<ActionSwapOverlay>(&action.v)) return with_dest("Swap overlay", doc, a->dest);
    if (const auto* a = std::get_if<ActionChangeTo>(&action.v)) return with_dest("Change to", doc, a->dest);
    if (const auto* a = std::get_if<ActionOpenUrl>(&action.v))
        return a->url.empty() ? std::string(ui_tr_text("Open link")) : ui_tr_fmt("Open link {url}", {{"url", a->url}});
    if (const auto* a = std::get_if<ActionSetVariable>(&action.v)) {
        const Variable* v = variable_by_id_or_name(vars, a->variable);
        // When no variable matches, the stored text itself is shown, so the row still says what
        // the action refers to.
        const std::string name = v ? v->name : a->variable;
        if (!a->expr) return ui_tr_fmt("Set variable {name}", {{"name", name}});
        return ui_tr_fmt("Set {name} to {value}", {{"name", name}, {"value", expr_to_text(*a->expr, vars)}});
    }
    if (const auto* a = std::get_if<ActionSetVariableMode>(&action.v)) {
        const Collection* c = collection_by_id_or_name(vars, a->collection);
        // Starts as the stored text and is replaced when a mode of the found collection has that
        // id. Modes are matched by id alone here, unlike collections. With collection "Theme" and
        // a mode "m2" named "Dark", the row reads "Set Theme to Dark".
        std::string mode = a->mode;
        if (c)
            for (const Mode& m : c->modes)
                if (m.id == a->mode) mode = m.name;
        return ui_tr_fmt("Set {name} to {value}", {{"name", c ? c->name : a->collection}, {"value", mode}});
    }
    if (const auto* a = std::get_if<ActionConditional>(&action.v)) {
        // The first block alone decides the text; later blocks do not show. An action with no
        // blocks, or whose first block has no condition, gets the plain label.
        if (!a->blocks.empty() && a->blocks.front().condition)
            return ui_tr_fmt("If {condition}", {{"condition", expr_to_text(*a->blocks.front().condition, vars)}});
        return std::string(ui_tr_text("Conditional"));
    }
    // Reached by the kinds that carry nothing to show, Back and Close overlay.
    return std::string(ui_tr_text(proto_action_kind_label(action)));
}

// The two triggers with data are handled first, so the table below needs just the plain ones.
std::string proto_trigger_label(const Trigger& trigger) {
    if (const auto* d = std::get_if<TriggerAfterDelay>(&trigger)) return ui_tr_fmt("After delay {ms}ms", {{"ms", d->ms}});
    if (const auto* k = std::get_if<TriggerKeyPress>(&trigger)) {
        if (k->key.empty()) return std::string(ui_tr_text("Key/Gamepad"));
        // A gamepad button is shown by its name alone, while a keyboard key gets the "Key/Gamepad"
        // prefix.
        if (doc_key_is_gamepad_button(k->key)) return k->key;
        return ui_tr_fmt("Key/Gamepad {key}", {{"key", k->key}});
    }
    // Indexed by the position of the alternative in Trigger, so the order here must follow the
    // variant. Inserting an alternative among the first eight would shift the labels after it. An
    // index past the table falls back to "On click".
    static constexpr std::string_view kLabels[] = {ui_tr_key("On click"),    ui_tr_key("While hovering"), ui_tr_key("While pressing"), ui_tr_key("On drag"),
                                                   ui_tr_key("Mouse enter"), ui_tr_key("Mouse leave"),    ui_tr_key("Mouse down"),     ui_tr_key("Mouse up")};
    const std::size_t i = trigger.index();
    return std::string(ui_tr_text(i < std::size(kLabels) ? kLabels[i] : "On click"));
}

// Dissolve and smart animate are answered by type; the rest go by variant index. Index 3 reads
// entry 1, "Move in", and index 7 reads entry 5, "Slide out"; what is left below 3 is "Instant".
// The offset of 2 ties this table to the order of the alternatives in Transition, so a change
// there must be matched here.
std::string_view proto_transition_label(const Transition& transition) {
    static constexpr std::string_view kLabels[] = {ui_tr_key("Instant"), ui_tr_key("Move in"), ui_tr_key("Move out"), ui_tr_key("Push"), ui_tr_key("Slide in"), ui_tr_key("Slide out")};
    if (std::holds_alternative<TransitionDissolve>(transition)) return ui_tr_key("Dissolve");
    if (std::holds_alternative<TransitionSmartAnimate>(transition)) return ui_tr_key("Smart animate");
    const std::size_t i = transition.index();
    return i >= 3 ? kLabels[i - 2] : kLabels[0];
}

}  // namespace zelto::shell
