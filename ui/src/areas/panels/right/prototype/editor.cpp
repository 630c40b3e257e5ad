// The interaction editor beside the panel: trigger, actions with their destinations, animation.
#include <fmt/format.h>
#include <imgui.h>

#include <array>
#include <cmath>
#include <functional>

#include "panels/right/prototype/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/prototype/edits.hpp"
#include "zelto/ui/panels/right/prototype/editor.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"
#include "panels/right/prototype/labels.hpp"
#include "canvas/draw/proto_support.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "a11y/role.hpp"
#include "host/window_fit.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "panels/right/prototype/clauses.hpp"
#include "panels/right/prototype/picks.hpp"
#include "panels/right/prototype/values.hpp"
#include "zelto/document/expr_display.hpp"
#include "zelto/document/spring_time.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/expr_type.hpp"
#include "zelto/engine/proto/player.hpp"
#include "zelto/engine/proto/values.hpp"

namespace zelto::shell::proto_panel {

namespace {

// Used for both the window's fixed size and its position beside the panel, so the two can't drift
// apart.
constexpr float kWidth = 280;

// A typed expression not sent yet: the text it started from, what is typed, the last error.
struct ProtoExprDraft {
    // Compared with the document's current text on each draw; a difference means the draft belongs
    // to an older expression and is dropped.
    std::string started_from;
    // Shown in the field instead of the document's text, so a refused expression can be corrected
    // rather than typed again.
    std::string typed;
    // Not empty while the draft exists, because a draft is stored just when parsing or checking
    // failed.
    std::string error;
};

// What the row functions share for one draw of one interaction. It holds references and is built
// inside editor_popover, so it must not be kept past that call.
struct Where {
    WindowFrame wf;
    UiState& ui;
    UiContext& ctx;
    const View& v;
    NodeId layer;
    // The interaction's position on the layer. Widget ids and stored editor state are built from
    // it, so they belong to the position and not to the interaction that happens to be there.
    std::uint64_t index;
};

// A drop-down filling the editor's width; `pick` gets the chosen entry's index.
template <class Pick>
void choose(UiContext& ctx, std::string_view shown, std::size_t count, auto&& label_of, Pick&& pick,
            std::string_view name) {
    // `shown` is the text on the closed control and need not be one of the entries, while `name`
    // is passed as the control's name.
    const UiResult dd = ui_dropdown(ctx, shown, std::max(40.0f, widget::available_width()), {}, name);
    if (ui_popup_below(ctx, dd, 160)) {
        for (std::size_t i = 0; i < count; ++i) {
            // Two entries can carry the same label, such as two frames with one name; the pushed
            // index keeps their ids apart.
            ImGui::PushID(static_cast<int>(i));
            if (ui_menu_item(ctx, label_of(i), {})) {
                pick(i);
                ui_popup_close(ctx);
            }
            ImGui::PopID();
        }
        ui_popup_end(ctx);
    }
    ImGui::Dummy(ImVec2(1, 8));
}

// Adds the layer and interaction index to a path, giving the full address the edit commands need.
ProtoActionRef ref_at(const Where& w, ProtoActionPath path) { return ProtoActionRef{std::move(path), w.layer, w.index}; }

// What a field's reported value writes into the interaction: the field's number as it goes out (to
// compare with the shown one) and its JSON; none when the value is not a number.
struct FieldWrite {
    // Compared with the shown value in send_number. A converter that can't describe its change as
    // one number may set NaN, which differs from everything and so forces the write.
    double written = 0;
    Json fields;
};

// A reported value of a number field: a typed one through the runner when it changes the shown value
// (one undo step), a drag's every step inside one "Edit" gesture the drag's last step closes.
void send_number(const Where& w, UiId id, const NumFieldEdit& edit, double shown,
                 const std::function<std::optional<FieldWrite>(double)>& to) {
    // Other kinds of edit than a set number are ignored here.
    const auto* set = std::get_if<NumSet>(&edit);
    if (!set) return;
    // The converter does the rounding and range work before the comparison, so a typed value that
    // lands on the shown number after conversion makes no undo step.
    const std::optional<FieldWrite> write = to(set->value);
    if (set->source == NumSource::scrub) {
        // A drag step with an unusable value is skipped, but if it is the drag's last one the
        // gesture still has to be closed, or later edits would fall into the same undo step.
        if (write) drag_interaction_fields(w.wf, w.ctx, id, w.layer, w.index, write->fields, set->scrub_done);
        else if (set->scrub_done) drag_end(w.wf, w.ctx);
        return;
    }
    if (write && write->written != shown) proto_set_interaction_fields(w.wf, w.layer, w.index, write->fields);
}

void number_row(const Where& w, UiId id, std::string_view label, double value, std::string_view unit, double step,
                const std::function<std::optional<FieldWrite>(double)>& to) {
    const NumFieldOut out = ui_numeric_field(w.ctx, id, FieldLabelText{std::string(label)}, value, unit,
                                             std::max(40.0f, widget::available_width()), step, FieldNotBindable{}, {});
    // Called on each draw, whether or not the field reports an edit. Without it drag_sweep would
    // take a row held still under the pointer for one that is gone and end its gesture.
    drag_row_drawn(w.ctx, id);
    ImGui::Dummy(ImVec2(1, 4));
    send_number(w, id, out.edit, value, to);
}

void set_key(const Where& w, const std::string& key) {
    // Stopping first also covers a controller button picked from the list while a key press was
    // being awaited: the next press is then no longer recorded.
    proto_key_capture_stop(w.ctx);
    proto_set_interaction_fields(w.wf, w.layer, w.index, Json{{"trigger", Json{{"type", "keyPress"}, {"key", key}}}});
}

// The recorded key (a click records the next key press) and the controller's buttons.
void key_row(const Where& w, const TriggerKeyPress& k) {
    // These strings are stored as the trigger's key as they stand and are not translated, so
    // changing one would change what is written to documents.
    static constexpr std::array<std::string_view, 17> kPad{
        "Gamepad A",    "Gamepad B",    "Gamepad X",  "Gamepad Y",  "Gamepad LB",   "Gamepad RB",
        "Gamepad LT",   "Gamepad RT",   "Gamepad View", "Gamepad Menu", "Gamepad LS", "Gamepad RS",
        "Gamepad Up",   "Gamepad Down", "Gamepad Left", "Gamepad Right", "Gamepad Home"};
    // True when the capture in progress belongs to this layer and interaction, so another
    // interaction's recording doesn't show here.
    const bool here = proto_key_capture_here(w.ctx, w.layer, w.index);
    const std::string shown = here           ? std::string(ui_tr_text("Press a key…"))
                              : k.key.empty() ? std::string(ui_tr_text("Click to record a key"))
                                              : k.key;
    if (ui_text_button(w.ctx, shown, here, true).clicked && !here) proto_key_capture_start(w.ctx, w.layer, w.index);
    if (here) {
        // The press that ends the capture is the recorder's: no shortcut acts on it as well.
        std::optional<std::pair<std::string, UiMods>> taken;
        for (const UiEvent& e : w.ctx.current().events) {
            // Releases and auto-repeat are skipped, so a key that was already held down when the
            // capture began is not recorded by its repeats.
            if (e.kind != UiEventKind::key || !e.pressed || e.repeat) continue;
            // Escape ends the capture and keeps a key already set; with none it is the key.
            if (e.key == "Escape" && !k.key.empty()) {
                proto_key_capture_stop(w.ctx);
                // Escape is noted as taken too, so it is consumed below and does not also close
                // something or clear the selection.
                taken.emplace(e.key, e.mods);
                break;
            }
            // A press that yields no text leaves the capture running and the loop goes on to the
            // next event. The first press that does yield one ends it.
            if (auto text = proto_key_record(e.key, e.mods.ctrl, e.mods.alt, e.mods.shift, e.mods.mac_cmd)) {
                set_key(w, *text);
                taken.emplace(e.key, e.mods);
                break;
            }
        }
        // The key and modifiers were copied out of the event, so the press is consumed after the
        // loop over the events is done.
        if (taken) {
            const UiMods& m = taken->second;
            (void)ui_consume_key_mods(w.ctx, UiWantMods{m.alt, m.ctrl, m.shift, m.mac_cmd, m.command}, taken->first,
                                      w.ctx.current_window());
        }
    }
    // The closed control reads "Controller" whatever is set; the chosen button appears in the
    // record button above, like a recorded key.
    choose(w.ctx, ui_tr_text("Controller"), kPad.size(), [](std::size_t i) { return std::string(kPad[i]); },
           [&](std::size_t i) { set_key(w, std::string(kPad[i])); }, ui_tr_text("Controller"));
}

void trigger_rows(const Where& w, const Interaction& it) {
    // The order must match the alternatives of Trigger, because the current label is looked up by
    // the variant's index. The entries stay untranslated, since the same text is handed to
    // proto_trigger_from_label; translation happens on display.
    static constexpr std::array<std::string_view, 10> kTriggers{
        ui_tr_key("On click"),    ui_tr_key("While hovering"), ui_tr_key("While pressing"), ui_tr_key("On drag"),
        ui_tr_key("Mouse enter"), ui_tr_key("Mouse leave"),    ui_tr_key("Mouse down"),     ui_tr_key("Mouse up"),
        ui_tr_key("After delay"), ui_tr_key("Key/Gamepad")};
    caption(w.ctx, ui_tr_text("Trigger"));
    // The index is capped at 9, the last label, so the lookup can't run past the array.
    choose(w.ctx, ui_tr_text(kTriggers[std::min<std::size_t>(it.trigger.index(), 9)]), kTriggers.size(),
           [](std::size_t i) { return ui_tr_text(kTriggers[i]); },
           [&](std::size_t i) {
               // The current trigger is passed along with the label, so the new one is built with
               // the old one at hand.
               const Trigger t = proto_trigger_from_label(kTriggers[i], it.trigger);
               proto_set_interaction_fields(w.wf, w.layer, w.index, Json{{"trigger", json_ser_trigger_e(t)}});
               // A new key trigger without a key records the next press.
               if (const auto* k = std::get_if<TriggerKeyPress>(&t);
                   k && k->key.empty() && !std::holds_alternative<TriggerKeyPress>(it.trigger))
                   proto_key_capture_start(w.ctx, w.layer, w.index);
           },
           ui_tr_text("Trigger"));
    if (const auto* d = std::get_if<TriggerAfterDelay>(&it.trigger)) {
        // An after-delay trigger carries its time inside the trigger, so an edit writes the
        // trigger as a whole.
        number_row(w, ui_id("proto_delay", w.layer, std::to_string(w.index)), ui_tr_text("Delay"), d->ms, "ms", 1,
                   [](double typed) -> std::optional<FieldWrite> {
                       // A typed value that proto_delay_ms refuses writes nothing, and the field
                       // goes back to the document's delay.
                       auto ms = proto_delay_ms(typed);
                       if (!ms) return std::nullopt;
                       return FieldWrite{double(*ms), Json{{"trigger", Json{{"type", "afterDelay"}, {"ms", *ms}}}}};
                   });
    } else if (std::holds_alternative<TriggerMouseEnter>(it.trigger) || std::holds_alternative<TriggerMouseLeave>(it.trigger) ||
               std::holds_alternative<TriggerMouseDown>(it.trigger) || std::holds_alternative<TriggerMouseUp>(it.trigger)) {
        // For the four mouse triggers the delay is a field of the interaction itself. It is
        // written alone, leaving the trigger untouched, and has its own widget id so it shares no
        // state with the after-delay field.
        number_row(w, ui_id("proto_mouse_delay", w.layer, std::to_string(w.index)), ui_tr_text("Delay"), it.delay_ms,
                   "ms", 1, [](double typed) -> std::optional<FieldWrite> {
                       auto ms = proto_delay_ms(typed);
                       if (!ms) return std::nullopt;
                       return FieldWrite{double(*ms), Json{{"delayMs", static_cast<double>(*ms)}}};
                   });
    } else if (const auto* k = std::get_if<TriggerKeyPress>(&it.trigger)) {
        key_row(w, *k);
    }
}

// A destination picker over `ids`, writing the chosen one into the action with `with`.
template <class With>
void destination_row(const Where& w, const ProtoActionRef& ref, std::string_view caption_text, NodeId dest,
                     const std::vector<NodeId>& ids, With&& with) {
    caption(w.ctx, caption_text);
    // The closed control shows the current destination even when it is not among `ids`, for
    // example a frame on another page. A pick replaces the whole action, so `with` has to carry
    // over the settings that should survive.
    choose(w.ctx, proto_node_label(w.v.doc, dest), ids.size(),
           [&](std::size_t i) { return proto_node_label(w.v.doc, ids[i]); },
           [&](std::size_t i) { proto_set_action(w.wf, ref, with(ids[i])); }, caption_text);
}

std::string path_key(const ProtoActionPath& path) {
    std::string out = std::to_string(0);
    for (std::uint64_t i : path) out += "." + std::to_string(i);
    return out;
}

// Two number fields side by side, X then Y; the edited one's value, as a pair, when one reports.
std::optional<Point> offset_row(const Where& w, const ProtoActionRef& ref, Point at) {
    // Half of the row for each field, but at least 36, so the numbers stay reachable when nested
    // conditionals have eaten the width.
    const float width = std::max((widget::available_width() - 6) / 2, 36.0f);
    std::optional<Point> out;
    const std::string key = std::to_string(w.index) + path_key(ref.path);
    for (int axis = 0; axis < 2; ++axis) {
        if (axis) ImGui::SameLine(0, 8);
        const NumFieldOut f = ui_numeric_field(w.ctx, ui_id(axis ? "proto_offset_y" : "proto_offset_x", w.layer, key),
                                               FieldLabelText{axis ? "Y" : "X"}, axis ? at.y : at.x, {}, width, 1,
                                               FieldNotBindable{}, {});
        if (const auto* set = std::get_if<NumSet>(&f.edit))
            if (auto v = proto_scroll_offset_value(set->value)) {
                // Starts from the current pair, so editing X writes Y back unchanged, and the
                // other way round.
                Point p = at;
                (axis ? p.y : p.x) = *v;
                out = p;
            }
    }
    ImGui::Dummy(ImVec2(1, 4));
    return out;
}

void error_under(UiContext& ctx, const std::string& error) {
    if (error.empty()) return;
    ImGui::Indent(16);
    // The wrap position is measured from the indented cursor, with at least 40 of width, so a long
    // message breaks into lines instead of widening the editor.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(widget::available_width() - 32, 40.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, widget::col(UiColor{0xF2, 0x48, 0x22, 255}));
    ImGui::TextUnformatted(error.c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::Unindent(16);
    (void)ctx;
}

// An expression typed into a field: the parsed expression once it parses and passes `check`;
// otherwise its message stays under the field.
template <class Check>
std::optional<Expr> expression_row(const Where& w, UiId id, const std::optional<Expr>& current, std::string_view hint,
                                   Check&& check) {
    const Variables& vars = *w.v.doc.variables;
    // The text is rebuilt from the stored expression, using the variables' present names. Renaming
    // a variable therefore also changes this text and drops a pending draft.
    const std::string text = current ? expr_to_text(*current, vars) : std::string();
    ProtoExprDraft* draft = w.ctx.store().find<ProtoExprDraft>(id);
    // The condition changed elsewhere (an undo): the pending edit goes.
    if (draft && draft->started_from != text) {
        w.ctx.store().remove<ProtoExprDraft>(id);
        draft = nullptr;
    }
    std::optional<Expr> out;
    // The draft's text wins over the document's. The field reports a value when there is typed
    // text to take, and nothing on the other frames.
    if (auto typed = ui_inline_edit_row_hint(w.ctx, id, draft ? draft->typed : text, widget::available_width(), hint)) {
        auto parsed = expr_parse(*typed, vars);
        // `check` runs on a parsed expression alone. Both stages report through the same string,
        // where empty means accepted.
        std::string error = parsed ? check(*parsed) : parsed.error().message;
        if (error.empty()) {
            w.ctx.store().remove<ProtoExprDraft>(id);
            // Text that parses to the expression already stored clears the draft but returns
            // nothing, so no empty undo step is made.
            if (!current || *parsed != *current) out = std::move(*parsed);
        } else {
            // The document's text is stored beside the typed one. On the next draw the two texts
            // still match, which is what keeps the draft and its message alive.
            w.ctx.store().set<ProtoExprDraft>(id, ProtoExprDraft{text, *typed, std::move(error)});
        }
    }
    ImGui::Dummy(ImVec2(1, 4));
    // Looked up again, since the store may have gained or lost the entry above and the earlier
    // pointer is no longer good to use.
    if (const ProtoExprDraft* d = w.ctx.store().find<ProtoExprDraft>(id)) error_under(w.ctx, d->error);
    return out;
}

// Declared ahead because the editors are recursive: action_list draws a row's fields, a
// conditional's fields draw its blocks, and each block draws its own action_list.
void action_list(const Where& w, const std::vector<Action>& actions, const ProtoActionPath& prefix);

void conditional_editor(const Where& w, const ProtoActionRef& ref, const ActionConditional& c) {
    const Variables& vars = *w.v.doc.variables;
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
        const ConditionalBlock& block = c.blocks[b];
        ImGui::PushID(static_cast<int>(b));
        // The label follows from the condition and the position: blocks with condition, condition,
        // none read "If", "Else if", "Else".
        const std::string_view label = !block.condition ? ui_tr_text("Else")
                                       : b == 0         ? ui_tr_text("If")
                                                        : ui_tr_text("Else if");
        // Shared by the header, the text flag and both condition editors, for example "20.0/1" for
        // interaction 2, action 0, block 1. They must all use the same key for the header's toggle
        // to have an effect here.
        const std::string key = std::to_string(w.index) + path_key(ref.path) + "/" + std::to_string(b);
        condition_block_header(w.wf, w.ctx, ref, b, label, block.condition, key);
        if (block.condition) {
            const std::optional<ProtoClause> clause = proto_clause_from_expr(*block.condition);
            // The builder needs a condition it can express and no wish for text. Everything else
            // goes to the text field, so a complex condition stays editable even when the flag is
            // off.
            if (clause && !condition_text_flag(w.ctx, w.layer, key)) {
                condition_builder_row(w.wf, w.ctx, w.v.doc, ref, b, *clause, key);
            } else if (auto next = expression_row(w, ui_id("proto_cond_expr", w.layer, key), block.condition,
                                                  ui_tr_text("e.g. count >= 3 and not done"),
                                                  [&](const Expr& e) -> std::string {
                                                      // Parsing is not enough for a condition: `count + 1`
                                                      // is a valid expression but yields a number. It is
                                                      // refused here and stays as a draft with its
                                                      // message, so it never reaches the document from
                                                      // this field.
                                                      auto type = expr_type_of(e, vars);
                                                      if (!type) return type.error();
                                                      if (*type != VariableType::boolean)
                                                          return fmt::format("A condition must be true or false, not {}",
                                                                             expr_type_phrase(*type));
                                                      return {};
                                                  })) {
                proto_set_condition(w.wf, ref, b, *next);
            }
        }
        // Paths alternate between action and block positions. For the action at {2}, block 1 gives
        // {2, 1}, and the first action in that block becomes {2, 1, 0}.
        ProtoActionPath inner = ref.path;
        inner.push_back(b);
        ImGui::Indent(12);
        action_list(w, block.actions, inner);
        ImGui::Unindent(12);
        ImGui::PopID();
    }
    // An else is recognised by its missing condition and looked for in the last place alone; empty
    // block lists are ruled out before back() is called.
    condition_add_row(w.wf, w.ctx, ref, !c.blocks.empty() && !c.blocks.back().condition);
}

void set_variable_editor(const Where& w, const ProtoActionRef& ref, const ActionSetVariable& sv) {
    const Variables& vars = *w.v.doc.variables;
    // Null when the action's variable is no longer in the document. The picker above the value
    // still works then, so the action can be pointed at another variable.
    const Variable* var = doc_variable_find(vars, sv.variable);
    caption(w.ctx, ui_tr_text("Variable"));
    const std::string named = var ? var->name : std::string(ui_tr_text("Choose a variable"));
    const float width = std::max(40.0f, widget::available_width());
    const UiResult dd = ui_dropdown(w.ctx, ui_elide(named, std::max(width - 48, 8.0f), 11), width, Icon::Variable,
                                    ui_tr_text("Variable"));
    if (dd.clicked)
        proto_variable_picker_open(w.ctx, ProtoVariablePick{ProtoPickKind::set_variable, 0, ref}, std::nullopt,
                                   {dd.rect.x0, dd.rect.y1});
    ImGui::Dummy(ImVec2(1, 8));
    // Without a variable there is no type, and neither the value editor nor the expression check
    // can work without one.
    if (!var) return;
    const std::string key = std::to_string(w.index) + path_key(ref.path);
    // An expression takes precedence over the fixed value, so exactly one of the two editors is
    // shown.
    if (sv.expr) {
        caption(w.ctx, ui_tr_text("Expression"));
        if (auto next = expression_row(w, ui_id("proto_set_expr", w.layer, key), sv.expr, ui_tr_text("e.g. count + 1"),
                                       [&](const Expr& e) -> std::string {
                                           // The expression is checked against the variable's
                                           // type, so a text result can't be set on a number
                                           // variable from here.
                                           auto ok = expr_check_for_variable(e, vars, var->resolvedType);
                                           return ok ? std::string() : ok.error();
                                       })) {
            // The old fixed value travels along with the new expression and stays in the action,
            // though it is not shown while an expression is set.
            ActionSetVariable a{var->id, sv.value, *next};
            proto_set_action(w.wf, ref, Action{std::move(a)});
        }
        if (ui_text_button(w.ctx, ui_tr_text("Use a fixed value"), false, true).clicked)
            proto_set_action(w.wf, ref, Action{ActionSetVariable{var->id, proto_fixed_value_of(sv, *var, vars), std::nullopt}});
        return;
    }
    caption(w.ctx, ui_tr_text("Value"));
    // The stored JSON is read in the variable's type. If it doesn't fit, for example after the
    // action was pointed at a variable of another type, the variable's own value is shown instead.
    // That is display only; the document changes when the user edits.
    std::optional<VariableValue> shown = doc_present_value_from_json(var->resolvedType, sv.value.json());
    if (!shown) shown = proto_value_as_type(vars, *var);
    ProtoLiteral lit = std::visit(
        [](const auto& x) -> ProtoLiteral {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, VariableAlias>) return ProtoLiteralNone{};
            else return x;
        },
        *shown);
    ImGui::Indent(16);
    if (auto next = proto_literal_editor(w.ctx, ui_id("proto_set_value", w.layer, key), lit,
                                         std::max(40.0f, widget::available_width() - 16))) {
        // Setting a variable needs a value, so an empty literal is written as 0.
        const VariableValue value = std::visit(
            [](const auto& x) -> VariableValue {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, ProtoLiteralNone>) return 0.0;
                else return x;
            },
            *next);
        // Written with no expression, which keeps the action in fixed-value mode.
        proto_set_action(w.wf, ref, Action{ActionSetVariable{var->id, proto_literal_to_json(value), std::nullopt}});
    }
    ImGui::Unindent(16);
    ImGui::Dummy(ImVec2(1, 4));
    // The first expression is the variable itself, so `count` is set to `count`. It parses, has
    // the right type and changes nothing when played, which makes it a neutral text to extend, for
    // instance to `count + 1`.
    if (ui_text_button(w.ctx, ui_tr_text("Use an expression"), false, true).clicked)
        proto_set_action(w.wf, ref, Action{ActionSetVariable{var->id, sv.value, Expr{ExprValue{VariableAlias{var->id}}}}});
}

