// The Appearance section: visibility, mask type, opacity, corner radius, smoothing and blend mode.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "panels/right/design/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/shortcut_label.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Indexed by the value of BlendMode, so the order must follow the enum. The untranslated label is
// also what the "blend" property is set to, so rewording an entry changes the command as well as
// the menu.
constexpr std::array<std::string_view, kBlendModeCount> kBlendLabels = {
    "Pass through", "Normal",      "Darken",      "Multiply",   "Plus darker", "Color burn", "Lighten",
    "Screen",       "Plus lighter", "Color dodge", "Overlay",    "Soft light",  "Hard light", "Difference",
    "Exclusion",    "Hue",          "Saturation",  "Color",      "Luminosity"};

// `label` is translated and shown; `sent` is the word that the command receives.
struct MaskRow {
    std::string_view label, sent;
};
// mask_type_label indexes this by MaskType, so the rows must keep the enum's order.
constexpr MaskRow kMaskRows[] = {{"Alpha", "alpha"}, {"Vector", "vector"}, {"Luminance", "luminance"}};

// Kinds that show a single corner radius. It covers those of corner_kind and adds polygons, stars
// and vectors, which get no individual corner fields.
bool radius_kind(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() || n.is<RectangleKind>() || n.is<PolygonKind>() ||
           n.is<StarKind>() || n.is<VectorKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>();
}
bool corner_kind(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() || n.is<RectangleKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// Folds one layer's value into the shared one: the first layer sets it, and a later one that
// differs sets `mixed`. `out` is read only while `mixed` is false, so a caller that leaves `out`
// empty for the first layer must set `mixed`.
template <class T>
void fold(std::optional<T>& out, bool& first, bool& mixed, const T& v) {
    if (first) out = v;
    else if (!mixed && !(*out == v)) mixed = true;
}

// A flag that was never stored counts as off.
bool ui_mem_flag(UiContext& ctx, std::string_view key) { return ui_mem_get_bool(ctx, ui_id(key)).value_or(false); }

// In the order of the radii array, clockwise from the top left; the base functions and field names
// below rely on the same order.
constexpr std::string_view kCornerKeys[4] = {"topLeftRadius", "topRightRadius", "bottomRightRadius",
                                             "bottomLeftRadius"};

// A corner field's edit: relative entries over "Mixed" apply to each layer's own corner.
void corner_edit(WindowFrame wf, std::span<const NodeId> ids, std::size_t corner, const NumericFieldEdit& e) {
    static constexpr const std::string_view* kKeys = kCornerKeys;
    using Base = std::optional<double> (*)(const Document&, const Node&);
    // These are plain function pointers and can't capture the corner's index, so there is one for
    // each. Entry i must read the radius that kCornerKeys[i] writes.
    static constexpr Base kBases[4] = {
        [](const Document&, const Node& n) -> std::optional<double> { return n.corners().radii[0]; },
        [](const Document&, const Node& n) -> std::optional<double> { return n.corners().radii[1]; },
        [](const Document&, const Node& n) -> std::optional<double> { return n.corners().radii[2]; },
        [](const Document&, const Node& n) -> std::optional<double> { return n.corners().radii[3]; }};
    // With top left radii of 4 and 10, an entry of +2 writes 6 and 12. An absolute entry writes
    // the same radius to both.
    ui_node_field_run(wf, ids,
                      {kKeys[corner], [](double v) { return ui_json_number(ui_at_least(v, 0)); }, kBases[corner]}, e);
}

// `menu` runs only while the popup is open, and ui_popup_end is called only then. The callback has
// to close the popup itself after a pick.
void dropdown_menu_row(UiContext& ctx, std::string_view shown, float width, Icon lead,
                       const std::function<void()>& menu) {
    rows::ContentRow row;
    const UiResult dd = ui_dropdown(ctx, shown, width, lead);
    if (ui_popup_below(ctx, dd, 48)) {
        menu();
        ui_popup_end(ctx);
    }
}

}  // namespace

std::string_view blend_mode_label(BlendMode m) { return kBlendLabels[static_cast<std::size_t>(m)]; }
std::string_view mask_type_label(MaskType m) { return kMaskRows[static_cast<std::size_t>(m)].label; }

