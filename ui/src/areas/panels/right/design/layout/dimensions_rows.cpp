// The dimensions rows of the Layout section: W and H with relative entries per layer, the
// constrain-proportions toggle, the Fixed / Hug / Fill dropdowns with their menus, and the minimum
// and maximum rows.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "panels/right/design/layout/scope.hpp"
#include "panels/right/design/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using layout_detail::auto_layout_of;
using layout_detail::dropdown_with_menu;

// Entry 0 is the horizontal axis, entry 1 the vertical one. The texts are keys, translated where
// they are drawn.
constexpr SizingAxis kAxes[2] = {
    {"sizingH", "minWidth", "maxWidth", ui_tr_key("Add min width"), ui_tr_key("Add max width"),
     ui_tr_key("Remove min and max width"), ui_tr_key("Min W"), ui_tr_key("Max W")},
    {"sizingV", "minHeight", "maxHeight", ui_tr_key("Add min height"), ui_tr_key("Add max height"),
     ui_tr_key("Remove min and max height"), ui_tr_key("Min H"), ui_tr_key("Max H")}};

using Limit = std::optional<double> ChildLayout::*;
// The order min W, max W, min H, max H is shared by kLimitKeys, kLimitBases, limit_any and
// limit_common. Axis a owns entries 2a and 2a + 1, minimum first, and limits_row and has_limit
// depend on that.
constexpr Limit kLimits[4] = {&ChildLayout::min_w, &ChildLayout::max_w, &ChildLayout::min_h, &ChildLayout::max_h};
constexpr std::string_view kLimitKeys[4] = {"minWidth", "maxWidth", "minHeight", "maxHeight"};

// The index is a template argument because Base is a plain function pointer and cannot carry a
// captured one; the table below holds one instance per limit.
template <std::size_t I>
std::optional<double> limit_base(const Document&, const Node& n) {
    return n.child_layout().*kLimits[I];
}
using Base = std::optional<double> (*)(const Document&, const Node&);
constexpr Base kLimitBases[4] = {limit_base<0>, limit_base<1>, limit_base<2>, limit_base<3>};

// JSON has no number for NaN or infinity, so such a size is written as null.
Json size_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Limits do not go below zero: a result of -5 is written as 0.
Json limit_write(double v) { return ui_json_number(ui_at_least(v, 0)); }

// The add-limit box: a click sets the limit to the first layer's size.
bool add_limit_box(UiContext& ctx, std::string_view label, std::string_view name, float w, std::uint64_t key) {
    const Tokens t = widget::tokens(ctx);
    const UiRect r = widget::alloc(w, 24);
    // The key is the limit's index, 0 to 3, which keeps the ids of the boxes apart when both axes
    // show one.
    const UiResult res = widget::interact(ctx, ui_id("lay_limit_add", key), r, widget::Sense{.click = true, .focusable = true});
    widget::outline(r, res.hovered ? t.border_hover : t.border, 5);
    widget::icon(widget::square_at(r.x0 + 12, (r.y0 + r.y1) / 2, 10), Icon::Plus, t.icon);
    widget::text_mid(r, r.x0 + 22, label, 11, t.text_secondary);
    // The visible label is as short as "Min W", so the fuller name, such as "Add min width", is
    // what assistive technology gets.
    ui_a11y_button_text(ctx, res.id, r, name);
    return res.clicked;
}