void action_fields(const Where& w, const ProtoActionRef& ref, const Action& act) {
    // The branches test the action's kind one after another. Each edit sends a complete
    // replacement action, so a field not copied from the old one is lost. Kinds without settings,
    // such as Back, match no branch and draw nothing.
    if (const auto* nav = std::get_if<ActionNavigate>(&act.v)) {
        destination_row(w, ref, ui_tr_text("Destination"), nav->dest, proto_frame_destinations(w.v.doc, w.v.page, true),
                        [&](NodeId d) { return Action{ActionNavigate{d, nav->preserve_scroll}}; });
        // The checkbox reports a click, not a state, so the new value is the opposite of the
        // stored one.
        if (ui_checkbox(w.ctx, nav->preserve_scroll, ui_tr_text("Preserve scroll position")))
            proto_set_action(w.wf, ref, ActionNavigate{nav->dest, !nav->preserve_scroll});
    } else if (const auto* s = std::get_if<ActionScrollTo>(&act.v)) {
        destination_row(w, ref, ui_tr_text("Scroll to layer"), s->dest, proto_scroll_targets(w.v.doc, w.layer),
                        [&](NodeId d) { return Action{ActionScrollTo{d, s->offset}}; });
        caption(w.ctx, ui_tr_text("Offset"));
        // The offset goes out together with the present destination, as the destination row above
        // sends the present offset.
        if (auto p = offset_row(w, ref, s->offset)) proto_set_action(w.wf, ref, ActionScrollTo{s->dest, *p});
    } else if (const auto* o = std::get_if<ActionOpenOverlay>(&act.v)) {
        destination_row(w, ref, ui_tr_text("Overlay"), o->dest, proto_frame_destinations(w.v.doc, w.v.page, false),
                        [&](NodeId d) {
                            // An overlay has many settings of its own, so the action is copied
                            // whole and just its destination replaced.
                            ActionOpenOverlay copy = *o;
                            copy.dest = d;
                            return Action{copy};
                        });
        // The key matches the one the other rows build, so that the overlay's widgets stay
        // distinct between nested actions.
        overlay_rows(w.wf, w.ctx, ref, *o, std::to_string(w.index) + path_key(ref.path));
    } else if (const auto* sw = std::get_if<ActionSwapOverlay>(&act.v)) {
        destination_row(w, ref, ui_tr_text("Overlay"), sw->dest, proto_frame_destinations(w.v.doc, w.v.page, false),
                        [](NodeId d) { return Action{ActionSwapOverlay{d}}; });
    } else if (const auto* c = std::get_if<ActionChangeTo>(&act.v)) {
        destination_row(w, ref, ui_tr_text("Variant"), c->dest, proto_variant_targets(w.v.doc, w.layer),
                        [](NodeId d) { return Action{ActionChangeTo{d}}; });
    } else if (const auto* u = std::get_if<ActionOpenUrl>(&act.v)) {
        caption(w.ctx, ui_tr_text("Link"));
        if (auto typed = ui_inline_edit_row_hint(w.ctx, ui_id("proto_url", w.layer, std::to_string(w.index) + path_key(ref.path)),
                                                 u->url, widget::available_width(), ui_tr_text("https://")))
            // Compared as typed, written trimmed: white space alone still sends the fix.
            if (*typed != u->url) proto_set_action(w.wf, ref, ActionOpenUrl{proto_link_written(*typed)});
    } else if (const auto* mode = std::get_if<ActionSetVariableMode>(&act.v)) {
        mode_rows(w.wf, w.ctx, w.v.doc, ref, *mode);
    } else if (const auto* cond = std::get_if<ActionConditional>(&act.v)) {
        conditional_editor(w, ref, *cond);
    } else if (const auto* sv = std::get_if<ActionSetVariable>(&act.v)) {
        set_variable_editor(w, ref, *sv);
    }
}

