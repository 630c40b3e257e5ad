// A conditional block's header, its builder row (variable, operator, right side) and the row that
// adds blocks. Every change is sent as the block's whole condition.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "panels/right/prototype/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/expr_ops.hpp"
#include "zelto/engine/proto/values.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/store.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "panels/right/prototype/clauses.hpp"
#include "panels/right/prototype/picks.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::proto_panel {

namespace {

// Whether a block whose condition the builder could show is edited as text instead.
struct ProtoCondText {
    bool on = false;
};

// A null variable means the clause names an id the document no longer resolves; the row still
// draws with this text, so another variable can be picked.
std::string clause_variable_label(const Variable* v) { return v ? v->name : std::string(ui_tr_text("Missing variable")); }

// The document stores an expression, not a clause, so each builder edit rebuilds the full
// expression from the changed clause and replaces the block's condition with it.
void send_clause(WindowFrame wf, const ProtoActionRef& ref, std::uint64_t block, const ProtoClause& clause) {
    proto_set_condition(wf, ref, block, proto_clause_to_expr(clause));
}

// Turns a stored value into what the literal editor accepts. An alias has no literal form and
// becomes ProtoLiteralNone; the other alternatives pass through unchanged.
ProtoLiteral clause_literal(const VariableValue& v) {
    return std::visit(
        [](const auto& x) -> ProtoLiteral {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, VariableAlias>) return ProtoLiteralNone{};
            else return x;
        },
        v);
}

// A 24-square "Apply variable" button at `at`; whether it was clicked.
bool clause_apply_variable_button(UiContext& ctx, UiId id, UiVec2 at) {
    const UiRect r{at.x, at.y, at.x + 24, at.y + 24};
    const UiResult res = widget::interact(ctx, id, r, widget::Sense{true, false, false});
    if (res.hovered) widget::fill(r, widget::tokens(ctx).hover_bg, 5);
    widget::icon({r.x0 + 5, r.y0 + 5, r.x1 - 5, r.y1 - 5}, Icon::Variable, widget::tokens(ctx).text_secondary);
    (void)ui_a11y_button(ctx, res.id, r, ui_tr_text("Apply variable"));
    return res.clicked;
}

// A 24-high button at `at` with a plus before `label`, `tip` shown while hovered.
UiResult proto_add_button(UiContext& ctx, UiId id, UiVec2 at, std::string_view label, std::string_view tip) {
    const Tokens t = widget::tokens(ctx);
    // The width is 8 of padding, a 12 wide icon, a gap of 4, the label and 8 more padding: a label
    // 30 wide gives a button 62 wide. The label below starts at 24, which is 8 + 12 + 4, so these
    // numbers must change together.
    const UiRect r{at.x, at.y, at.x + 8 + 12 + 4 + widget::text_width(label, 11) + 8, at.y + 24};
    const UiResult res = widget::interact(ctx, id, r, widget::Sense{true, false, false});
    if (res.hovered) widget::fill(r, t.hover_bg, 5);
    widget::outline(r, t.border_strong, 5);
    widget::icon({r.x0 + 8, r.y0 + 6, r.x0 + 20, r.y0 + 18}, Icon::Plus, t.text);
    widget::text_mid(r, r.x0 + 24, label, 11, t.text);
    (void)ui_a11y_button(ctx, res.id, r, label);
    ui_hover_text(res, tip);
    // The whole result is returned, not just the click, because condition_add_row places the
    // second button from the first one's rectangle.
    return res;
}

}  // namespace

// Reads the choice that condition_block_header stores. Layer and key must be the same in both
// places, or the toggle changes one entry while the editor reads another. Without an entry the
// builder is used.
bool condition_text_flag(UiContext& ctx, NodeId layer, std::string_view key) {
    const ProtoCondText* f = ctx.store().find<ProtoCondText>(ui_id("proto_cond_text", layer, key));
    return f && f->on;
}

