#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>
#include <string>

#include "widgets/common.hpp"
#include "widgets/text_edit.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/num_field.hpp"

namespace zelto {

using namespace widget;

namespace {

double round6(double v) { return std::round(v * 1000000) / 1000000; }

std::string typed_text(UiContext& ctx) {
    std::string out;
    for (const UiEvent& e : ctx.current().events)
        if (e.kind == UiEventKind::text) out += e.text;
    return out;
}

// The relative edit applied to a present value; none on a division by zero or a non-finite result.
std::optional<double> apply(NumOp op, double base, double x) {
    double r = 0;
    switch (op) {
        case NumOp::add: r = base + x; break;
        case NumOp::multiply: r = base * x; break;
        case NumOp::divide:
            if (x == 0) return std::nullopt;
            r = base / x;
            break;
    }
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

}  // namespace

float ui_num_label_width(const FieldLabel& label) {
    if (const auto* t = std::get_if<FieldLabelText>(&label))
        return std::max(24.0f, 7.0f * static_cast<float>(char_count(t->text)) + 12);
    if (std::holds_alternative<FieldLabelIcon>(label)) return 24;
    return 6;
}

std::string ui_num_field_format(double value) { return ui_number_text(value); }

NumFieldOut ui_numeric_field(UiContext& ctx, UiId id, const FieldLabel& label, std::optional<double> value,
                             std::string_view suffix, float width, double step, const FieldBinding& binding,
                             std::string_view mixed_text) {
    NumFieldOut out;
    const UiRect rect = alloc(width, 24);
    if (const auto* bound = std::get_if<FieldBound>(&binding)) {
        out.bind = ui_bound_field(ctx, id, label, rect, bound->name);
        return out;
    }
    const Tokens t = tokens(ctx);
    const UiId editing_id = ui_id_child(id, slot::kEditing);
    const UiId kept_id = ui_id_child(id, slot::kKept);
    const UiId scrub_id = ui_id_child(id, slot::kScrub);
    const UiId select_id = ui_id_child(id, slot::kSelectAll);
    const UiId te = ui_id_child(id, slot::kTextEdit);
    const float lead_w = ui_num_label_width(label);
    const UiRect lead_rect{rect.x0, rect.y0, std::min(rect.x0 + lead_w, rect.x1), rect.y1};
    const UiRect value_rect{lead_rect.x1, rect.y0, rect.x1, rect.y1};
    const bool percent_unit = suffix == "%";

    std::optional<std::string> edit_text = ui_mem_get_string(ctx, editing_id);
    const bool was_editing = edit_text.has_value();
    const UiRect bind_sq = square_at(rect.x1 - 11, (rect.y0 + rect.y1) / 2, 18);
    const bool bindable = std::holds_alternative<FieldBindable>(binding);
    // A bindable field's value area stops 2 before the bind button, editing or not: a click on the
    // shown number edits it, a click on the button binds, and no point does both (in a narrow field
    // the button covered the value area's middle and took the clicks meant for the number).
    const UiRect sense_rect =
        bindable ? UiRect{value_rect.x0, rect.y0, std::max(value_rect.x0, bind_sq.x0 - 2), rect.y1} : value_rect;
    std::optional<UiResult> bind;
    if (bindable && !was_editing) bind = interact(ctx, ui_id_child(id, "bind"), bind_sq, {true, false, true});
    // Value area and its description.
    const UiResult field = interact(ctx, ui_id_child(id, "field"), sense_rect, {true, false, true});
    const std::string name = ui_field_label_name(label);
    ui_a11y_spin_button(ctx, field.id, sense_rect, name, value, suffix, mixed_text);
    ui_a11y_focus_stand_in(ctx, te, field.id);
    if (field.has_focus) {
        if (!name.empty()) ui_a11y_focus_label(ctx, name);
        const ImVec4 c = ImGui::GetWindowDrawList()->_ClipRectStack.back();
        ui_a11y_focus_ring_set(ctx, field.id, rect, {c.x - 4, c.y - 4, c.z + 4, c.w + 4});
    }
    // Label area.
    const UiResult lead = interact(ctx, ui_id_child(id, "lead"), lead_rect, {true, true, false});
    // Background and outline.
    fill(rect, t.field_bg, 5);
    if (was_editing) outline(rect, t.accent, 5);
    else if (field.hovered || lead.hovered) outline(rect, t.border_hover, 5);
    // Label.
    if (const auto* lt = std::get_if<FieldLabelText>(&label))
        text_mid(rect, rect.x0 + 8, lt->text, kTextSize, t.text_secondary);
    else if (const auto* li = std::get_if<FieldLabelIcon>(&label))
        icon(square_at((lead_rect.x0 + lead_rect.x1) / 2 + 1, (rect.y0 + rect.y1) / 2, 14), li->icon, t.icon_secondary);
    // Cursor.
    if (lead.hovered || lead.dragged) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    // Scrubbing.
    if (value && (lead.dragged || lead.drag_stopped)) {
        UiF64Pair s = lead.drag_started ? UiF64Pair{*value, 0} : ui_mem_get_f64_pair(ctx, scrub_id).value_or(UiF64Pair{*value, 0});
        const UiScrub d = ui_scrub_delta(ctx, lead.drag_started);
        if (lead.dragged) {
            const double speed = d.shift && !d.alt ? 10 : d.alt && !d.shift ? 0.1 : 1;
            s.second += d.dx * step * speed;
            ui_mem_set_f64_pair(ctx, scrub_id, s);
        }
        const double q = d.alt ? step * 0.1 : step;
        double v = s.first;
        if (q > 0 && std::isfinite(q)) {
            const double c = s.first + q * std::round(s.second / q);
            if (std::isfinite(c)) v = round6(c);
        }
        out.edit = NumSet{v, NumSource::scrub, lead.drag_stopped};
    }
    // Nudge distances.
    double small = step, big = 10 * step;
    if (suffix.empty() && step == 1)
        if (auto n = ui_field_nudge_get(ctx); n && std::isfinite(n->first) && n->first > 0 && std::isfinite(n->second) &&
                                              n->second > 0) {
            small = n->first;
            big = n->second;
        }
    // Arrow keys on the focused field.
    if (!was_editing && field.has_focus)
        if (auto nudge = ui_arrow_nudge_step(ctx, big, small)) {
            if (value) {
                const double sum = *value + *nudge;
                out.edit = NumSet{std::isfinite(sum) ? round6(sum) : *value, NumSource::commit, false};
            } else {
                out.edit = NumRelative{NumOp::add, *nudge};
            }
        }
    // Starting to edit.
    bool began = false, began_typing = false;
    if (!was_editing) {
        // A field in a disabled scope keeps the keyboard it had (Enter left it there) but never edits.
        const bool disabled = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
        const std::string typed = !disabled && !field.clicked && field.has_focus ? typed_text(ctx) : std::string();
        const bool by_typing = !typed.empty();
        if (field.clicked || by_typing) {
            const bool shown = value && std::isfinite(*value);
            const std::string start = by_typing || !shown ? std::string() : ui_num_field_format(*value);
            ui_numeric_edit_begin(ctx, editing_id, kept_id, id, start, shown ? value : std::nullopt, by_typing);
            ui_focus_request(ctx, te);
            // The toolkit's editor does not take the characters of the frame that focuses it: they start the text.
            edit_text = by_typing ? typed : start;
            began = true;
            began_typing = by_typing;
        }
    }
    // Editing.
    if (edit_text) {
        // Read before the editor runs: the toolkit's editor lets go of the keyboard on the Enter that commits.
        const bool editor_focused = ui_has_focus_id(ctx, te);
        const UiVec2 cursor{ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
        ImGui::PushStyleColor(ImGuiCol_Text, col(t.text));
        const UiResult ed = text_editor(ctx, te, {value_rect.x0, rect.y0 + 4}, *edit_text, {},
                                        {value_rect.width() - 6, 0, kTextSize, {4, 2}});
        ImGui::PopStyleColor();
        ImGui::SetCursorScreenPos(iv(cursor));
        if (ed.has_focus) ui_a11y_focus_id(ctx, te);
        if (began_typing) text_editor_caret_end(te);
        if (ui_mem_get_bool(ctx, select_id).value_or(false)) {
            text_editor_select_all(te);
            ui_slot_remove<bool>(ctx, select_id);
        }
        const bool enter = !began && ui_enter_pressed(ctx);
        const bool escape = ui_escape_pressed(ctx);
        if (ed.has_focus && !escape)
            if (auto nudge = ui_arrow_nudge_step(ctx, big, small)) {
                const auto parsed = ui_num_field_parse(*edit_text, percent_unit);
                std::optional<double> base;
                if (parsed && !parsed->op) base = parsed->value;
                else if (parsed && value) base = apply(*parsed->op, *value, parsed->value);
                else if (!value) out.edit = NumRelative{NumOp::add, *nudge};
                if (base) {
                    const double sum = *base + *nudge;
                    const double nv = std::isfinite(sum) ? round6(sum) : *base;
                    out.edit = NumSet{nv, NumSource::commit, false};
                    *edit_text = ui_num_field_format(nv);
                    ui_mem_set_string(ctx, kept_id, *edit_text);
                    ui_mem_set_bool(ctx, select_id, true);
                    text_editor_reload(te);
                }
            }
        if (escape) {
            ui_slot_remove<std::string>(ctx, editing_id);
            if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        } else if (ed.lost_focus || enter) {
            const std::string kept = ui_mem_get_string(ctx, kept_id).value_or(std::string());
            if (*edit_text != kept) out.typed = *edit_text;
            if (*edit_text != kept)
                if (const auto parsed = ui_num_field_parse(*edit_text, percent_unit)) {
                    if (!parsed->op) out.edit = NumSet{parsed->value, NumSource::commit, false};
                    else if (value) {
                        if (auto r = apply(*parsed->op, *value, parsed->value))
                            out.edit = NumSet{*r, NumSource::commit, false};
                    } else out.edit = NumRelative{*parsed->op, parsed->value};
                }
            ui_slot_remove<std::string>(ctx, editing_id);
            // Committed with Enter, the field keeps the keyboard: the next Tab goes on from it.
            if (enter && (editor_focused || ui_has_focus_id(ctx, te))) ui_focus_request(ctx, field.id);
            else if (ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
        } else {
            ui_mem_set_string(ctx, editing_id, std::move(*edit_text));
        }
    } else {
        // The value.
        const float y = (rect.y0 + rect.y1) / 2 - kTextSize / 2;
        if (value) text_clipped(sense_rect, value_rect.x0, y, ui_num_field_format(*value) + std::string(suffix), kTextSize, t.text);
        else text_clipped(sense_rect, value_rect.x0, y, mixed_text, kTextSize, t.text_secondary);
    }
    // Bind button.
    if (bind && !began) {
        ui_hover_text_labelled(ctx, *bind, ui_apply_variable_name(name));
        const bool inside = ImGui::IsMouseHoveringRect(ImVec2(rect.x0, rect.y0), ImVec2(rect.x1, rect.y1), false);
        if (inside || bind->has_focus) {
            if (bind->hovered) fill(bind_sq, t.hover_bg, 4);
            icon(inset(bind_sq, 3), Icon::Variable, t.icon_secondary);
        }
        if (bind->clicked) out.bind = BindOpenPicker{rect.x0, rect.y1};
    }
    return out;
}

}  // namespace zelto