// The More menu of action i of n in its list: moves within the list, then Remove when the action may go.
void action_more_menu(const Where& w, const ProtoActionRef& ref, std::size_t i, std::size_t n, bool open,
                      bool removable) {
    // The menu items note the target position and the command runs once afterwards. For the middle
    // of three rows, i = 1, up gives 0 and down gives 2.
    std::optional<std::uint64_t> to;
    if (i > 0 && ui_menu_item(w.ctx, ui_tr_text("Move up"), {})) to = i - 1;
    // Written as i + 1 < n because n - 1 would wrap round for an empty list of unsigned size.
    if (i + 1 < n && ui_menu_item(w.ctx, ui_tr_text("Move down"), {})) to = i + 1;
    if (to) {
        // A failed move keeps the menu open; a moved open action stays open where the engine put it.
        if (const std::optional<Json> out = proto_run_action_command(w.wf, ref, "proto.action.move", Json{{"to", *to}})) {
            // Moving a closed row leaves the open one's path as stored. When the moved row is the
            // open one, the path comes from the command's answer.
            if (open)
                if (auto moved = proto_action_path_of(*out)) proto_set_open_action(w.ctx, w.layer, w.index, *moved);
            ui_popup_close(w.ctx);
        }
    }
    // The interaction's single top-level action can't be removed, so its menu has no Remove.
    if (!removable) return;
    // With two or more rows at least one move item was drawn, so the separator has something above
    // it.
    if (n >= 2) menu_separator(widget::tokens(w.ctx));
    if (ui_menu_item(w.ctx, ui_tr_text("Remove"), {})) {
        // After a removal the enclosing action is opened: for {2, 1, 0} that keeps the conditional
        // around it in view. A refused removal leaves the open state alone, but the menu closes in
        // both cases.
        if (proto_run_action_command(w.wf, ref, "proto.action.remove", Json::object()))
            proto_set_open_action(w.ctx, w.layer, w.index, proto_action_enclosing(ref.path));
        ui_popup_close(w.ctx);
    }
}