void condition_block_header(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, std::uint64_t block,
                            std::string_view title, const std::optional<Expr>& condition, std::string_view key) {
    const UiRect row = control_row(28);
    const Tokens t = widget::tokens(ctx);
    widget::family_text_lc(ctx, "semibold", row.x0 + 16, (row.y0 + row.y1) / 2, title, 11, t.text);
    // Laid out from the right edge inwards: 16 of margin, the 24 wide remove button, a gap of 8,
    // then the code toggle.
    const UiRect minus{row.x1 - 16 - 24, row.y0 + 2, row.x1 - 16, row.y0 + 26};
    // An else block has no condition, so it gets no toggle between builder and text.
    if (condition) {
        const UiRect code{minus.x0 - 8 - 24, minus.y0, minus.x0 - 8, minus.y1};
        const UiId id = ui_id("proto_cond_code", ref.layer, key);
        // The builder can't show this expression, so the toggle is drawn as on and its click is
        // dropped: text is the one way to edit it. The stored flag is left alone.
        if (!proto_clause_from_expr(*condition)) {
            (void)ui_icon_toggle_at(ctx, id, code, Icon::Code, ui_tr_text("This condition is edited as an expression"), true);
        } else {
            // The stored value is the opposite of what was shown. conditional_editor draws this
            // header before it reads the flag, so a click already switches the editor in the same
            // frame.
            const bool on = condition_text_flag(ctx, ref.layer, key);
            if (ui_icon_toggle_at(ctx, id, code, Icon::Code,
                                  on ? ui_tr_text("Edit with the builder") : ui_tr_text("Edit as an expression"), on))
                ctx.store().set<ProtoCondText>(ui_id("proto_cond_text", ref.layer, key), ProtoCondText{!on});
        }
    }
    if (ui_icon_button_at(ctx, ui_id("proto_cond_remove", ref.layer, key), minus, Icon::Minus,
                          condition ? ui_tr_text("Remove this condition and its actions")
                                    : ui_tr_text("Remove the else and its actions")))
        (void)proto_run_action_command(wf, ref, "proto.conditional.removeBlock", Json{{"block", block}});
}

