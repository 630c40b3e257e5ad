// The pattern paint's rows in the picker: the tiled source, tile type and alignment, scale and spacing.
// Menu choices and typed values are final edits; a dragged number applies live and ends in one step.
#include <imgui.h>

#include <array>
#include <cmath>

#include "colorpicker/sections.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "colorpicker/candidates.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "colorpicker/presets.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// What the rows report for the frame. It starts as None and a row writes it only when it has an
// edit; Live is a drag still under way, Final an edit to commit.
enum class PatternChange : std::uint8_t { None, Final, Live };

// A dropdown described as a combo box, with its menu of check rows; the index chosen this frame.
template <class T, std::size_t N>
void option_row(UiContext& ctx, std::string_view a11y_label, float width, T& value,
                const std::array<T, N>& choices, std::string_view (*label)(T), PatternChange& change) {
    // Read before the menu runs, so a choice made this frame appears in the closed dropdown from
    // the next frame on.
    const std::string_view shown = ui_tr_text(label(value));
    const UiResult dd = ui_dropdown(ctx, shown, width, {});
    ui_a11y_combo_box(ctx, dd.id, dd.rect, ui_tr_text(a11y_label), shown, ui_popup_is_open(ctx, dd));
    if (ui_popup_below(ctx, dd, width)) {
        for (const T& c : choices)
            if (ui_menu_item_check(ctx, c == value, ui_tr_text(label(c)), {})) {
                value = c;
                change = PatternChange::Final;
                ui_popup_close(ctx);
            }
        // Called only when ui_popup_below returned true, and also on the frame a choice closes the
        // popup, as the loop runs on to its end.
        ui_popup_end(ctx);
    }
}

void pattern_source_row(UiContext& ctx, const std::string& source_name, std::span<const PatternCandidate> candidates,
                        NodeId& source, PatternChange& change) {
    cp_indent_row();
    const UiResult dd = ui_dropdown(ctx, source_name, 208, {});
    ui_a11y_combo_box(ctx, dd.id, dd.rect, ui_tr_text("Pattern source"), source_name, ui_popup_is_open(ctx, dd));
    if (ui_popup_below(ctx, dd, 208)) {
        for (const PatternCandidate& c : candidates) {
            // Layers can share a name, so the node id scopes the ImGui ids made inside each row.
            // The loop has no early exit, which keeps every PushID matched by its PopID.
            ImGui::PushID(static_cast<int>(c.id));
            if (ui_menu_item_check(ctx, c.id == source, c.name, {})) {
                source = c.id;
                change = PatternChange::Final;
                ui_popup_close(ctx);
            }
            ImGui::PopID();
        }
        ui_popup_end(ctx);
    }
}

void pattern_tile_rows(UiContext& ctx, PatternTile& tile, PatternAlign& align, PatternChange& change) {
    cp_indent_row();
    option_row(ctx, "Tile type", 120, tile,
               std::array{PatternTile::grid, PatternTile::horizontalHex, PatternTile::verticalHex},
               &cp_pattern_tile_label, change);
    ImGui::SameLine();
    option_row(ctx, "Pattern alignment", 80, align,
               std::array{PatternAlign::start, PatternAlign::center, PatternAlign::end}, &cp_pattern_align_label, change);
}

// The value a field's edit gives from `current`; none when it reported nothing usable.
std::optional<double> edited_value(const NumFieldEdit& edit, double current) {
    // A set value replaces the current one; a relative edit works on it in the unit the field
    // shows. With the scale at 50 %, multiplying by 2 gives 100, still in percent.
    if (const auto* set = std::get_if<NumSet>(&edit)) return set->value;
    if (const auto* rel = std::get_if<NumRelative>(&edit)) {
        switch (rel->op) {
            case NumOp::add: return current + rel->value;
            case NumOp::multiply: return current * rel->value;
            // Dividing by zero yields no value, so the caller skips the field and no change is
            // reported for it.
            case NumOp::divide: return rel->value != 0 ? std::optional(current / rel->value) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Only a scrub that has not ended is Live. Its last edit, with scrub_done set, is Final, as are
// typed values and relative edits.
PatternChange change_of(const NumFieldEdit& edit) {
    if (const auto* set = std::get_if<NumSet>(&edit))
        return set->source == NumSource::scrub && !set->scrub_done ? PatternChange::Live : PatternChange::Final;
    return PatternChange::Final;
}

// The references point into the section's working copy of the pattern, so an accepted edit is
// written straight there and reaches the paint only when the section applies it.
void pattern_number_rows(UiContext& ctx, double& scale, double& gap_x, double& gap_y, PatternChange& change) {
    cp_indent_row();
    const std::string_view mixed = ui_tr_text("Mixed");
    struct Field {
        std::string_view id;
        Icon icon;
        std::string_view name;
        double shown;
        std::string_view suffix;
    };
    // The scale is stored as a factor and shown in percent: 0.5 reads as 50, and a typed 150 is
    // stored as 1.5. The order of the entries matters, because the loop below picks the value to
    // write by index.
    const std::array<Field, 3> fields{{
        {"cp_pattern_scale", Icon::Scale, "Pattern scale", scale * 100, "%"},
        {"cp_pattern_gap_x", Icon::PaddingH, "Horizontal spacing", gap_x, {}},
        {"cp_pattern_gap_y", Icon::PaddingV, "Vertical spacing", gap_y, {}},
    }};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        if (i > 0) ImGui::SameLine(0, 4);
        const NumFieldOut out =
            ui_numeric_field(ctx, ui_id(f.id), FieldLabelIcon{f.icon, std::string(ui_tr_text(f.name))}, f.shown, f.suffix,
                             64, 1, FieldNotBindable{}, mixed);
        const auto v = edited_value(out.edit, f.shown);
        if (!v) continue;
        // The second argument is the stored value, not the shown one: it is what remains when the
        // edit is not a finite number, such as an overflowing multiplication.
        if (i == 0) scale = cp_pattern_scale_from_percent(*v, scale);
        else if (i == 1) gap_x = cp_pattern_spacing(*v, gap_x);
        else gap_y = cp_pattern_spacing(*v, gap_y);
        change = change_of(out.edit);
    }
}

}  // namespace

// The paint must already hold a PatternPaint, or std::get throws. The rows edit a copy, and the
// paint is written back only when one of them reports a change, so an idle frame applies nothing.
void cp_pattern_section(WindowFrame wf, UiContext& ctx, const ColorTarget& target, Paint& paint) {
    PatternPaint pattern = std::get<PatternPaint>(paint.kind);
    PatternChange change = PatternChange::None;
    const DocTab* tab = wf.tab();
    const Document* doc = tab && tab->document ? tab->document.get() : nullptr;
    // The node is looked up here first so that the fallback text is translated; the one inside
    // cp_pattern_source_name is plain English.
    const std::string name = doc && doc_node(*doc, pattern.source) ? cp_pattern_source_name(doc, pattern.source)
                                                                   : std::string(ui_tr_text("Missing layer"));
    pattern_source_row(ctx, name, ui_pattern_source_candidates(wf, target), pattern.source, change);
    pattern_tile_rows(ctx, pattern.tile, pattern.align, change);
    pattern_number_rows(ctx, pattern.scale, pattern.spacing.x, pattern.spacing.y, change);
    if (change == PatternChange::None) return;
    paint.kind = pattern;
    // The apply comes before the commit so that the commit covers the final value. A drag passes
    // here with Live on its way and is committed once, by its closing Final edit.
    ui_color_apply(wf, target, paint, change == PatternChange::Live);
    if (change == PatternChange::Final) ui_color_commit(wf);
}

}  // namespace zelto::shell