// The kind popup of an open row: a new action of the picked kind replaces this one, the same kind too.
void action_kind_popup(const Where& w, const ProtoActionRef& ref, const Action& act) {
    const std::optional<std::string_view> label = proto_action_type_menu(w.ctx);
    if (!label) return;
    // The current action is passed in, so the new kind can take over its destination. No result
    // means the kind isn't possible here, such as "Change to" on a layer without variants; the old
    // action stays and the status line says why.
    if (auto a = proto_default_action(*label, w.v.doc, w.v.page, w.layer, &act)) proto_set_action(w.wf, ref, *a);
    else set_status(w.ui, std::string(proto_action_unavailable_reason(*label)));
    ui_popup_close(w.ctx);
}

// One 32-point action row: the open/close toggle, the kind (open) or the summary (closed), More. `only`
// is the interaction's single action: always open, with neither toggle nor More.
void action_row(const Where& w, const ProtoActionRef& ref, const Action& act, std::size_t i, std::size_t n, bool open,
                bool only, bool removable, const UiRect& band) {
    const Tokens t = widget::tokens(w.ctx);
    const std::string key = std::to_string(w.index) + path_key(ref.path);
    // The 32 high band is inset by 4 above and below, which leaves controls 24 high.
    const float y0 = band.y0 + 4, y1 = band.y1 - 4, right = band.x1 - 16;
    float x = band.x0 + 16;
    if (!only) {
        const UiRect toggle{x, y0, x + 12, y1};
        const UiResult res = widget::interact(w.ctx, ui_id("proto_action_toggle", w.layer, key), toggle,
                                              widget::Sense{true, false, false});
        const float cy = (y0 + y1) / 2;
        widget::icon({x, cy - 6, x + 12, cy + 6}, open ? Icon::Chevron : Icon::ChevronRight, t.icon);
        (void)ui_a11y_button(w.ctx, res.id, toggle, ui_tr_text(open ? "Close" : "Open"));
        (void)ui_hover_text_labelled(w.ctx, res, ui_tr_text(open ? "Close" : "Open"));
        // Closing a row opens its enclosing action rather than nothing. Otherwise closing an
        // action inside a conditional would fold the conditional away with it.
        if (res.clicked)
            proto_set_open_action(w.ctx, w.layer, w.index, open ? proto_action_enclosing(ref.path) : ref.path);
        x += 12 + 8;
    }
    // The 32 kept back is the More button's 24 and a gap of 8. In a band from 0 to 264, x is 36
    // and the right edge 248, so the width is 248 - 36 - 32 = 180.
    const float width = std::max(40.0f, right - x - (only ? 0.0f : 32.0f));
    if (open) {
        // The drop-down places itself at the cursor, unlike the closed row, which is drawn into a
        // given rectangle. The cursor therefore has to be moved behind the toggle first.
        ImGui::SetCursorScreenPos(ImVec2(x, y0));
        const UiResult kind = ui_dropdown(w.ctx, ui_tr_text(proto_action_kind_label(act)), width, {}, ui_tr_text("Action"));
        if (ui_popup_below(w.ctx, kind, 48)) {
            action_kind_popup(w, ref, act);
            ui_popup_end(w.ctx);
        }
    } else {
        const UiRect area{x, y0, x + width, y1};
        const UiResult res = widget::interact(w.ctx, ui_id("proto_action_row", w.layer, key), area,
                                              widget::Sense{true, false, false});
        if (res.hovered) widget::fill(area, t.hover_bg, 5);
        const std::string summary = proto_action_label(w.v.doc, act);
        // Kept beside the full summary, because the tooltip appears just when the text was
        // actually cut.
        const std::string shown = ui_elide(summary, width - 12, 11);
        widget::text_mid(area, area.x0 + 6, shown, 11, t.text);
        (void)ui_a11y_button(w.ctx, res.id, area, summary);
        if (shown != summary) ui_hover_text(res, summary);
        if (res.clicked) proto_set_open_action(w.ctx, w.layer, w.index, ref.path);
    }
    if (!only) {
        const UiRect more{right - 24, y0, right, y1};
        const UiId more_id = ui_id("proto_action_more", w.layer, key);
        // ui_popup_below needs a full result to anchor to, while the icon button reports its click
        // alone, so the id and rectangle are filled in by hand.
        UiResult anchor;
        anchor.id = more_id;
        anchor.rect = more;
        anchor.clicked = ui_icon_button_at(w.ctx, more_id, more, Icon::Dots, ui_tr_text("More"));
        if (ui_popup_below(w.ctx, anchor, 180)) {
            action_more_menu(w, ref, i, n, open, removable);
            ui_popup_end(w.ctx);
        }
    }
    // The drop-down and buttons leave the cursor at differing places. It is set to the band's
    // lower edge so that the editor or the next row starts there for open and closed rows alike.
    ImGui::SetCursorScreenPos(ImVec2(band.x0, band.y1));
}

