// An open-overlay action's settings under its destination: position, manual offset, closing on an
// outside click and the background behind it. Each change writes the whole action again.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "panels/right/prototype/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "panels/right/prototype/values.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell::proto_panel {

namespace {

// The order must match the OverlayPosition enumerators, because overlay_rows casts in both
// directions between the enumerator and an index into this list.
constexpr std::array<std::string_view, 8> kOverlayPositions{
    ui_tr_key("Center"),      ui_tr_key("Top left"),      ui_tr_key("Top center"),   ui_tr_key("Top right"),
    ui_tr_key("Bottom left"), ui_tr_key("Bottom center"), ui_tr_key("Bottom right"), ui_tr_key("Manual")};

// Takes the complete action. Each caller copies `o` and changes one field, so the destination and
// the other settings go back as they were.
void write_overlay(WindowFrame wf, const ProtoActionRef& ref, const ActionOpenOverlay& changed) {
    proto_set_action(wf, ref, Action{changed});
}

void overlay_offset_row(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, const ActionOpenOverlay& o,
                std::string_view key) {
    // Splits the row between X and Y: 206 points give two fields of 100, and anything under 78
    // leaves each at the minimum of 36.
    const float width = std::max((widget::available_width() - 6) / 2, 36.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (axis) ImGui::SameLine(0, 8);
        // Without a stored offset both fields are empty and show the "Auto" hint, rather than a 0
        // that could be taken for a set value.
        const std::optional<double> shown = o.offset ? std::optional(axis ? o.offset->y : o.offset->x) : std::nullopt;
        const NumFieldOut f = ui_numeric_field(ctx, ui_id(axis ? "proto_ov_y" : "proto_ov_x", ref.layer, key),
                                               FieldLabelText{axis ? "Y" : "X"}, shown, {}, width, 1,
                                               FieldNotBindable{}, ui_tr_text("Auto"));
        // Axis 0 is X and 1 is Y. The old offset goes in along with the typed value, since it may
        // be absent when just one axis has been typed. Without a result the action stays as it is.
        if (const auto* set = std::get_if<NumSet>(&f.edit))
            if (auto p = proto_overlay_offset_after(o.offset, axis, set->value)) {
                ActionOpenOverlay changed = o;
                changed.offset = *p;
                write_overlay(wf, ref, changed);
            }
    }
    ImGui::Dummy(ImVec2(1, 4));
}

void overlay_background_row(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, const ActionOpenOverlay& o,
                    const Color& bg, std::string_view key) {
    // The swatch paint is made opaque and the transparency is applied through the ImGui style
    // instead, clamped to the 0 to 1 range. The push must be popped before the fields that follow,
    // or they would fade as well.
    Color opaque = bg;
    opaque.a = 1;
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, std::clamp(bg.a, 0.0f, 1.0f));
    (void)ui_color_well(ctx, doc_solid_paint(opaque), 16);
    ImGui::PopStyleVar();
    ImGui::SameLine(0, 8);
    // Text that does not parse as a colour writes nothing, so the background stays as it was.
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("proto_ovbg", ref.layer, key), doc_color_hex6(bg), 96, {}))
        if (auto parsed = doc_parse_color_hex(*typed)) {
            ActionOpenOverlay changed = o;
            changed.background = *parsed;
            write_overlay(wf, ref, changed);
        }
    ImGui::SameLine(0, 8);
    // Alpha is stored as a fraction and shown as a whole percentage: 0.25 reads 25. Rounding hides
    // float noise, such as 30.000001 for a stored 0.3.
    const NumFieldOut f = ui_numeric_field(ctx, ui_id("proto_ovbg_a", ref.layer, key), FieldLabel{},
                                           std::round(double(bg.a) * 100), "%", 64, 1, FieldNotBindable{}, {});
    if (const auto* set = std::get_if<NumSet>(&f.edit))
        if (auto alpha = proto_overlay_alpha(set->value)) {
            ActionOpenOverlay changed = o;
            // Red, green and blue are carried over from the current background, so this field
            // changes transparency alone.
            changed.background = Color{bg.r, bg.g, bg.b, *alpha};
            write_overlay(wf, ref, changed);
        }
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace

void overlay_rows(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, const ActionOpenOverlay& o,
                  std::string_view key) {
    caption(ctx, ui_tr_text("Overlay position"));
    // A position value beyond the list is shown with the last label, "Manual", instead of reading
    // past the array.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(o.position), kOverlayPositions.size() - 1);
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(kOverlayPositions[at]), std::max(40.0f, widget::available_width()), {},
                                    ui_tr_text("Overlay position"));
    if (ui_popup_below(ctx, dd, 48)) {
        for (std::size_t i = 0; i < kOverlayPositions.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            // The current one too: choosing it writes the action unchanged.
            if (ui_menu_item(ctx, ui_tr_text(kOverlayPositions[i]), {})) {
                ActionOpenOverlay changed = o;
                changed.position = static_cast<OverlayPosition>(i);
                write_overlay(wf, ref, changed);
                ui_popup_close(ctx);
            }
            ImGui::PopID();
        }
        ui_popup_end(ctx);
    }
    ImGui::Dummy(ImVec2(1, 8));
    // Tests the action as it was passed in. Picking Manual above therefore brings up the offset
    // fields when the rows are next drawn with the new action.
    if (o.position == OverlayPosition::manual) overlay_offset_row(wf, ctx, ref, o, key);
    if (ui_checkbox(ctx, o.close_on_outside, ui_tr_text("Close when clicking outside"))) {
        ActionOpenOverlay changed = o;
        // The checkbox reports a click, not its new state, so the new value is the opposite of the
        // one drawn.
        changed.close_on_outside = !o.close_on_outside;
        write_overlay(wf, ref, changed);
    }
    if (ui_checkbox(ctx, o.background.has_value(), ui_tr_text("Add background behind overlay"))) {
        ActionOpenOverlay changed = o;
        // Switching the background off discards its colour; switching it on again starts from the
        // default, not from the earlier colour.
        changed.background = o.background ? std::nullopt : std::optional(kProtoOverlayBackground);
        write_overlay(wf, ref, changed);
    }
    if (o.background) overlay_background_row(wf, ctx, ref, o, *o.background, key);
}

}  // namespace zelto::shell::proto_panel
