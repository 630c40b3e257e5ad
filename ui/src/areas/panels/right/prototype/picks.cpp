// Picked variables, fixed values after an expression, and the literal editor.
#include "panels/right/prototype/picks.hpp"

#include <cmath>

#include <imgui.h>

#include "panels/right/prototype/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/proto/values.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/prototype/clauses.hpp"
#include "panels/right/prototype/edits.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Carries a variable chosen in the picker into a prototype action, and edits the literals such
// actions hold. A pick is packed into a picker request when the picker opens and rebuilt from it
// when a choice comes back, so no state is kept here between the two. Applying it looks up the
// layer, interaction and action again, and any failed lookup ends the call with nothing changed.
// Edits are made on copies and written through proto_set_action or proto_set_condition. The
// literal helpers return an empty optional for "no change", so a caller writes only on a value.
Json current_value_json(const Variables& variables, const Variable& v) {
    return proto_literal_to_json(proto_value_as_type(variables, v));
}

}  // namespace

void proto_variable_picker_open(UiContext& ctx, const ProtoVariablePick& pick, std::optional<VariableType> type,
                                UiVec2 anchor) {
    VariablePickerState request;
    // Any kind other than the first two becomes ProtoConditionRight; proto_pick_of_request holds
    // the reverse mapping, so a new kind has to be added in both places.
    request.kind = pick.kind == ProtoPickKind::set_variable         ? VarPickerKind::ProtoActionVariable
                   : pick.kind == ProtoPickKind::condition_variable ? VarPickerKind::ProtoConditionLeft
                                                                    : VarPickerKind::ProtoConditionRight;
    request.type = type ? static_cast<std::uint8_t>(*type) : kVarTypeAny;
    request.x = anchor.x;
    request.y = anchor.y;
    // The whole address travels with the request, since the choice is applied later from the
    // request alone. The initialiser order here differs from the one used to rebuild the
    // ProtoActionRef.
    request.proto = ProtoPickTarget{pick.action.layer, pick.action.index, pick.action.path, pick.block};
    ui_var_picker_open(ctx, std::move(request));
}

std::optional<ProtoVariablePick> proto_pick_of_request(const VariablePickerState& request) {
    ProtoPickKind kind{};
    switch (request.kind) {
        case VarPickerKind::ProtoActionVariable: kind = ProtoPickKind::set_variable; break;
        case VarPickerKind::ProtoConditionLeft: kind = ProtoPickKind::condition_variable; break;
        case VarPickerKind::ProtoConditionRight: kind = ProtoPickKind::condition_right; break;
        default: return std::nullopt;
    }
    const ProtoPickTarget& t = request.proto;
    return ProtoVariablePick{kind, t.block, ProtoActionRef{t.path, t.layer, t.interaction}};
}

void proto_picker_chosen(WindowFrame wf, const VariablePickerState& request, std::string_view variable) {
    if (const auto pick = proto_pick_of_request(request)) proto_apply_picked_variable(wf, *pick, variable);
}

void proto_apply_picked_variable(WindowFrame wf, const ProtoVariablePick& pick, std::string_view variable) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    const Document& doc = *tab->document;
    const Variables& vars = *doc.variables;
    const Variable* chosen = doc_variable_find(vars, variable);
    const Node* n = doc_node(doc, pick.action.layer);
    // The bound is checked on the full 64-bit index, before it is narrowed to size_t for the
    // subscript below.
    if (!chosen || !n || pick.action.index >= n->interactions().size()) return;
    const Action* a = proto_action_at(n->interactions()[static_cast<std::size_t>(pick.action.index)].actions,
                                      pick.action.path);
    if (!a) return;
    if (pick.kind == ProtoPickKind::set_variable) {
        const auto* set = std::get_if<ActionSetVariable>(&a->v);
        if (!set) return;
        ActionSetVariable next = *set;
        const Variable* was = doc_variable_find(vars, set->variable);
        // A variable of the same type keeps the stored value and expression. With another type, or
        // when the old variable no longer exists, both are replaced: going from a number to a
        // string variable stores the string's current value and drops the expression.
        if (!was || was->resolvedType != chosen->resolvedType) {
            next.value = current_value_json(vars, *chosen);
            next.expr.reset();
        }
        // The id is stored even when the caller passed a name, so the action does not depend on
        // the text that was used for the lookup.
        next.variable = chosen->id;
        proto_set_action(wf, pick.action, Action{std::move(next)});
        return;
    }
    const auto* cond = std::get_if<ActionConditional>(&a->v);
    if (!cond || pick.block >= cond->blocks.size()) return;
    const ConditionalBlock& block = cond->blocks[static_cast<std::size_t>(pick.block)];
    if (!block.condition) return;
    std::optional<ProtoClause> clause = proto_clause_from_expr(*block.condition);
    if (pick.kind == ProtoPickKind::condition_variable) {
        const Variable* was = clause ? doc_variable_find(vars, clause->variable) : nullptr;
        // A null `was` also covers a condition that could not be read as a clause, so past this
        // test `clause` always holds a value and the dereference below is valid. When the types
        // agree, the operator and right side survive and only the variable changes.
        if (!was || was->resolvedType != chosen->resolvedType)
            clause = ProtoClause{chosen->id, ExprOp::equals, proto_value_as_type(vars, *chosen)};
        clause->variable = chosen->id;
    } else {
        // A right side has no meaning without a left side and an operator, so here an unreadable
        // condition is left alone instead of being replaced.
        if (!clause) return;
        clause->right = ProtoClauseVariable{chosen->id};
    }
    proto_set_condition(wf, pick.action, pick.block, proto_clause_to_expr(*clause));
}