// One row per action, the open one with its editor below; rows reorder by dragging; "Add action" last.
void action_list(const Where& w, const std::vector<Action>& actions, const ProtoActionPath& prefix) {
    // Read once, before the rows are drawn. A toggle clicked during this pass changes the stored
    // path, but the remaining rows still follow this copy until the next frame. The reordering
    // below also works from it.
    const ProtoActionPath open = proto_open_action(w.ctx, w.layer, w.index);
    const bool only = prefix.empty() && actions.size() == 1;
    // A nested list may be emptied down to its last action, while the interaction itself keeps at
    // least one.
    const bool removable = actions.size() > 1 || !prefix.empty();
    std::string list_key = std::to_string(w.index) + path_key(prefix);
    // The list's id contains its prefix, so a conditional's inner list and the list around it have
    // separate drags.
    DragList list = ui_drag_list_begin_id(w.ctx, ui_id("list_drag", w.layer, "proto_actions/" + list_key), false);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& act = actions[i];
        ProtoActionPath row = prefix;
        row.push_back(i);
        const ProtoActionRef ref = ref_at(w, row);
        // A single top-level action is open whatever path is stored; for other rows the stored
        // path decides.
        const bool is_open = only || proto_action_row_open(open, row);
        ImGui::PushID(static_cast<int>(i));
        const UiRect band = control_row(32);
        const float top = band.y0;
        action_row(w, ref, act, i, actions.size(), is_open, only, removable, band);
        if (is_open) {
            if (!only) ImGui::Indent(12);
            ImGui::Dummy(ImVec2(1, 4));
            action_fields(w, ref, act);
            if (!only) ImGui::Unindent(12);
        }
        ImGui::PopID();
        if (!only) {
            // The ghost label is set just for the row being gripped, from the same summary that a
            // closed row shows.
            if (ui_drag_row_grip_core(list, w.ctx, i, band)) list.ghost_label = proto_action_label(w.v.doc, act);
            // The row's area runs down to the cursor, so it covers the open editor under the band
            // as well. Its height is then right when the drop position is worked out. The max
            // keeps it at least as tall as the band.
            list.rows.push_back({i, {band.x0, top, band.x1, std::max(band.y1, ImGui::GetCursorScreenPos().y)}});
        }
    }
    // Finished after the loop, since the drop position depends on the areas of all the rows.
    if (auto move = ui_drag_list_finish(std::move(list), w.ctx)) {
        ProtoActionPath from = prefix;
        from.push_back(move->from);
        // The open path is adjusted after a successful move, and just if it reaches deeper than
        // this list's prefix. A path at or above the list, say {2} with prefix {2, 1}, holds no
        // position in this list that could have shifted.
        if (proto_run_action_command(w.wf, ref_at(w, from), "proto.action.move", Json{{"to", move->to}}))
            if (open.size() > prefix.size())
                proto_set_open_action(w.ctx, w.layer, w.index, proto_open_path_after_move(open, prefix, move->from, move->to));
    }
    // Add action: a new action appended at the end of this list.
    const UiRect add = control_row(28);
    const UiResult res = widget::interact(w.ctx, ui_id("proto_add_action", w.layer, list_key), add, widget::Sense{true, false, false});
    if (res.hovered) widget::fill({add.x0 + 12, add.y0 + 2, add.x0 + 120, add.y1 - 2}, widget::tokens(w.ctx).hover_bg, 5);
    widget::text_mid(add, add.x0 + 34, ui_tr_text("Add action"), 11, widget::tokens(w.ctx).text_secondary);
    widget::icon({add.x0 + 16, add.y0 + 8, add.x0 + 28, add.y0 + 20}, Icon::Plus, widget::tokens(w.ctx).text_secondary);
    (void)ui_a11y_button(w.ctx, res.id, add, ui_tr_text("Add action"));
    if (ui_popup_below(w.ctx, res, 200)) {
        if (auto label = proto_action_type_menu(w.ctx)) {
            // No current action is passed, so the destination comes from the defaults and not from
            // a neighbouring action.
            if (auto a = proto_default_action(*label, w.v.doc, w.v.page, w.layer, nullptr)) {
                ProtoActionPath at = prefix;
                // The position one past the end is the insertion point: two actions in the top
                // list give {2}. The new row is opened under the same path once the command
                // succeeds.
                at.push_back(actions.size());
                if (proto_run_action_command(w.wf, ref_at(w, at), "proto.action.add", Json{{"action", proto_action_json(*a)}}))
                    proto_set_open_action(w.ctx, w.layer, w.index, at);
            } else {
                set_status(w.ui, std::string(proto_action_unavailable_reason(*label)));
            }
            ui_popup_close(w.ctx);
        }
        ui_popup_end(w.ctx);
    }
}

