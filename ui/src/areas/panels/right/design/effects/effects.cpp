// The Effects section: header with add and styles, the shared list last effect first, each row's
// settings button, kind menu, visibility and removal, the open settings under it, drag reordering with
// the open flags and the colour popup following their effects.
#include "zelto/ui/panels/right/design/effects.hpp"

#include <imgui.h>

#include <array>

#include "panels/right/design/list_rows.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "panels/right/design/paint/fill_stroke.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

// The order matters twice: effect_kind_label indexes this array with the position of the
// alternative held in Effect::kind, and the kind menu lists it from top to bottom. A new or moved
// alternative in that variant needs the same change here.
constexpr std::array<std::string_view, 7> kKindLabels{"Drop shadow", "Inner shadow", "Layer blur", "Background blur",
                                                      "Noise",       "Texture",      "Glass"};
// Read at the same row as kKindLabels, so the two arrays have to stay in step: menu row 2 shows
// "Layer blur" and builds an effect from "layerBlur". Reordering only one of them would create
// another kind than the one picked.
constexpr std::array<std::string_view, 7> kKindNames{"dropShadow", "innerShadow", "layerBlur", "backgroundBlur",
                                                     "noise",      "texture",     "glass"};

// The effect goes out whole, not as a single changed field, so a caller starts from a full copy
// and alters just what was edited.
Json effect_args(std::span<const NodeId> ids, std::size_t index, const Effect& e) {
    Json a = list_rows::ids_index(ids, index);
    a["effect"] = json_ser_effect_e(e);
    return a;
}

}  // namespace

std::optional<std::vector<Effect>> effects_common(const Document& doc, std::span<const NodeId> ids) {
    return list_rows::shared_value(doc, ids, [](const Node& n) -> const auto& { return n.effects(); });
}

// The result is still the untranslated text; callers pass it through ui_tr_text.
std::string_view effect_kind_label(const Effect& e) { return kKindLabels[e.kind.index()]; }

// Row 5 gives "texture", and row 7 lies past the end and gives nothing. No setting of the replaced
// effect is carried over, and visibility is forced on, so changing the kind of a hidden effect
// also shows it.
std::optional<Effect> effect_of_kind(std::size_t row) {
    if (row >= kKindNames.size()) return std::nullopt;
    auto e = doc_effect_from_name(kKindNames[row]);
    if (e) e->visible = true;
    return e;
}

// `effect` already holds the new values. Mode 2 is a complete edit of its own, such as a click or
// typed text; 0 is a step of a drag still under way and 1 is the step that ends it.
void effect_edit_commit(WindowFrame wf, std::span<const NodeId> ids, std::size_t index, const Effect& effect,
                        std::uint8_t mode) {
    if (mode == 2) {
        (void)shell_run_command(wf, "effect.set", effect_args(ids, index, effect));
        return;
    }
    // Drag steps go through the field edit runner with the finished flag set for mode 1. The value
    // 0 has no effect on the arguments, because the lambda ignores the number it receives and
    // sends `effect`.
    const FieldEdit step{FieldEditKind::DragStep, mode == 1, 0};
    ui_field_edit_run(wf, step, "effect.set", "Effect", [&](double) { return effect_args(ids, index, effect); });
}

void effect_type_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index) {
    for (std::size_t row = 0; row < kKindLabels.size(); ++row) {
        if (!ui_menu_item(ctx, ui_tr_text(kKindLabels[row]), {})) continue;
        // A name that yields no effect sends no command, yet the popup closes all the same.
        if (auto e = effect_of_kind(row)) effect_edit_commit(wf, ids, index, *e, 2);
        ui_popup_close(ctx);
    }
}

