// Alignment, position, rotation and constraints of the selection.
#include <imgui.h>

#include <cmath>
#include <vector>

#include "panels/right/design/rows.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "widgets/shortcut_label.hpp"

namespace zelto::shell {

namespace {

// Builds a translated tooltip with the command's current shortcut, written in the platform's
// style. The label goes in as English text, so callers must not translate it first.
std::string_view with_shortcut(std::string_view label, std::string_view command) {
    return ui_label_with_shortcut(ui_tr_text(label),
                                  engine_action_shortcut(command, ui_shortcut_style() == ShortcutStyle::word));
}

}  // namespace

// Gives the shortcut text for a menu row, or an empty string when the command has none. The same
// style flag goes to the lookup and to the formatting, so both follow one convention. The layer
// header uses this for its boolean menu too.
std::string menu_shortcut(std::string_view command) {
    const bool words = ui_shortcut_style() == ShortcutStyle::word;
    const auto sc = engine_action_shortcut(command, words);
    return sc ? format_shortcut(*sc, words) : std::string();
}

namespace {

struct Action {
    Icon icon;
    std::string_view label;
    std::string_view command;
    // When false, the tooltip shows the translated label alone and no shortcut is looked up, as
    // for "Rotate 90° right".
    bool shortcut = true;
};

// A segmented group of three actions C wide; runs the clicked one.
void action_group(WindowFrame wf, UiContext& ctx, std::span<const Action> actions, float c, std::span<const NodeId> ids) {
    // The items are built in the order of the actions, so the index that comes back from the
    // segmented control can be used directly on the actions span.
    std::vector<std::pair<Icon, std::string_view>> items;
    for (const Action& a : actions)
        items.emplace_back(a.icon, a.shortcut ? with_shortcut(a.label, a.command) : ui_tr_text(a.label));
    // These buttons run commands and hold no state, hence the empty current choice. Each segment
    // gets a third of the width, so the group fills its column only with exactly three actions.
    if (auto i = ui_segmented_icons(ctx, items, std::nullopt, c / 3))
        (void)shell_run_command(wf, actions[*i].command, Json{{"ids", node_ids_json(ids)}});
}

// Walks the found ids; the first value is the shared one until a later one differs (NaN differs).
template <class F>
std::optional<double> shared(const Document& doc, std::span<const NodeId> ids, F&& value) {
    std::optional<double> out;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const double v = value(*n);
        if (!out) {
            // A first NaN has to be caught here, because the comparison below runs only from the
            // second found node on. A single node with a NaN value would otherwise be reported as
            // having a shared value.
            if (std::isnan(v)) return std::nullopt;
            out = v;
        } else if (!(v == *out)) {
            return std::nullopt;
        }
    }
    // Still empty if no id was found, so a caller can't tell that case from differing values.
    return out;
}

// Constraints count only for a direct child of a frame, component, component set or instance. A
// node at the top of the tree, or one whose parent is a group, gets false.
bool constraints_apply(const Document& doc, const Node& n) {
    if (!n.parent) return false;
    const Node* p = doc_node(doc, *n.parent);
    if (!p) return false;
    if (!(p->is<FrameKind>() || p->is<ComponentKind>() || p->is<ComponentSetKind>() || p->is<InstanceKind>()))
        return false;
    // Auto layout places its children itself, so inside it constraints matter only for a child
    // that is set to ignore the layout.
    return !p->layout().has_value() || n.child_layout().absolute;
}

// Keeps the text shown to the user apart from the value written to the document: "Left & right" is
// translated for display, while "leftRight" is what is sent.
struct ConstraintRow {
    std::string_view label;
    std::string_view sent;
};
// The rows serve as the menu and as a lookup table indexed by the value of HConstraint, so their
// order must match the enum. The vertical rows follow the same rule with VConstraint.
constexpr ConstraintRow kHRows[] = {{"Left", "left"}, {"Right", "right"}, {"Left & right", "leftRight"},
                                    {"Center", "center"}, {"Scale", "scale"}};
constexpr ConstraintRow kVRows[] = {{"Top", "top"}, {"Bottom", "bottom"}, {"Top & bottom", "topBottom"},
                                    {"Center", "center"}, {"Scale", "scale"}};

// The shown text is English and is translated here, which is why callers pass a plain "Mixed". The
// axis is both the JSON key and the test for the accessible name, so it has to be exactly
// "horizontal" or "vertical".
void constraint_dropdown(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view shown, float c,
                         std::span<const ConstraintRow> rows, std::string_view axis) {
    const UiResult dd =
        ui_dropdown(ctx, ui_tr_text(shown), c, {}, ui_tr_text(axis == "horizontal" ? "Horizontal constraint" : "Vertical constraint"));
    if (!ui_popup_below(ctx, dd, 48)) return;
    for (const ConstraintRow& r : rows) {
        if (!ui_menu_item(ctx, ui_tr_text(r.label), {})) continue;
        // Only the chosen axis is sent. Picking "Right" on the horizontal menu sends
        // {"constraints": {"horizontal": "right"}} and says nothing about the vertical one.
        ui_set_node_props(wf, ids, Json{{"constraints", Json{{std::string(axis), std::string(r.sent)}}}});
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

}  // namespace

float position_column_width(float available) { return rows::field_width(available); }

// Reads the label by enum value without a range check, so an enumerator added to the enum needs a
// row in the table as well.
std::string_view constraint_h_label(HConstraint c) { return kHRows[static_cast<std::size_t>(c)].label; }
std::string_view constraint_v_label(VConstraint c) { return kVRows[static_cast<std::size_t>(c)].label; }

// Works on the spelled name of a constraint, not on the enum. The two joined names are rewritten,
// and any other text, such as "Scale", comes back unchanged.
std::string constraint_label(std::string_view variant) {
    if (variant == "LeftRight") return "Left & right";
    if (variant == "TopBottom") return "Top & bottom";
    return std::string(variant);
}

// Collects what the selection has in common for the fields below. Ids with no node are skipped
// throughout, and an empty optional means that the nodes differ or that none was found.
PositionValues position_values(const Document& doc, std::span<const NodeId> ids) {
    PositionValues out;
    // Rounding happens before the comparison, so nodes at 10.001 and 10.004 both count as 10 and
    // the field shows one value instead of a mixed one.
    out.x = shared(doc, ids, [&](const Node& n) { return ui_round2(doc_node_transform_through_groups(doc, n.id).e()); });
    out.y = shared(doc, ids, [&](const Node& n) { return ui_round2(doc_node_transform_through_groups(doc, n.id).f()); });
    out.rotation = shared(doc, ids, [](const Node& n) { return ui_node_rotation_degrees(n); });
    // A single found node without a parent, or with a parent that has no auto layout, makes this
    // false and hides the absolute position button.
    out.all_auto_layout_children = every_found(doc, ids, [&](const Node& n) {
        if (!n.parent) return false;
        const Node* p = doc_node(doc, *n.parent);
        return p && p->layout().has_value();
    });
    // The first found node supplies the reference values and each later one is compared with it.
    // Absolute and constraints have separate mixed flags, so a difference in one leaves the other
    // usable.
    bool first = true, mixed = false, found = false;
    std::optional<Constraints> common;
    bool constraints_mixed = false;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        found = true;
        const bool abs = n->child_layout().absolute;
        if (first) out.absolute = abs;
        else if (out.absolute != abs) mixed = true;
        if (first) common = n->constraints;
        else if (!(common->horizontal == n->constraints.horizontal && common->vertical == n->constraints.vertical))
            constraints_mixed = true;
        first = false;
    }
    if (mixed || !found) out.absolute.reset();
    out.constraints_shown = every_found(doc, ids, [&](const Node& n) { return constraints_apply(doc, n); });
    // No extra test for an empty result is needed, as common is filled only by a found node.
    out.constraints = constraints_mixed ? std::nullopt : common;
    return out;
}

void alignment_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids_in) {
    // Every call below reads this copy, so the list stays the same for the whole section even if a
    // command started here changes the storage behind the span.
    const std::vector<NodeId> ids(ids_in.begin(), ids_in.end());
    const float W = ImGui::GetContentRegionAvail().x;
    const float c = position_column_width(W);
    const std::string_view mixed = ui_tr_text("Mixed");

    ui_prop_row(ctx, ui_tr_text("Alignment"), std::nullopt);
    {
        rows::ContentRow row;
        static constexpr Action kH[] = {{Icon::AlignLeft, "Align left", "align.left"},
                                        {Icon::AlignHCenter, "Align horizontal centers", "align.hcenter"},
                                        {Icon::AlignRight, "Align right", "align.right"}};
        static constexpr Action kV[] = {{Icon::AlignTop, "Align top", "align.top"},
                                        {Icon::AlignVCenter, "Align vertical centers", "align.vcenter"},
                                        {Icon::AlignBottom, "Align bottom", "align.bottom"}};
        // action_group is called three times in this section with the same kind of control. The
        // pushed id keeps their widget ids apart, and each push needs its matching pop.
        ImGui::PushID("align_h");
        action_group(wf, ctx, kH, c, ids);
        ImGui::PopID();
        row.next();
        ImGui::PushID("align_v");
        action_group(wf, ctx, kV, c, ids);
        ImGui::PopID();
        // Spacing things out evenly needs at least one node between two outer ones, so the button
        // appears from three ids on.
        if (ids.size() >= 3) {
            row.next();
            const UiResponse b = ui_icon_button(ctx, Icon::DistributeH, 24, false, ui_tr_text("Distribute and tidy"));
            // The popup helper takes a UiResult while the icon button returns a UiResponse, so the
            // fields for the anchor are copied over by hand.
            UiResult anchor;
            anchor.id = b.id;
            anchor.rect = b.rect;
            anchor.clicked = b.clicked;
            anchor.hovered = b.hovered;
            if (ui_popup_below(ctx, anchor, 48)) {
                struct Item {
                    std::string_view label, command;
                };
                for (const Item& it : {Item{"Distribute horizontal spacing", "distribute.horizontal"},
                                       Item{"Distribute vertical spacing", "distribute.vertical"},
                                       Item{"Tidy up", "arrange.tidy"}}) {
                    if (!ui_menu_item(ctx, ui_tr_text(it.label), menu_shortcut(it.command))) continue;
                    (void)shell_run_command(wf, it.command, Json{{"ids", node_ids_json(ids)}});
                    ui_popup_close(ctx);
                }
                ui_popup_end(ctx);
            }
        }
    }

    const PositionValues v = position_values(doc, ids);
    ui_prop_row(ctx, ui_tr_text("Position"), std::nullopt);
    {
        rows::ContentRow row;
        const NumFieldOut x = ui_numeric_field(ctx, ui_id("pos_x"), FieldLabelText{"X"}, v.x, {}, c, 1,
                                               FieldNotBindable{}, mixed);
        // The edit is handed on in every frame, whether or not the field was touched. The same
        // holds for Y and rotation below.
        ui_node_edit_x(wf, ids, "x", numeric_field_edit(x.edit), doc);
        row.next();
        const NumFieldOut y = ui_numeric_field(ctx, ui_id("pos_y"), FieldLabelText{"Y"}, v.y, {}, c, 1,
                                               FieldNotBindable{}, mixed);
        ui_node_edit_y(wf, ids, "y", numeric_field_edit(y.edit), doc);
        if (v.all_auto_layout_children) {
            row.next();
            // A mixed selection counts as not absolute, so the first click makes all nodes
            // absolute and the next one returns them all to auto layout.
            const bool abs = v.absolute.value_or(false);
            const UiResponse b = ui_icon_button(
                ctx, Icon::AbsolutePosition, 24, abs,
                abs ? ui_tr_text("Use auto layout") : ui_tr_text("Ignore auto layout (absolute position)"));
            if (b.clicked) ui_set_node_props(wf, ids, Json{{"absolute", !abs}});
        }
    }

    ui_prop_row(ctx, ui_tr_text("Rotation"), std::nullopt);
    {
        rows::ContentRow row;
        const NumFieldOut r =
            ui_numeric_field(ctx, ui_id("pos_rot"), FieldLabelIcon{Icon::CornerRadius, std::string(ui_tr_text("Rotation"))},
                             v.rotation, "°", c, 1, FieldNotBindable{}, mixed);
        ui_node_edit_rotation(wf, ids, "rotation", numeric_field_edit(r.edit));
        row.next();
        static constexpr Action kR[] = {{Icon::Rotate, "Rotate 90° right", "object.rotateRight", false},
                                        {Icon::FlipH, "Flip horizontal", "object.flipH"},
                                        {Icon::FlipV, "Flip vertical", "object.flipV"}};
        ImGui::PushID("rotate");
        action_group(wf, ctx, kR, c, ids);
        ImGui::PopID();
    }

    // The early return is possible only because constraints come last. A section added after this
    // point would vanish together with them.
    if (!v.constraints_shown) return;
    ui_prop_row(ctx, ui_tr_text("Constraints"), std::nullopt);
    rows::ContentRow row;
    ImGui::PushID("constraint_h");
    constraint_dropdown(wf, ctx, ids, v.constraints ? constraint_h_label(v.constraints->horizontal) : "Mixed", c,
                        kHRows, "horizontal");
    ImGui::PopID();
    row.next();
    ImGui::PushID("constraint_v");
    constraint_dropdown(wf, ctx, ids, v.constraints ? constraint_v_label(v.constraints->vertical) : "Mixed", c,
                        kVRows, "vertical");
    ImGui::PopID();
}

}  // namespace zelto::shell
