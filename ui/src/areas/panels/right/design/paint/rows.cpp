// One paint of the fill or stroke list: swatch (opens the colour popup), hex colour or kind, opacity,
// visibility and removal, each edit one command on every selected layer.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/variables/var_fields.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "panels/right/design/paint/fill_stroke.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// The list name is part of the id, so the first fill and the first stroke don't share one although
// stem and index are equal.
UiId row_id(std::string_view stem, bool fills, std::uint64_t index) {
    return ui_id(stem, index, fills ? "fills" : "strokes");
}

// The arguments the commands of this row start from. An edit adds just the key it changes, so the
// paint's other properties are not sent along; removal sends them as they are.
Json row_args(std::span<const NodeId> ids, std::uint64_t index) {
    Json a = Json::object();
    a["ids"] = node_ids_json(ids);
    a["index"] = index;
    return a;
}

}  // namespace

void paint_rows(WindowFrame wf, UiContext& ctx, const Paint& paint, bool fills, std::uint64_t index,
                std::span<const NodeId> ids) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const std::string_view set = fills ? "fill.set" : "stroke.set";
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The 56 held back is two buttons of 24, each with a gap of 4 before it. With 240 available
    // the box is 184 wide; below 136 it stays at 80.
    const float w = std::max(ImGui::GetContentRegionAvail().x - 56, 80.0f);
    const UiRect box{at.x, at.y, at.x + w, at.y + 24};
    const float cy = (box.y0 + box.y1) / 2;
    ImDrawList* d = ImGui::GetWindowDrawList();
    d->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), ui_color_to_toolkit(t.field_bg), 5);

    // The swatch opens the colour popup on this paint.
    ImGui::SetCursorScreenPos(ImVec2(box.x0 + 4, cy - 8));
    const bool swatch = ui_color_well(ctx, paint, 16).clicked;
    // The popup target gets its own copy of the ids, since the span only views storage owned by
    // the caller.
    if (swatch) wf.win.pickers.color_popup = color_target::NodePaint{{ids.begin(), ids.end()}, index, fills};

    // Kind text, hex field or variable chip.
    const DocTab* tab = wf.tab();
    // Without a tab or document this stays null, no binding is looked up and a solid paint shows
    // its hex field.
    const Document* doc = tab && tab->document ? tab->document.get() : nullptr;
    // Holds the binding's key and the variable's name, and is filled only when both are found. The
    // key comes from the first layer; the name lookup gets the whole selection.
    std::optional<std::pair<std::string, std::string>> bound;
    if (doc && !ids.empty())
        if (const Node* first = doc_node(*doc, ids.front()))
            if (auto key = var_bound_color_key(*first, fills, index))
                if (auto name = var_bound_variable_name(*doc, ids, *key)) bound.emplace(*key, *name);
    const auto* solid = std::get_if<SolidPaint>(&paint.kind);
    // The kind is tested before the binding, so a gradient or image shows its label even if a
    // colour key was found.
    if (!solid) {
        const std::string label = paint_label(paint);
        d->AddText(ImVec2(box.x0 + 28, cy - ImGui::GetFontSize() / 2), ui_color_to_toolkit(t.text), label.c_str());
    } else if (bound) {
        // The opacity part starts 48 before the box's right edge; ending at 52 leaves a gap of 4
        // before it.
        const UiRect chip{box.x0 + 26, box.y0 + 3, box.x1 - 52, box.y1 - 3};
        const BoundFieldAction action =
            ui_bound_field(ctx, row_id("bound_paint", fills, index), std::monostate{}, chip, bound->second);
        var_chip_action(wf, ctx, ids, bound->first, VariableType::color, action);
    } else {
        // "Apply variable" at the colour part's right end, before the opacity.
        const UiRect colour_part{box.x0, box.y0, box.x1 - 52, box.y1};
        if (var_apply_button(ctx, colour_part, row_id("bind_button", fills, index),
                             fills ? ui_tr_text("Fill colour") : ui_tr_text("Stroke colour")))
            var_picker_open(ctx, ids, fmt::format("{}/{}/color", fills ? "fills" : "strokes", index),
                            VariableType::color, {box.x0, box.y1});
        // Ends 76 before the box's edge: 52 for the opacity part and its gap, and 24 for the
        // variable button.
        const UiRect field{box.x0 + 28, box.y0 + 4, box.x1 - 76, box.y1 - 4};
        if (auto typed = ui_text_field(ctx, row_id("hex", fills, index), doc_color_hex6(solid->color), field, {},
                                       fills ? ui_tr_text("Fill colour") : ui_tr_text("Stroke colour")))
            if (auto c = doc_parse_color_hex(*typed)) {
                // Reached only when the typed text parses as a colour; other input sends no
                // command, and the paint keeps its colour.
                Json a = row_args(ids, index);
                a["color"] = doc_color_hex(*c);
                (void)shell_run_command(wf, set, a);
            }
    }

    // Opacity in percent; a drag is one step "Opacity".
    d->AddLine(ImVec2(box.x1 - 48, box.y0 + 4), ImVec2(box.x1 - 48, box.y1 - 4), ui_color_to_toolkit(t.panel_bg));
    ImGui::SetCursorScreenPos(ImVec2(box.x1 - 48, box.y0));
    // The field works in whole percent while the paint stores a fraction: an opacity of 0.256 is
    // shown as 26.
    const NumFieldOut out = ui_numeric_field(ctx, row_id("pop", fills, index),
                                             FieldLabelHidden{std::string(fills ? ui_tr_text("Fill opacity")
                                                                                : ui_tr_text("Stroke opacity"))},
                                             std::round(static_cast<double>(paint.opacity) * 100), "%", 48, 1,
                                             FieldNotBindable{}, {});
    // The lambda turns percent back into the stored fraction and clamps it, so 45 sends 0.45 and
    // 150 sends 1. A value that is not finite goes out as null, since JSON has no number for it.
    ui_field_edit_run(wf, field_edit_of(numeric_field_edit(out.edit)), set, "Opacity", [&](double v) {
        Json a = row_args(ids, index);
        a["opacity"] = std::isfinite(v) ? Json(std::clamp(v / 100, 0.0, 1.0)) : Json(nullptr);
        return a;
    });

    // Visibility and removal after the box, under ids of this row's own: with the same ids in every
    // row only one of them would take the pointer and reach a screen reader.
    ImGui::PushID(fills ? "fills" : "strokes");
    // The list name and the index are both pushed here, so two pops must follow the buttons.
    ImGui::PushID(static_cast<int>(index));
    ImGui::SetCursorScreenPos(ImVec2(box.x1 + 4, box.y0));
    if (ui_icon_button(ctx, paint.visible ? Icon::Eye : Icon::EyeOff, 24, false, ui_tr_text("Toggle visibility")).clicked) {
        Json a = row_args(ids, index);
        // Sends the new state, not a request to toggle: it is derived from the paint shown here,
        // and all ids in the command receive the same value.
        a["visible"] = !paint.visible;
        (void)shell_run_command(wf, set, a);
    }
    ImGui::SameLine(0, 4);
    if (ui_icon_button(ctx, Icon::Minus, 24, false, ui_tr_text("Remove")).clicked)
        (void)shell_run_command(wf, fills ? "fill.remove" : "stroke.remove", row_args(ids, index));
    ImGui::PopID();
    ImGui::PopID();
}

}  // namespace zelto::shell