// Draws two slots, minimum then maximum, and a button that removes both. A slot is a field when at
// least one layer has that limit and an add box otherwise. The caller draws this row for an axis
// that already has a limit, so at least one slot is a field.
void limits_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
                const DimensionsValues& v, bool horizontal, float w) {
    const SizingAxis& axis = kAxes[horizontal ? 0 : 1];
    const std::size_t k0 = horizontal ? 0 : 2;
    rows::ContentRow row;
    for (std::size_t k = k0; k < k0 + 2; ++k) {
        if (k != k0) row.next();
        const bool is_min = k == k0;
        const std::string_view label = is_min ? axis.min_label : axis.max_label;
        // Tests limit_any and not limit_common: with a minimum of 50 on one layer and none on
        // another there is no common value, yet the slot must be a field reading "Mixed", not an
        // add box.
        if (v.limit_any[k]) {
            const NumFieldOut f =
                var_number_field(wf, ctx, ui_id("lay_limit", kLimitKeys[k]), ids, kLimitKeys[k], v.limit_common[k], w,
                                 ui_tr_text("Mixed"), FieldLabelText{std::string(ui_tr_text(label))}, {});
            // A relative entry over "Mixed" acts on each layer's own limit; layers without one are skipped.
            ui_node_field_run(wf, ids, {kLimitKeys[k], limit_write, kLimitBases[k]}, numeric_field_edit(f.edit));
        } else {
            const std::string_view name = ui_tr_text(is_min ? axis.add_min : axis.add_max);
            if (add_limit_box(ctx, ui_tr_text(label), name, w, k)) {
                // The first existing layer's size.
                double size = 0;
                // Ids that no longer resolve are passed over. The size found is written to the
                // whole selection, so layers of widths 80 and 120 both get 80. If no id resolves,
                // the size stays 0.
                for (NodeId id : ids)
                    if (const Node* n = doc_nodes_get(doc.nodes, id)) {
                        size = horizontal ? n->width : n->height;
                        break;
                    }
                Json props = Json::object();
                props[std::string(kLimitKeys[k])] = size_or_null(size);
                ui_set_node_props(wf, ids, std::move(props));
            }
        }
    }
    row.next();
    // Null clears a limit. Both keys go in one edit, for the whole selection, also where a layer
    // has just one of them.
    if (ui_icon_button(ctx, Icon::Minus, 24, false, ui_tr_text(axis.remove_both)).clicked)
        ui_set_node_props(wf, ids, Json{{std::string(axis.min_key), nullptr}, {std::string(axis.max_key), nullptr}});
}

// Two strokes bracketing the dropdown's leading icon: the axis has a limit.
void limit_marks(UiContext& ctx, const UiRect& dd) {
    const Tokens t = widget::tokens(ctx);
    // The icon's centre is taken as 14 pixels into the dropdown. The 8.5 offset and the half-pixel
    // half width put the strokes on whole pixels: with x0 at 100 the centre is 114 and they cover
    // 105 to 106 and 122 to 123.
    const float cy = (dd.y0 + dd.y1) / 2, cx = dd.x0 + 14;
    for (float x : {cx - 8.5f, cx + 8.5f})
        widget::fill({x - 0.5f, cy - 4, x + 0.5f, cy + 4}, t.icon, 0);
}

}  // namespace

// Refers to a constant table, so the reference, or a pointer to it, stays valid for the whole run.
const SizingAxis& sizing_axis(bool horizontal) { return kAxes[horizontal ? 0 : 1]; }

// Returns a key, not display text; the caller translates it. An empty value means that the layers
// disagree or that none was found.
std::string_view sizing_text(std::optional<Sizing> s) {
    if (!s) return ui_tr_key("Mixed");
    switch (*s) {
        case Sizing::hug: return ui_tr_key("Hug");
        case Sizing::fill: return ui_tr_key("Fill|sizing");
        case Sizing::fixed: break;
    }
    return ui_tr_key("Fixed");
}

