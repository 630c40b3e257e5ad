// A value cell of the variables table: one variable's value in one mode, shown and edited by type,
// with the override mark, the alias chip and the buttons a hovered cell offers.
#include <imgui.h>

#include <cmath>
#include <fmt/format.h>

#include "variables/parts.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// An alias key may be an id or a name. The first variable in store order that matches either is
// taken, and null means the target is missing.
const Variable* alias_target(const Variables& store, std::string_view key) {
    for (const Variable& v : store.variables)
        if (v.id == key || v.name == key) return &v;
    return nullptr;
}

void colour_parts(UiContext& ctx, const Tokens& t, const Color& c, float L, float V, float cy) {
    ui_paint_swatch(ctx, {L + 6, cy - 7, L + 20, cy + 7}, doc_solid_paint(c));
    // Alpha is rounded to a whole percent, so 0.336 shows as "34%". The text is placed from its
    // measured width, so its right edge stays 8 left of `V` for any number of digits.
    const std::string pct = fmt::format("{}%", static_cast<long>(std::lround(c.a * 100)));
    text({V - 8 - text_width(pct, 11), cy - 11.0f / 2 - 1}, pct, 11, t.text_secondary);
}

// The cursor back where the row left it: cells place their widgets by absolute positions.
struct CursorKeep {
    ImVec2 at = ImGui::GetCursorScreenPos();
    // Running in the destructor puts the cursor back on each of the cell's early returns too.
    ~CursorKeep() { ImGui::SetCursorScreenPos(at); }
};

}  // namespace