// An empty optional in the result means that the layers differ or that none was found; the fields
// show it as "Mixed". Ids without a node are skipped.
AppearanceValues appearance_values(const Document& doc, std::span<const NodeId> ids) {
    AppearanceValues out;
    bool first = true, found_visible = false, any = false;
    bool mask_mixed = false, op_mixed = false, rad_mixed = false, corners_mixed = false, smooth_mixed = false,
         blend_mixed = false;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        any = true;
        if (n->visible) found_visible = true;
        const auto& radii = n->corners().radii;
        fold(out.mask_type, first, mask_mixed, n->mask_type);
        // Compared in whole percent, as shown: 0.499 and 0.501 both count as 50 and are not mixed.
        fold(out.opacity, first, op_mixed, std::round(double(n->opacity) * 100));
        // One layer with uneven corners is enough to make the single radius mixed, even when it is
        // the only one selected. If it comes first, `out.radius` stays empty, and the flag set
        // here keeps fold from reading it.
        const bool equal = radii[0] == radii[1] && radii[1] == radii[2] && radii[2] == radii[3];
        if (!equal) rad_mixed = true;
        else fold(out.radius, first, rad_mixed, ui_round2(radii[0]));
        // The four radii are compared as one unrounded set, so a difference in one corner empties
        // all four corner fields.
        fold(out.corners, first, corners_mixed, radii);
        fold(out.smoothing, first, smooth_mixed, std::round(n->corners().smoothing * 100));
        fold(out.blend, first, blend_mixed, n->blend);
        // Cleared only after a node was found, so a missing id at the front doesn't use up the
        // first turn.
        first = false;
    }
    // One visible layer makes this false, and so does a selection in which no layer was found.
    out.all_hidden = any && !found_visible;
    // The mixed values still hold what the first layer had, so they are cleared here.
    if (mask_mixed) out.mask_type.reset();
    if (op_mixed) out.opacity.reset();
    if (rad_mixed) out.radius.reset();
    if (corners_mixed) out.corners.reset();
    if (smooth_mixed) out.smoothing.reset();
    if (blend_mixed) out.blend.reset();
    out.all_masks = every_found(doc, ids, [](const Node& n) { return n.is_mask; });
    out.radius_kinds = every_found(doc, ids, radius_kind);
    out.corner_kinds = every_found(doc, ids, corner_kind);
    return out;
}

// Returns the mode picked in this frame, if there was one. Items are drawn to the end even after a
// pick.
std::optional<BlendMode> blend_mode_menu(UiContext& ctx, bool include_pass_through) {
    std::optional<BlendMode> picked;
    for (int i = 0; i < kBlendModeCount; ++i) {
        const auto m = static_cast<BlendMode>(i);
        if (m == BlendMode::passThrough && !include_pass_through) continue;
        // Pushed after the skip above, so that each push meets its pop.
        ImGui::PushID(i);
        if (ui_menu_item(ctx, ui_tr_text(kBlendLabels[static_cast<std::size_t>(i)]), {})) {
            ui_popup_close(ctx);
            picked = m;
        }
        ImGui::PopID();
        // The lines come after the last mode of each group, so this list has to follow any change
        // in the enum's order.
        if (m == BlendMode::normal || m == BlendMode::colorBurn || m == BlendMode::colorDodge ||
            m == BlendMode::hardLight || m == BlendMode::exclusion)
            ImGui::Separator();
    }
    return picked;
}