// The first layer found seeds the values and later ones are compared with it. Disagreements are
// collected in flags and applied after the loop, so the seed stays available for comparison
// throughout.
DimensionsValues dimensions_values(const Document& doc, std::span<const NodeId> ids, bool shared) {
    DimensionsValues v;
    v.al_frames = shared;
    // These start true and a single layer that fails the test turns them off for good.
    v.al_children = v.all_text = v.none_absolute = true;
    bool first = true, w_mixed = false, h_mixed = false, any_on = false, any_off = false;
    std::array<bool, 2> sizing_mixed{};
    std::array<bool, 4> limit_mixed{}, limit_all{true, true, true, true};
    for (NodeId id : ids) {
        const Node* n = doc_nodes_get(doc.nodes, id);
        if (!n) {
            // A missing layer withdraws what needs the whole selection to qualify, but the sizes
            // and limits of the others still count.
            v.al_children = v.all_text = v.none_absolute = false;
            continue;
        }
        const ChildLayout& c = n->child_layout();
        const Node* p = n->parent ? doc_nodes_get(doc.nodes, *n->parent) : nullptr;
        // A layer without a parent cannot be a child of an auto layout, so it fails this test too.
        if (!p || !auto_layout_of(*p)) v.al_children = false;
        if (!n->is<TextData>()) v.all_text = false;
        if (c.absolute) v.none_absolute = false;
        (n->constrain_proportions ? any_on : any_off) = true;
        // Compared at the two decimals that are shown: 100.001 and 100.004 both become 100 and
        // count as equal instead of reading "Mixed".
        const double w = ui_round2(n->width), h = ui_round2(n->height);
        for (std::size_t k = 0; k < 4; ++k) {
            const std::optional<double>& lim = c.*kLimits[k];
            if (lim) v.limit_any[k] = true;
            else limit_all[k] = false;
        }
        if (first) {
            v.first = doc_nodes_get(doc.nodes, ids[0]);
            v.width = w;
            v.height = h;
            v.sizing = {c.sizing_h, c.sizing_v};
            for (std::size_t k = 0; k < 4; ++k)
                if (const auto& lim = c.*kLimits[k]) v.limit_common[k] = ui_round2(*lim);
            first = false;
            continue;
        }
        // Written as a negated equality so that NaN, which equals nothing, counts as a difference.
        if (!w_mixed && !(v.width == w)) w_mixed = true;
        if (!h_mixed && !(v.height == h)) h_mixed = true;
        if (v.sizing[0] != c.sizing_h) sizing_mixed[0] = true;
        if (v.sizing[1] != c.sizing_v) sizing_mixed[1] = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& lim = c.*kLimits[k];
            // Two layers that both lack the limit are flagged as well, which is harmless: there is
            // no common value to lose.
            if (!lim || !v.limit_common[k] || !(*v.limit_common[k] == ui_round2(*lim))) limit_mixed[k] = true;
        }
    }
    // NaN never agrees, also with itself.
    if (w_mixed || (v.width && std::isnan(*v.width))) v.width.reset();
    if (h_mixed || (v.height && std::isnan(*v.height))) v.height.reset();
    // If first is still true, no layer was found and there is no sizing to report.
    for (std::size_t a = 0; a < 2; ++a)
        if (sizing_mixed[a] || first) v.sizing[a].reset();
    // A common limit survives when the layers all have it and agree: 50 and 50.001 give 50, while
    // 50 and none give an empty value with limit_any still set.
    for (std::size_t k = 0; k < 4; ++k)
        if (limit_mixed[k] || !limit_all[k] || (v.limit_common[k] && std::isnan(*v.limit_common[k])))
            v.limit_common[k].reset();
    v.constrain = any_on && any_off ? ConstrainState::Mixed : any_on ? ConstrainState::On : ConstrainState::Off;
    v.has_limit = {v.limit_any[0] || v.limit_any[1], v.limit_any[2] || v.limit_any[3]};
    // Hug needs content to measure, so it goes with auto layout frames or text. Fill needs a
    // parent that distributes space, so it goes with auto layout children, and one absolute layer
    // rules it out.
    v.sizing_offered = v.al_frames || v.al_children || v.all_text;
    v.hug_offered = v.al_frames || v.all_text;
    v.fill_offered = v.al_children && v.none_absolute;
    v.limits_offered = v.al_frames || (v.al_children && v.none_absolute);
    return v;
}

// Builds the menu as plain data: a key for the label and the properties to write. An entry with an
// empty label stands for a separator.
std::vector<SizingMenuEntry> layout_sizing_menu_entries(const SizingMenuInput& in) {
    const SizingAxis& axis = in.axis ? *in.axis : kAxes[in.horizontal ? 0 : 1];
    const std::string key(axis.sizing_key);
    std::vector<SizingMenuEntry> out;
    out.push_back({ui_tr_key("Fixed"), Json{{key, "fixed"}}});
    if (in.hug_from_auto_layout || in.all_text) out.push_back({ui_tr_key("Hug contents"), Json{{key, "hug"}}});
    if (in.fill_allowed) out.push_back({ui_tr_key("Fill container"), Json{{key, "fill"}}});
    if (!in.show_limits) return out;
    out.push_back({{}, Json()});
    const ChildLayout* c = in.first ? &in.first->child_layout() : nullptr;
    // The add entries look at the first layer alone, while the remove entry follows has_limits,
    // which covers the selection. If just the second layer has a minimum, the menu offers both
    // adding one and removing. With no first layer, both add entries appear.
    const bool has_min = c && (in.horizontal ? c->min_w : c->min_h).has_value();
    const bool has_max = c && (in.horizontal ? c->max_w : c->max_h).has_value();
    if (!has_min) out.push_back({axis.add_min, Json{{std::string(axis.min_key), size_or_null(in.current_size)}}});
    if (!has_max) out.push_back({axis.add_max, Json{{std::string(axis.max_key), size_or_null(in.current_size)}}});
    if (in.has_limits)
        out.push_back({ui_tr_key("Remove min and max"),
                       Json{{std::string(axis.min_key), nullptr}, {std::string(axis.max_key), nullptr}}});
    return out;
}