void action_rows(const Where& w, const Interaction& it) {
    caption(w.ctx, ui_tr_text(proto_actions_caption(it.actions.size())));
    // The empty prefix stands for the interaction's own list; nested lists get theirs from
    // conditional_editor.
    action_list(w, it.actions, {});
}

// The easing of the menu's entry i (custom ones with their default values).
Easing easing_at(std::size_t i) {
    Easing e;
    // emplace needs its index at compile time, so the fold tries every alternative and runs the
    // one equal to i. An index past the end matches none and leaves the variant's first
    // alternative.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((i == I ? (void)e.emplace<I>() : void()), ...);
    }(std::make_index_sequence<std::variant_size_v<Easing>>{});
    return e;
}

// The easing menu: each curve with its thumbnail, the springs and the custom curves parted. Picking the
// current kind keeps it as it is, so a custom curve keeps its parameters.
void easing_menu(const Where& w, const Easing& current, std::span<const std::string_view> labels) {
    const Tokens t = widget::tokens(w.ctx);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The two positions are where the springs start, at "Gentle", and where the custom curves
        // start, at "Custom bezier". They must move if the label list changes.
        if (i == 7 || i == 11) menu_separator(t);
        const std::string key = std::to_string(i);
        UiMenuRowItem item;
        item.key = key;
        item.height = 26;
        item.min_width = 200;
        item.label = ui_tr_text(labels[i]);
        const UiMenuRow res = ui_menu_row(w.ctx, item);
        const UiRect r = res.rect;
        if (res.lit) widget::fill(r, kAccent, 5);
        const UiColor content = res.lit ? UiColor{255, 255, 255, 255} : t.text;
        CanvasPainter painter;
        // The thumbnail shows the alternative's default values, even for the current custom curve,
        // and has no moving dot.
        proto_curve_preview(painter, {r.x0 + 6, r.y0 + 4, r.x0 + 34, r.y0 + 22}, easing_at(i), content, false, 0);
        // The curve is collected in its own painter and flushed per row, after the highlight was
        // filled, so it lands on top of it.
        canvas_paint_flush(painter, widget::painter());
        widget::text_mid(r, r.x0 + 42, item.label, 11.5f, content);
        if (!res.clicked) continue;
        // Keeping the current easing holds on to a custom curve's parameters; building it anew
        // would reset them.
        const Easing next = current.index() == i ? current : easing_at(i);
        proto_set_interaction_fields(w.wf, w.layer, w.index, Json{{"easing", json_ser_easing_e(next)}});
        ui_popup_close(w.ctx);
    }
}

// The custom curve's parameters, each field clamping the whole curve into its ranges.
void custom_fields(const Where& w, const Easing& easing) {
    std::vector<double> params;
    std::array<std::string_view, 4> labels{};
    std::array<double, 4> steps{};
    if (const auto* b = std::get_if<EasingCustomBezier>(&easing)) {
        params = {b->x1, b->y1, b->x2, b->y2};
        // A spring's labels stay empty, as its names are too long for narrow fields; the caption
        // under the row names them in the same order.
        labels = {"X1", "Y1", "X2", "Y2"};
        steps = {0.01, 0.01, 0.01, 0.01};
    } else if (const auto* sp = std::get_if<EasingCustomSpring>(&easing)) {
        params = {sp->mass, sp->stiffness, sp->damping};
        steps = {0.1, 1, 0.5, 0};
    } else {
        // The other easings have no parameters. Leaving here also means n is 3 or 4 below, so the
        // division by n is sound.
        return;
    }
    const std::size_t n = params.size();
    const float width = std::max((widget::available_width() - 32 - 6 * static_cast<float>(n - 1)) / static_cast<float>(n), 36.0f);
    ImGui::Indent(16);
    for (std::size_t i = 0; i < n; ++i) {
        if (i) ImGui::SameLine(0, 8);
        const FieldLabel label = labels[i].empty() ? FieldLabel{} : FieldLabel{FieldLabelText{std::string(labels[i])}};
        const UiId id = ui_id("proto_ease", w.layer, std::to_string(w.index) + "/" + std::to_string(i));
        // The field shows two decimals: 0.4567 appears as 0.46. The stored parameter keeps its
        // precision, as the rounded number is written just when an edit reports it.
        const NumFieldOut out =
            ui_numeric_field(w.ctx, id, label,
                             std::round(params[i] * 100) / 100, {}, width, steps[i], FieldNotBindable{}, ui_tr_text("Mixed"));
        drag_row_drawn(w.ctx, id);
        // The typed number replaces parameter i and the whole easing is sent, since the document
        // holds it as one value. A number that can't be used gives nothing. NaN marks a changed
        // curve, because clamping may alter more than the one field.
        send_number(w, id, out.edit, params[i], [&](double typed) -> std::optional<FieldWrite> {
            auto next = proto_easing_with_param(easing, i, typed);
            if (!next) return std::nullopt;
            // The whole curve goes out; an unchanged curve compares equal to the shown value.
            const double written = *next == easing ? params[i] : std::nan("");
            return FieldWrite{written, Json{{"easing", json_ser_easing_e(*next)}}};
        });
    }
    ImGui::Unindent(16);
    ImGui::Dummy(ImVec2(1, 4));
    if (std::holds_alternative<EasingCustomSpring>(easing)) caption(w.ctx, ui_tr_text("Mass · Stiffness · Damping"));
}