void appearance_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const AppearanceValues v = appearance_values(doc, ids);
    const std::string_view mixed = ui_tr_text("Mixed");
    const bool words = ui_shortcut_style() == ShortcutStyle::word;
    const std::pair<Icon, std::string_view> buttons[] = {
        {v.all_hidden ? Icon::EyeOff : Icon::Eye,
         ui_label_with_shortcut(ui_tr_text("Show/Hide"), engine_action_shortcut("object.toggleVisible", words))},
        {Icon::Variable, ui_tr_text("Apply variable to visibility")},
        {Icon::Blend, ui_tr_text("Blend mode")}};
    // The numbers are positions in `buttons`. The last branch takes everything past 1, so a button
    // added there needs a branch here too.
    if (auto clicked = ui_section_header(ctx, ui_tr_text("Appearance"), buttons, false)) {
        if (*clicked == 0) {
            (void)shell_run_command(wf, "object.toggleVisible", Json{{"ids", node_ids_json(ids)}});
        } else if (*clicked == 1) {
            // The variable picker opens at the pointer, which is over the button just clicked.
            const ImVec2 m = ImGui::GetMousePos();
            var_picker_open(ctx, ids, "visible", VariableType::boolean, {m.x, m.y});
        } else {
            ui_blend_open_toggle(ctx);
        }
    }
    var_bound_row(wf, ctx, ids, "visible", VariableType::boolean,
                  FieldLabelIcon{Icon::Eye, std::string(ui_tr_text("Visibility"))}, 240);
    const float W = ImGui::GetContentRegionAvail().x;
    const float w = rows::field_width(W);

    // The mask type is offered only when every layer found is a mask. The dropdown spans two
    // fields and the gap of 8: fields of 100 make 208.
    if (v.all_masks) {
        ui_prop_row(ctx, ui_tr_text("Mask"), std::nullopt);
        dropdown_menu_row(ctx, v.mask_type ? ui_tr_text(mask_type_label(*v.mask_type)) : mixed, 2 * w + 8, Icon::Mask,
                          [&] {
                              for (const MaskRow& r : kMaskRows) {
                                  if (!ui_menu_item(ctx, ui_tr_text(r.label), {})) continue;
                                  ui_set_node_props(wf, ids, Json{{"maskType", std::string(r.sent)}});
                                  ui_popup_close(ctx);
                              }
                          });
    }

    ui_prop_row(ctx, ui_tr_text("Opacity"),
                v.radius_kinds ? std::optional<std::string_view>(ui_tr_text("Corner radius")) : std::nullopt);
    // Read once, before the button that toggles it. The corner fields below therefore appear or go
    // in the frame after the click.
    const bool indep = ui_mem_flag(ctx, slot::kIndepCorners);
    {
        rows::ContentRow row;
        const NumFieldOut op = var_number_field(
            wf, ctx, ui_id("ap_op"), ids, "opacity", v.opacity, w, mixed, FieldLabelIcon{Icon::Opacity, std::string(ui_tr_text("Opacity"))},
            "%");
        // Called on each frame; without an edit the converted value is empty and nothing runs.
        ui_node_edit_opacity(wf, ids, "opacity", numeric_field_edit(op.edit));
        if (v.radius_kinds) {
            row.next();
            const NumFieldOut rad = var_number_field(
                wf, ctx, ui_id("ap_rad"), ids, "cornerRadius", v.radius, w, mixed,
                FieldLabelIcon{Icon::CornerRadius, std::string(ui_tr_text("Corner radius"))}, {});
            ui_node_edit_corner_radius(wf, ids, "cornerRadius", numeric_field_edit(rad.edit));
            if (v.corner_kinds) {
                row.next();
                if (ui_icon_button(ctx, Icon::IndependentCorners, 24, indep, ui_tr_text("Individual corners")).clicked)
                    ui_indep_corners_toggle(ctx, indep);
            }
        }
    }

    if (v.corner_kinds && indep) {
        static constexpr std::string_view kNames[4] = {"Top left radius", "Top right radius", "Bottom right radius",
                                                       "Bottom left radius"};
        for (std::size_t r = 0; r < 2; ++r) {
            rows::ContentRow row;
            for (std::size_t k = 0; k < 2; ++k) {
                // Row and column give 0 to 3, the index used for the key, the name, the radius and
                // the field's id alike. The second row starts at 2.
                const std::size_t corner = r * 2 + k;
                if (k == 1) row.next();
                const std::optional<double> value = v.corners ? std::optional((*v.corners)[corner]) : std::nullopt;
                const NumFieldOut out = var_number_field(
                    wf, ctx, ui_id("corner", corner), ids, kCornerKeys[corner], value, w, mixed,
                    FieldLabelIcon{Icon::CornerRadius, std::string(ui_tr_text(kNames[corner]))}, {});
                corner_edit(wf, ids, corner, numeric_field_edit(out.edit));
            }
        }
        ui_prop_row(ctx, ui_tr_text("Corner smoothing"), std::nullopt);
        rows::ContentRow row;
        // Smoothing can't be bound to a variable, so it uses the plain numeric field instead of
        // var_number_field.
        const NumFieldOut sm = ui_numeric_field(ctx, ui_id("smoothing"), std::monostate{}, v.smoothing, "%", w, 1,
                                                FieldNotBindable{}, mixed);
        ui_node_edit_smoothing(wf, ids, numeric_field_edit(sm.edit));
        row.next();
        (void)ui_label_small(ctx, ui_tr_text("iOS: 60%"), widget::tokens(ctx).text_tertiary);
    }

    // The row shows by itself only for a shared mode other than pass through and normal. Layers
    // with different modes leave `v.blend` empty, so for them it appears only once the header's
    // blend button has opened it.
    const bool blend_row = (v.blend && *v.blend != BlendMode::passThrough && *v.blend != BlendMode::normal) ||
                           ui_mem_flag(ctx, slot::kBlendOpen);
    if (blend_row) {
        ui_prop_row(ctx, ui_tr_text("Blend mode"), std::nullopt);
        dropdown_menu_row(ctx, v.blend ? ui_tr_text(blend_mode_label(*v.blend)) : mixed, 2 * w + 8, Icon::Blend, [&] {
            // The label goes out untranslated, although the menu shows it translated, so the
            // command doesn't depend on the UI language.
            if (auto m = blend_mode_menu(ctx, true))
                ui_set_node_props(wf, ids, Json{{"blend", std::string(blend_mode_label(*m))}});
        });
    }
    rows::space(8);
}

}  // namespace zelto::shell