Json proto_fixed_value_of(const ActionSetVariable& action, const Variable& variable, const Variables& variables) {
    // An expression that is not a plain literal, or a literal of another type, falls through to
    // the stored value.
    if (action.expr)
        if (const auto* lit = std::get_if<ExprValue>(&action.expr->v))
            if (doc_variable_type_of(lit->value) == variable.resolvedType) return proto_literal_to_json(lit->value);
    const Json& stored = action.value.json();
    if (!stored.is_null()) return stored;
    return current_value_json(variables, variable);
}

std::optional<Color> proto_literal_colour_typed(const Color& old, std::string_view typed) {
    const std::optional<Color> c = doc_parse_color_hex(typed);
    // Colours are compared by their six-digit form, so retyping the digits already shown counts as
    // no change even if the stored channels are not exactly what those digits parse to.
    if (!c || doc_color_hex6(*c) == doc_color_hex6(old)) return std::nullopt;
    return c;
}

std::optional<double> proto_literal_number_typed(double old, double typed) {
    // NaN and the infinities are refused first; the comparison with the old value is exact, with
    // no tolerance.
    if (!std::isfinite(typed) || typed == old) return std::nullopt;
    return typed;
}

std::optional<ProtoLiteral> proto_literal_editor(UiContext& ctx, UiId id, const ProtoLiteral& value, float width) {
    if (const auto* num = std::get_if<double>(&value)) {
        const NumFieldOut out =
            ui_numeric_field(ctx, id, FieldLabel{}, *num, {}, width, 1, FieldNotBindable{}, ui_tr_text("Mixed"));
        // Every NumSet is considered, whatever its source, unlike custom_size_row, which waits for
        // the end of a drag.
        if (const auto* set = std::get_if<NumSet>(&out.edit))
            if (auto v = proto_literal_number_typed(*num, set->value)) return ProtoLiteral{*v};
        return std::nullopt;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        auto typed = ui_inline_edit_row_hint(ctx, id, *text, width, ui_tr_text("Text"));
        if (typed && *typed != *text) return ProtoLiteral{*typed};
        return std::nullopt;
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        // The result is kept in `out` rather than returned from inside the loop, because
        // ui_popup_end must still run once the popup has opened.
        std::optional<ProtoLiteral> out;
        const UiResult dd = ui_dropdown(ctx, *b ? "true" : "false", width, {}, "proto_literal_bool");
        if (ui_popup_below(ctx, dd, width)) {
            for (const bool choice : {true, false})
                if (ui_menu_item_check(ctx, choice == *b, choice ? "true" : "false", {})) {
                    // Picking the value already set closes the popup but reports nothing.
                    if (choice != *b) out = ProtoLiteral{choice};
                    ui_popup_close(ctx);
                }
            ui_popup_end(ctx);
        }
        return out;
    }
    if (const auto* c = std::get_if<Color>(&value)) {
        Color opaque = *c;
        // The well ignores alpha, in line with the six-digit text beside it.
        opaque.a = 1;
        (void)ui_color_well(ctx, doc_solid_paint(opaque), 16);
        ImGui::SameLine(0, 8);
        // The 24 taken off is the 16 well plus the 8 gap: a width of 100 leaves 76 for the text,
        // and a width of 40 gives the floor of 32.
        auto typed = ui_inline_edit_row_hint(ctx, id, doc_color_hex6(*c), std::max(width - 24, 32.0f), {});
        if (typed)
            if (auto parsed = proto_literal_colour_typed(*c, *typed)) return ProtoLiteral{*parsed};
        return std::nullopt;
    }
    // Reached for ProtoLiteralNone, which draws nothing and has no value to edit.
    return std::nullopt;
}

const Collection* proto_named_collection(const Variables& variables, std::string_view text) {
    // Id and name are tested together in one pass, so an earlier collection whose name matches
    // wins over a later one whose id does. The pointer refers into `variables` and lasts only as
    // long as that list is unchanged.
    for (const Collection& c : variables.collections)
        if (c.id == text || c.name == text) return &c;
    return nullptr;
}

const Mode* proto_named_mode(const Collection* collection, std::string_view text) {
    // Null is accepted so that the result of proto_named_collection can be passed straight in.
    if (!collection) return nullptr;
    for (const Mode& m : collection->modes)
        if (m.id == text) return &m;
    return nullptr;
}

std::optional<ActionSetVariableMode> proto_collection_picked(const Collection& collection) {
    // front() on an empty list would be undefined, so this test has to come first.
    if (collection.modes.empty()) return std::nullopt;
    return ActionSetVariableMode{collection.id, collection.modes.front().id};
}

}  // namespace zelto::shell