void animation_rows(const Where& w, const Interaction& it) {
    static constexpr std::array<std::string_view, 8> kTransitions{
        ui_tr_key("Instant"), ui_tr_key("Dissolve"), ui_tr_key("Smart animate"), ui_tr_key("Move in"),
        ui_tr_key("Move out"), ui_tr_key("Push"),    ui_tr_key("Slide in"),      ui_tr_key("Slide out")};
    static constexpr std::array<std::string_view, 4> kDirections{ui_tr_key("Left"), ui_tr_key("Right"), ui_tr_key("Up"),
                                                                 ui_tr_key("Down")};
    caption(w.ctx, ui_tr_text("Animation"));
    // The directional kinds come after a separator; choosing the current kind still writes it.
    const UiResult td = ui_dropdown(w.ctx, ui_tr_text(proto_transition_label(it.transition)),
                                    std::max(40.0f, widget::available_width()), {}, ui_tr_text("Animation"));
    if (ui_popup_below(w.ctx, td, 48)) {
        for (std::size_t i = 0; i < kTransitions.size(); ++i) {
            // The first three kinds have no direction; the directional ones start at index 3.
            if (i == 3) menu_separator(widget::tokens(w.ctx));
            if (ui_menu_item(w.ctx, ui_tr_text(kTransitions[i]), {})) {
                // The untranslated label goes in together with the present transition, so a
                // direction already chosen is kept.
                const Transition t = proto_transition_from_label(kTransitions[i], it.transition);
                proto_set_interaction_fields(w.wf, w.layer, w.index, Json{{"transition", json_ser_transition_e(t)}});
                ui_popup_close(w.ctx);
            }
        }
        ui_popup_end(w.ctx);
    }
    ImGui::Dummy(ImVec2(1, 8));
    // An instant transition takes no time, so the direction, easing, duration and curve below are
    // left out.
    if (std::holds_alternative<TransitionInstant>(it.transition)) return;
    std::optional<Direction> dir = std::visit(
        [](const auto& x) -> std::optional<Direction> {
            if constexpr (requires { x.direction; }) return x.direction;
            return std::nullopt;
        },
        it.transition);
    if (dir) {
        // Four 32-wide icon segments, the current direction selected; a click writes it (the selected one too).
        const std::array<std::pair<Icon, std::string_view>, 4> segments{
            std::pair{Icon::ChevronLeft, ui_tr_text(kDirections[0])}, std::pair{Icon::ChevronRight, ui_tr_text(kDirections[1])},
            std::pair{Icon::ChevronUp, ui_tr_text(kDirections[2])}, std::pair{Icon::Chevron, ui_tr_text(kDirections[3])}};
        // The direction is cast to a segment index here and back again on a click, so Direction
        // must keep the order left, right, up, down used by the segments.
        if (auto i = ui_segmented_icons(w.ctx, segments, static_cast<std::size_t>(*dir), 32)) {
            // A copy with its direction replaced, so the kind of transition stays the same.
            Transition t = it.transition;
            std::visit(
                [&](auto& x) {
                    if constexpr (requires { x.direction; }) x.direction = static_cast<Direction>(*i);
                },
                t);
            proto_set_interaction_fields(w.wf, w.layer, w.index, Json{{"transition", json_ser_transition_e(t)}});
        }
        ImGui::Dummy(ImVec2(1, 8));
    }
    static constexpr std::array<std::string_view, 13> kEasings{
        ui_tr_key("Linear"),       ui_tr_key("Ease in"),      ui_tr_key("Ease out"),         ui_tr_key("Ease in and out"),
        ui_tr_key("Ease in back"), ui_tr_key("Ease out back"), ui_tr_key("Ease in and out back"), ui_tr_key("Gentle"),
        ui_tr_key("Quick"),        ui_tr_key("Bouncy"),       ui_tr_key("Slow"),             ui_tr_key("Custom bezier"),
        ui_tr_key("Custom spring")};
    // The present easing's index picks its label, so the list has to cover all alternatives. This
    // checks the number of labels, not their order, which must be kept by hand.
    static_assert(std::variant_size_v<Easing> == kEasings.size());
    // The easing and, in the last 72 points of its row, the duration or a spring's settle time.
    const float band = std::max(120.0f, widget::available_width());
    // The 80 taken off is the 72 wide field and the gap of 8 before it: a band of 264 leaves 184
    // for the drop-down.
    const UiResult ed = ui_dropdown(w.ctx, ui_tr_text(kEasings[it.easing.index()]), band - 80, {}, ui_tr_text("Easing"));
    if (ui_popup_below(w.ctx, ed, 220)) {
        easing_menu(w, it.easing, kEasings);
        ui_popup_end(w.ctx);
    }
    ImGui::SameLine(0, 8);
    if (const std::optional<double> settle = spring_settle_time(it.easing)) {
        // A spring plays until it settles: its time is shown, the duration neither shown nor changed.
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const UiRect r{p.x, p.y, p.x + 72, p.y + 24};
        ImGui::Dummy(ImVec2(72, 24));
        const UiResult tip = widget::interact(w.ctx, ui_id("proto_settle", w.layer, std::to_string(w.index)), r,
                                              widget::Sense{false, false, false});
        // Shown in whole milliseconds: a settle time of 0.8434 seconds reads "843 ms".
        widget::text_mid(r, r.x0, fmt::format("{} ms", std::lround(*settle * 1000)), 11,
                         widget::tokens(w.ctx).text_secondary);
        ui_hover_text(tip, ui_tr_text("A spring plays until it settles: its mass, stiffness and damping set how long"));
    } else {
        const UiId id = ui_id("proto_dur", w.layer, std::to_string(w.index));
        const NumFieldOut out = ui_numeric_field(w.ctx, id, FieldLabelHidden{std::string(ui_tr_text("Duration"))},
                                                 it.duration_ms, "ms", 72, 10, FieldNotBindable{}, ui_tr_text("Mixed"));
        drag_row_drawn(w.ctx, id);
        // The duration is compared in its converted form, so typing a value that becomes the
        // present duration sends nothing.
        send_number(w, id, out.edit, it.duration_ms, [](double typed) -> std::optional<FieldWrite> {
            auto ms = proto_duration_ms(typed);
            if (!ms) return std::nullopt;
            return FieldWrite{double(*ms), Json{{"durationMs", double(*ms)}}};
        });
    }
    ImGui::Dummy(ImVec2(1, 8));
    custom_fields(w, it.easing);
    // The curve plays while it is new, changed or hovered, asking for a repaint every 33 ms meanwhile.
    const UiRect row = control_row(72);
    const UiRect bg{row.x0 + 16, row.y0 + 4, row.x1 - 16, row.y1 - 4};
    const Tokens t = widget::tokens(w.ctx);
    widget::fill(bg, t.hover_bg, 5);
    const UiResult hover = widget::interact(w.ctx, ui_id("proto_curve", w.layer, std::to_string(w.index)), bg,
                                            widget::Sense{false, false, false});
    const UiId state_id = ui_id("proto_curve_state", w.layer, std::to_string(w.index));
    // Works on a copy that is stored again after the step. proto_curve_playback fills the state on
    // each call, which is why it can be dereferenced afterwards without a test.
    std::optional<ProtoCurvePlayback> state;
    if (const ProtoCurvePlayback* kept = w.ctx.store().find<ProtoCurvePlayback>(state_id)) state = *kept;
    // Covers the easing with its parameters and the duration, so a change to either gives a new
    // signature and starts the preview over.
    const std::uint64_t signature =
        std::hash<std::string>{}(json_ser_easing_e(it.easing).dump() + "/" + std::to_string(it.duration_ms));
    // The frame counter has to advance by one between two draws of this row for playback to go on;
    // a gap is read as the preview having been hidden.
    const ProtoCurveStep step = proto_curve_playback(state, signature, proto_preview_seconds(it.easing, it.duration_ms),
                                                     w.ctx.current().time, w.ui.frames_drawn, hover.hovered);
    w.ctx.store().set<ProtoCurvePlayback>(state_id, *state);
    // Without this request the dot would stand still between input events. Once playback is over
    // no delay is returned, and the window can go idle again.
    if (step.repaint_after) ui_repaint_after_secs(w.ui.repaint, *step.repaint_after);
    CanvasPainter painter;
    proto_curve_preview(painter, {bg.x0 + 10, bg.y0 + 12, bg.x1 - 10, bg.y1 - 12}, it.easing, kAccent, true, step.t);
    canvas_paint_flush(painter, widget::painter());
}

}  // namespace