void condition_builder_row(WindowFrame wf, UiContext& ctx, const Document& doc, const ProtoActionRef& ref,
                           std::uint64_t block, const ProtoClause& clause, std::string_view key) {
    const Variables& vars = *doc.variables;
    const Variable* left = doc_variable_find(vars, clause.variable);
    // Empty when the variable is missing. The operator list and the picker for the right side both
    // receive this type, so they have to cope with having none.
    const std::optional<VariableType> type = left ? std::optional(left->resolvedType) : std::nullopt;
    ImGui::Indent(16);
    const float width = widget::available_width() - 16;
    // The operator's 48 and two gaps of 8 come off first and the rest is halved: a width of 232
    // gives (232 - 64) / 2 = 84 a side. The floor of 40 keeps both drop-downs usable in a very
    // narrow panel.
    const float side = std::max((width - 48 - 16) / 2, 40.0f);
    ImGui::Dummy(ImVec2(1, 4));

    // Left: the variable; a variable of another type turns the condition into "new == its value".
    const std::string name = clause_variable_label(left);
    // The name is cut to fit, with 48 kept back from the side's width, while the full name is
    // still passed as the control's name.
    const UiResult dd = ui_dropdown(ctx, ui_elide(name, std::max(side - 48, 8.0f), 11), side, Icon::Variable, name);
    if (dd.clicked)
        proto_variable_picker_open(ctx, ProtoVariablePick{ProtoPickKind::condition_variable, block, ref}, std::nullopt,
                                   {dd.rect.x0, dd.rect.y1});

    ImGui::SameLine(0, 8);
    const UiResult op = ui_dropdown(ctx, expr_op_symbol(clause.op), 48, {}, ui_tr_text("Operator"));
    if (ui_popup_below(ctx, op, 48)) {
        // The operators on offer depend on the left variable's type, so a changed variable can
        // change this list.
        for (const ExprOp o : proto_clause_operators(type)) {
            if (ui_menu_item_check(ctx, o == clause.op, expr_op_symbol(o), {})) {
                // Picking the operator already in use just closes the menu, with no edit sent. A
                // new one goes through proto_clause_with_operator, which also gets the variables,
                // rather than being assigned to the clause directly.
                if (o != clause.op) send_clause(wf, ref, block, proto_clause_with_operator(clause, o, vars));
                ui_popup_close(ctx);
            }
        }
        ui_popup_end(ctx);
    }

    // A colour's swatch and six digits don't fit a narrow panel's third: the value goes under the
    // variable with the row's width, instead of showing "FFC".
    const auto* lit = std::get_if<VariableValue>(&clause.right);
    // Six wide letters stand in for the widest hex text. The last 28 is the room the variable
    // button takes: if the letters measure 42, the need is 24 + 42 + 16 + 28 = 110, so a side of
    // 84 moves the colour to its own line.
    const float colour_need = 24 + widget::text_width("DDDDDD", 11) + 16 + 28;
    const bool own_line = lit && std::holds_alternative<Color>(*lit) && side < colour_need;
    const float rside = own_line ? width : side;
    if (own_line) ImGui::Dummy(ImVec2(1, 2));
    else ImGui::SameLine(0, 8);
    // Taken before the editor draws, since drawing moves the cursor. The variable button, the
    // picker's position and the chip's area are all measured from this point.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (lit) {
        // The editor gets 28 less than the side: 24 for the variable button and a gap of 4. It
        // yields a value when there is an edit to send.
        if (auto next = proto_literal_editor(ctx, ui_id("proto_cond_rhs", ref.layer, key), clause_literal(*lit),
                                             std::max(rside - 28, 24.0f))) {
            ProtoClause changed = clause;
            // A clause needs a real value on its right side, so an empty literal is written as
            // true.
            changed.right = std::visit(
                [](const auto& x) -> VariableValue {
                    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, ProtoLiteralNone>) return true;
                    else return x;
                },
                *next);
            send_clause(wf, ref, block, changed);
        }
        // Unlike the picker on the left, which is opened without a type, this one is given the
        // left variable's type.
        if (clause_apply_variable_button(ctx, ui_id("proto_cond_rhs_bind", ref.layer, key), {at.x + rside - 24, at.y}))
            proto_variable_picker_open(ctx, ProtoVariablePick{ProtoPickKind::condition_right, block, ref}, type,
                                       {at.x, at.y + 24});
    } else if (const auto* other = std::get_if<ProtoClauseVariable>(&clause.right)) {
        // The right-hand variable's chip over the whole side, its detach button inside it, so the
        // name has the side's width: a click picks another, detach gives a fixed value.
        const Variable* right = doc_variable_find(vars, other->variable);
        const std::string label = clause_variable_label(right);
        // The chip is drawn into a fixed rectangle, so the Dummy that follows is what reserves its
        // room in the layout.
        const UiRect area{at.x, at.y, at.x + side, at.y + 24};
        ImGui::Dummy(ImVec2(side, 24));
        const BoundFieldAction act =
            ui_bound_field(ctx, ui_id("proto_cond_rhs_var", ref.layer, key), FieldLabelHidden{label}, area, label);
        if (const auto* open = std::get_if<BindOpenPicker>(&act))
            proto_variable_picker_open(ctx, ProtoVariablePick{ProtoPickKind::condition_right, block, ref}, type,
                                       {open->x, open->y});
        if (std::holds_alternative<BindDetach>(act)) {
            ProtoClause changed = clause;
            // Detaching takes the left variable's own value as the fixed right side, so the two
            // sides start with matching types. With the left variable missing there is no type to
            // follow, and true is used.
            changed.right = left ? proto_value_as_type(vars, *left) : VariableValue{true};
            send_clause(wf, ref, block, changed);
        }
    } else {
        // Neither a value nor a variable on the right: the space is still taken up, so the row
        // keeps its height and what follows does not move up.
        ImGui::Dummy(ImVec2(side, 24));
    }
    ImGui::Unindent(16);
}

void condition_add_row(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, bool has_else) {
    const UiRect row = control_row(28);
    // The key joins the interaction's index and the action's path, for example index 1 and path
    // {0, 2} give "1/0/2". Nested conditionals on one layer therefore get distinct button ids.
    std::string key = std::to_string(ref.index);
    for (const std::uint64_t p : ref.path) key += "/" + std::to_string(p);
    const UiResult else_if = proto_add_button(ctx, ui_id("proto_cond_add", ref.layer, key), {row.x0 + 16, row.y0 + 2},
                                              ui_tr_text("Else if"), ui_tr_text("Add another condition"));
    if (else_if.clicked) (void)proto_run_action_command(wf, ref, "proto.conditional.addBlock", Json::object());
    // has_else is tested first, so with an else block present the second button is neither drawn
    // nor clickable. Otherwise it starts 8 to the right of wherever the first button ended, which
    // depends on the translated label.
    if (!has_else && proto_add_button(ctx, ui_id("proto_cond_add_else", ref.layer, key),
                                      {else_if.rect.x1 + 8, row.y0 + 2}, ui_tr_text("Else"),
                                      ui_tr_text("Add actions for when no condition holds"))
                         .clicked)
        (void)proto_run_action_command(wf, ref, "proto.conditional.addBlock", Json{{"else", true}});
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace zelto::shell::proto_panel