void layout_sizing_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const SizingMenuInput& in) {
    const std::vector<SizingMenuEntry> entries = layout_sizing_menu_entries(in);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].label.empty()) {
            ImGui::Separator();
            continue;
        }
        // Popped again before the test on chosen, so the push is balanced on either path through
        // the loop.
        ImGui::PushID(static_cast<int>(i));
        const bool chosen = ui_menu_item(ctx, ui_tr_text(entries[i].label), {});
        ImGui::PopID();
        if (!chosen) continue;
        ui_set_node_props(wf, ids, entries[i].props);
        ui_popup_close(ctx);
    }
}

void dimensions_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids_in, bool shared) {
    // An own copy, so the rows and menu callbacks below work on one fixed list whatever happens to
    // the storage behind the caller's span.
    const std::vector<NodeId> ids(ids_in.begin(), ids_in.end());
    const DimensionsValues v = dimensions_values(doc, ids, shared);
    const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
    const std::string_view mixed = ui_tr_text("Mixed");
    ui_prop_row(ctx, ui_tr_text("Dimensions"), std::nullopt);
    {
        rows::ContentRow row;
        const NumFieldOut fw =
            var_number_field(wf, ctx, ui_id("lay_w"), ids, "width", v.width, w, mixed, FieldLabelText{"W"}, {});
        ui_node_edit_width(wf, ids, "width", numeric_field_edit(fw.edit));
        row.next();
        const NumFieldOut fh =
            var_number_field(wf, ctx, ui_id("lay_h"), ids, "height", v.height, w, mixed, FieldLabelText{"H"}, {});
        ui_node_edit_height(wf, ids, "height", numeric_field_edit(fh.edit));
        row.next();
        // A mixed state draws as off, so the first click turns the constraint on for the whole
        // selection and the next turns it off.
        const bool on = v.constrain == ConstrainState::On;
        if (ui_icon_button(ctx, on ? Icon::LinkOn : Icon::LinkOff, 24, on, ui_tr_text("Constrain proportions")).clicked)
            ui_set_node_props(wf, ids, Json{{"constrainProportions", !on}});
    }
    if (!v.sizing_offered) return;
    {
        rows::ContentRow row;
        for (std::size_t a = 0; a < 2; ++a) {
            if (a == 1) row.next();
            const bool horizontal = a == 0;
            // An empty sizing borrows the Fixed icon; the text beside it is what says "Mixed".
            const Icon lead = !v.sizing[a]                      ? Icon::Fixed
                              : *v.sizing[a] == Sizing::hug    ? Icon::Hug
                              : *v.sizing[a] == Sizing::fill   ? Icon::FillContainer
                                                               : Icon::Fixed;
            const std::string_view text = ui_tr_text(sizing_text(v.sizing[a]));
            SizingMenuInput in;
            in.hug_from_auto_layout = v.al_frames;
            in.all_text = v.all_text;
            in.fill_allowed = v.fill_offered;
            in.show_limits = v.limits_offered;
            in.axis = &kAxes[a];
            in.first = v.first;
            in.horizontal = horizontal;
            // The size that the menu's add entries write, taken unrounded from the first layer, or
            // 0 when there is none.
            in.current_size = v.first ? (horizontal ? v.first->width : v.first->height) : 0;
            in.has_limits = v.has_limit[a];
            ImGui::PushID(static_cast<int>(a));
            // Told apart by their axis to a screen reader: both may read "Hug".
            const std::string_view label = ui_tr_text(horizontal ? "Width sizing" : "Height sizing");
            // The callback refers to locals of this pass, in among them, so it must run before the
            // pass ends.
            const UiResult dd = dropdown_with_menu(ctx, text, label, w, lead,
                                                   [&] { layout_sizing_menu(wf, ctx, ids, in); });
            ImGui::PopID();
            // Drawn after the dropdown, both because its rectangle is needed and so that the marks
            // land on top.
            if (v.has_limit[a]) limit_marks(ctx, dd.rect);
        }
    }
    // Limits are offered under conditions that also offer sizing, so the earlier return cannot
    // hide a limits row that was due.
    if (!v.limits_offered) return;
    // Width before height. An axis without limits gets no row; its first limit is added from the
    // dropdown's menu.
    for (bool horizontal : {true, false})
        if (v.has_limit[horizontal ? 0 : 1]) limits_row(wf, ctx, doc, ids, v, horizontal, w);
}

}  // namespace zelto::shell