bool editor_popover(WindowFrame wf, UiContext& ctx, const View& v, NodeId layer, std::uint64_t index, float top) {
    UiState& ui = wf.app;
    const Node* n = doc_node(v.doc, layer);
    // The layer or interaction may have gone, through an undo for example, while the editor was
    // open. Returning true tells the caller to close it before anything is drawn.
    if (!n || index >= n->interactions().size()) return true;
    const Interaction& it = n->interactions()[index];
    // Read before the editor's own window begins, so these are the bounds of the window it is
    // called from, which the editor is placed to the left of.
    const UiRect clip = ui_toolkit_window_inner();
    const Tokens t = widget::tokens(ctx);
    // Beside the panel, or beside the layer and its actions' destinations where that would cover them.
    const auto box_on_screen = [&](NodeId id) -> std::optional<UiRect> {
        const std::optional<Rect> b = doc_node_world_bounds(v.doc, id);
        if (!b) return std::nullopt;
        const auto [x0, y0] = page_to_screen(wf, b->x0, b->y0);
        const auto [x1, y1] = page_to_screen(wf, b->x1, b->y1);
        return UiRect{float(x0), float(y0), float(x1), float(y1)};
    };
    const std::optional<UiRect> on_screen = box_on_screen(layer);
    std::vector<UiRect> destinations;
    // Destinations on other pages are not visible, so they are left out rather than keeping the
    // editor away from an empty spot.
    for (NodeId dest : proto_action_destinations(it.actions))
        if (const auto d = doc_page_of(v.doc, dest) == doc_page_of(v.doc, layer) ? box_on_screen(dest) : std::nullopt)
            destinations.push_back(*d);
    const ImGuiViewport* screen = ImGui::GetMainViewport();
    // The preferred place is 8 to the left of the panel: with the panel's inner edge at 1000, that
    // is 1000 - 8 - 280 = 712.
    const float left = proto_popover_left(clip.x0 - 8 - kWidth, kWidth, top, screen->WorkPos.y + screen->WorkSize.y,
                                          on_screen, wf.win.canvas.canvas_rect.x0, destinations);
    ImGui::SetNextWindowPos(ImVec2(left, top));
    // Fixed width, the height following the rows.
    ImGui::SetNextWindowSizeConstraints(ImVec2(kWidth, 0), ImVec2(kWidth, 100000));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, widget::col(t.panel_bg));
    ImGui::PushStyleColor(ImGuiCol_Border, widget::col(t.border));
    bool close = false;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    // Dear ImGui requires End for each Begin, whatever Begin returned, so End stands outside this
    // block, as EndChild does outside its own below.
    if (ImGui::Begin("proto_editor_area", nullptr, flags)) {
        const UiRect header = control_row(40);
        const float cy = (header.y0 + header.y1) / 2;
        widget::family_text_lc(ctx, "semibold", header.x0 + 8, cy, ui_tr_text("Interaction"), 11, t.text);
        close = ui_icon_button_at(ctx, ui_id("proto_editor_close"), {header.x1 - 24, cy - 12, header.x1, cy + 12},
                                  Icon::Close, ui_tr_text("Close"));
        ui_divider(ctx);
        // The body scrolls once it is taller than the room under the window, which last frame's height tells;
        // a body that fits is drawn in the window itself, so it follows its rows from the frame they change.
        const ImGuiViewport* vp = ImGui::GetMainViewport();
        const float room = proto_editor_body_height(vp->WorkPos.y + vp->WorkSize.y, top);
        const UiId body_id = ui_id("proto_editor_body", layer, std::to_string(index));
        const float* last = ctx.store().find<float>(body_id);
        // On the first draw there is no stored height, so the body goes straight into the window
        // and is measured there.
        const bool scrolls = last && *last > room;
        const auto sections = [&] {
            // Measured from the body's own start, so the stored height leaves out the header and
            // means the same in the window and in the scrolling child.
            const float start = ImGui::GetCursorPosY();
            const Where w{wf, ui, ctx, v, layer, index};
            trigger_rows(w, it);
            ui_divider(ctx);
            action_rows(w, it);
            // The animation section appears when the actions include something that animates; an
            // interaction without such an action keeps its stored animation unseen.
            if (proto_actions_animate(it.actions)) {
                ui_divider(ctx);
                animation_rows(w, it);
            }
            ImGui::Dummy(ImVec2(1, 8));
            // Stored on both paths. Without the update inside the child, a body that had shrunk
            // would go on scrolling.
            ctx.store().set<float>(body_id, ImGui::GetCursorPosY() - start);
        };
        if (!scrolls) {
            sections();
        } else {
            if (ImGui::BeginChild("proto_editor_body", ImVec2(0, room), false)) sections();
            ImGui::EndChild();
        }
        // Another interaction, or a choice that adds or drops rows: the height follows in the next frame,
        // which is asked for here, or it waits for the next event.
        if (!ui_window_size_fits()) ui.repaint.now = true;
        // Readers (and the window tests) know the editor by its title, with its bounds.
        const UiRect area = ui_toolkit_window_rect();
        ui_a11y_node(ctx, ui_id("proto_editor_area"), area, A11yRole::Group, ui_tr_text("Interaction"));
    }
    ImGui::End();
    // Two colours and two style variables were pushed before Begin; the counts must follow if one
    // is added, or the style leaks into later windows.
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    return close;
}

}  // namespace zelto::shell::proto_panel