// Draws one value and applies its edits in a fixed order: override mark, alias, read-only value,
// then an editor by type. The alias and read-only branches return early, so the editors below see
// only a literal value that may be changed. A variable without a value for this mode leaves the
// cell blank.
void variable_cell(WindowFrame wf, UiContext& ctx, const VariablesView& view, const Collection& collection,
                   const Variable& v, const Mode& mode, float c, float cy, bool read_only, VariablesWindowState& st) {
    const auto found = v.values.find(mode.id);
    if (found == v.values.end()) return;
    const VariableValue value = found->second;  // a copy: commands below replace the document
    const CursorKeep keep;
    const Tokens t = vars_tokens(ctx);
    // Built from the variable and the mode, so an edit in progress stays with its cell when rows
    // move.
    const UiId cell = ui_id_child(ui_id("var_cell", v.id), mode.id);
    const float L = c + 4, R = c + 192;
    // An extending collection gives up 24 more of the box for the reset button. With c = 100, L is
    // 104 and R is 292; V is then 266 in a plain collection and 242 in an extending one, where
    // reset spans 246 to 268 and the last button 270 to 292.
    const float V = collection.extends ? R - 50 : R - 26;
    const UiRect box{L, cy - 12, V, cy + 12};
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Hover is tested on the cell's rectangle rather than through a widget, so it holds while the
    // mouse is over the buttons inside. A read-only cell never counts as hovered, which keeps the
    // changing buttons away.
    const bool hovered = !read_only && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && mouse.x >= c &&
                         mouse.x <= c + 196 && mouse.y >= cy - 18 && mouse.y <= cy + 18;
    // Override mark and reset.
    if (v.overrides.contains(mode.id)) {
        fill({c, cy - 9, c + 2, cy + 9}, t.accent, 1);
        const UiResult mark = interact(ctx, ui_id_child(cell, "mark"), {c - 2, cy - 9, c + 4, cy + 9}, Sense{});
        ui_hover_text(mark, ui_tr_text("Overridden here (the collection it extends has another value)"));
        if (hovered && ui_icon_button_at(ctx, ui_id_child(cell, "reset"), {R - 46, cy - 11, R - 24, cy + 11}, Icon::Reset,
                                         ui_tr_text("Reset to the inherited value")))
            (void)shell_run_command(wf, "variable.resetOverride", Json{{"variable", v.id}, {"mode", mode.id}});
    }
    const std::optional<VariableType> type = v.resolvedType;
    if (const auto* alias = std::get_if<VariableAlias>(&value)) {
        const Variable* target = alias_target(*view.store, alias->id);
        // A missing target still gets a chip, so the user can see the broken alias and pick
        // another variable.
        const std::string label = target ? target->name : std::string(ui_tr_text("Missing variable"));
        const UiResult chip = interact(ctx, ui_id_child(cell, "alias"), box, Sense{!read_only, false, !read_only});
        fill(box, t.field_bg, 5);
        const UiRect inner{L + 3, cy - 9, V - 3, cy + 9};
        fill(inner, t.hover_bg, 4);
        outline(inner, !read_only && chip.hovered ? t.border_strong : t.border, 4);
        icon(square_at(L + 14, cy, 12), Icon::Variable, t.icon);
        text_clipped({L + 24, box.y0, V - 7, box.y1}, L + 24, cy - 11.0f / 2 - 1, label, 11, t.text);
        if (read_only) return;
        ui_hover_text_labelled(ctx, chip, ui_tr_text("Change alias"));
        if (chip.clicked) var_picker_open_alias(ctx, v.id, mode.id, type, {L, cy + 12});
        if (hovered && ui_icon_button_at(ctx, ui_id_child(cell, "detach"), {R - 22, cy - 11, R, cy + 11}, Icon::Detach,
                                         ui_tr_text("Detach alias"))) {
            // Detaching replaces the alias with the value it resolves to in this mode: an alias
            // leading to the number 8 leaves a plain 8. If nothing resolves, the alias stays.
            const auto resolved = doc_variable_resolve(*view.store, v.id, ModeChoices{{collection.id, mode.id}});
            if (resolved) variable_set_value(wf, v.id, mode.id, vars_value_arg(*resolved));
        }
        // Leaving here keeps the Create alias button from being drawn in the place that Detach
        // uses.
        return;
    }
    fill(box, t.field_bg, 5);
    if (read_only) {
        std::string shown;
        // A colour is handled apart from the other types because it needs its swatch and
        // percentage as well as text.
        if (const auto* col_value = std::get_if<Color>(&value)) {
            colour_parts(ctx, t, *col_value, L, V, cy);
            text_clipped({L + 28, box.y0, V - 44, box.y1}, L + 28, cy - 11.0f / 2 - 1, doc_color_hex6(*col_value), 11,
                         t.text);
            return;
        }
        if (const bool* b = std::get_if<bool>(&value)) shown = *b ? ui_tr_text("True") : ui_tr_text("False");
        else shown = doc_variable_value_text(value);
        text_clipped({L + 8, box.y0, V - 44, box.y1}, L + 8, cy - 11.0f / 2 - 1, shown, 11, t.text);
        return;
    }
    if (const auto* col_value = std::get_if<Color>(&value)) {
        colour_parts(ctx, t, *col_value, L, V, cy);
        const UiResult swatch = interact(ctx, ui_id_child(cell, "swatch"), {L + 3, cy - 10, L + 23, cy + 10},
                                         Sense{true, false, true});
        ui_hover_text_labelled(ctx, swatch, ui_tr_text("Edit colour"));
        // The popup outlives this frame, so it is given the variable and mode ids to look up
        // rather than the value drawn here.
        if (swatch.clicked) wf.win.pickers.color_popup = color_target::VariableInMode{v.id, mode.id};
        // Named by its row and column, as a reader walks the table.
        const std::string name = v.name + ", " + mode.name;
        if (auto typed = ui_text_field(ctx, ui_id_child(cell, "hex"), doc_color_hex6(*col_value),
                                       {L + 28, cy - 8, V - 44, cy + 8}, UiFieldFont{11}, name))
            if (auto hex = vars_hex_commit(*typed, *col_value)) variable_set_value(wf, v.id, mode.id, Json(*hex));
    } else if (const double* number = std::get_if<double>(&value)) {
        // The field takes its place from the cursor, unlike the widgets above that are given a
        // rectangle.
        ImGui::SetCursorScreenPos(ImVec2(L, cy - 12));
        const NumFieldOut out = ui_numeric_field(ctx, ui_id_child(cell, "number"), FieldLabel{}, *number, {}, V - L, 1,
                                                 FieldNotBindable{}, ui_tr_text("Mixed"));
        if (const auto* set = std::get_if<NumSet>(&out.edit)) {
            // JSON has no infinity or NaN, so such a result is sent as null.
            const Json arg = std::isfinite(set->value) ? Json(set->value) : Json(nullptr);
            // A scrub sends a value at each step, so it goes through vars_drag_step with the flag
            // that marks its end. A typed number is a single change and is set directly.
            if (set->source == NumSource::scrub)
                vars_drag_step(wf, st, Json{{"variable", v.id}, {"mode", mode.id}, {"value", arg}}, set->scrub_done);
            else
                variable_set_value(wf, v.id, mode.id, arg);
        }
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        ImGui::SetCursorScreenPos(ImVec2(L, cy - 12));
        if (auto typed = ui_inline_edit_row_hint(ctx, ui_id_child(cell, "text"), *s, V - L, {}))
            variable_set_value(wf, v.id, mode.id, Json(*typed));
    } else if (const bool* b = std::get_if<bool>(&value)) {
        ImGui::SetCursorScreenPos(ImVec2(L + 6, cy - 12));
        // ImGui derives a checkbox's id from its label, and many cells share "True" or "False", so
        // the cell's id is pushed to keep them apart. The mask keeps the low 31 bits, so the cast
        // to int can't turn negative.
        ImGui::PushID(static_cast<int>(cell & 0x7FFFFFFF));
        if (ui_checkbox(ctx, *b, *b ? ui_tr_text("True") : ui_tr_text("False")))
            variable_set_value(wf, v.id, mode.id, Json(!*b));
        ImGui::PopID();
    }
    // Only literal values reach this point. Choosing a variable in the picker is what makes the
    // alias; the click itself leaves the value alone.
    if (hovered && ui_icon_button_at(ctx, ui_id_child(cell, "create_alias"), {R - 22, cy - 11, R, cy + 11},
                                     Icon::Variable, ui_tr_text("Create alias")))
        var_picker_open_alias(ctx, v.id, mode.id, type, {L, cy + 12});
}

}  // namespace zelto::shell