void effects_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const std::optional<std::vector<Effect>> common = effects_common(doc, ids);
    const std::array<std::pair<Icon, std::string_view>, 2> buttons{{
        {Icon::Styles, ui_tr_text("Effect styles")},
        {Icon::Plus, ui_tr_text("Add effect")},
    }};
    // The last argument is true both when the layers have no common list and when that list is
    // empty. The result is a position in `buttons`, so 0 and 1 below follow the order of that
    // array.
    const auto pressed = ui_section_header(ctx, ui_tr_text("Effects"), buttons, !common || common->empty());
    if (pressed == 0u) (void)ui_style_picker_open(wf, ctx, ids, kSlotEffect);
    if (pressed == 1u) (void)shell_run_command(wf, "effect.add",
                                               Json{{"ids", node_ids_json(ids)}, {"type", "dropShadow"}});
    ui_style_row(wf, ctx, doc, ids, kSlotEffect);
    // Leaves before the drag list begins, so every list that is begun also reaches
    // ui_drag_list_finish.
    if (!common) return;
    const std::size_t n = common->size();
    DragList list = ui_drag_list_begin_id(ctx, ui_id(slot::kListDrag, "effects"), true);
    // Testing before decrementing keeps the unsigned counter from wrapping: three effects are
    // visited as 2, 1, 0, and an empty list not at all. `i` remains the index in the document, so
    // commands can use it as it is.
    for (std::size_t i = n; i-- > 0;) {
        const Effect& e = (*common)[i];
        // The open flag is stored under the index and not under the effect itself, which is why a
        // move has to carry the flags along afterwards.
        const UiId open_id = ui_id(slot::kFxOpen, static_cast<std::uint64_t>(i));
        bool open = ui_mem_get_bool(ctx, open_id).value_or(false);
        UiRect band;
        // Keeps the widgets of different rows apart for ImGui. The matching PopID comes after the
        // settings rows, so those are covered too.
        ImGui::PushID(static_cast<int>(i));
        {
            // The inner block ends this row before effect_rows lays out its own bands; `band`
            // keeps the rectangle for the drag grip further down.
            list_rows::Band row;
            band = row.rect;
            if (ui_icon_button(ctx, Icon::Effects, 24, open, ui_tr_text("Effect settings")).clicked) {
                open = !open;
                ui_mem_set_bool(ctx, open_id, open);
            }
            row.next();
            const std::string_view kind = ui_tr_text(effect_kind_label(e));
            // Holds back 56 for the two buttons of 24 that follow on the row.
            const UiResult dd = ui_dropdown(ctx, kind, row.left() - 56, {});
            ui_a11y_combo_box(ctx, dd.id, dd.rect, kind, kind, ui_popup_is_open(ctx, ui_popup_id(dd)));
            if (ui_popup_below(ctx, dd, 48)) {
                effect_type_menu(wf, ctx, ids, i);
                ui_popup_end(ctx);
            }
            row.next();
            if (ui_icon_button(ctx, e.visible ? Icon::Eye : Icon::EyeOff, 24, false, ui_tr_text("Toggle")).clicked) {
                Effect flipped = e;
                flipped.visible = !e.visible;
                effect_edit_commit(wf, ids, i, flipped, 2);
            }
            row.next();
            if (ui_icon_button(ctx, Icon::Minus, 24, false, ui_tr_text("Remove")).clicked)
                (void)shell_run_command(wf, "effect.remove", list_rows::ids_index(ids, i));
        }
        // Reads the local flag, which a click has just updated, so the settings appear or vanish
        // in the same frame.
        if (open) effect_rows(wf, ctx, ids, i, e);
        ImGui::PopID();
        if (ui_drag_row_grip_core(list, ctx, i, band)) list.ghost_label = std::string(ui_tr_text(effect_kind_label(e)));
        // The rectangle reaches down to the cursor, so the open settings count as part of the row
        // while dragging. The maximum keeps it at least as tall as the band.
        list.rows.push_back({i, {band.x0, band.y0, band.x1, std::max(band.y1, ImGui::GetCursorScreenPos().y)}});
    }
    if (const auto move = ui_drag_list_finish(std::move(list), ctx)) {
        (void)shell_run_command(wf, "effect.move",
                                Json{{"ids", node_ids_json(ids)}, {"from", move->from}, {"to", move->to}});
        // Runs after the command with the count from before it, which still fits because a move
        // neither adds nor removes an effect.
        ui_row_flags_move(ctx, slot::kFxOpen, n, move->from, move->to);
        if (wf.win.pickers.color_popup)
            if (auto* target = std::get_if<color_target::EffectColor>(&*wf.win.pickers.color_popup))
                target->index = fill_stroke_index_after_move(target->index, move->from, move->to);
    }
}

}  // namespace zelto::shell
