// The "Properties" block of a main component or component set: variant axes with their values, the
// ordinary properties with their defaults and preferred components, the hint, the conflict warning
// and "Add variant".
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "panels/right/design/component/panel.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/components/comp_defs.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Draws the property editor of one component or component set and turns each edit into a command
// on that target. component_properties_editor gathers the properties, variant axes and shown
// values for the frame, then an Editor draws one block per axis and one per remaining property.
// The document is only read here: rows show what it holds, and renames, new defaults, deletions
// and added variants go through shell_run_command. In a set, the ordinary properties are read from
// its first component child, while the axes come from the set itself.
void edit_property(WindowFrame wf, NodeId target, Json args) {
    args["id"] = target;
    (void)shell_run_command(wf, "component.editProperty", args);
}

// Serves variant axes and ordinary properties alike: both are deleted by name through the same
// command.
void delete_button(WindowFrame wf, UiContext& ctx, NodeId target, std::string_view name, float size) {
    if (ui_icon_button(ctx, Icon::Minus, size, false, ui_tr_text("Delete property")).clicked)
        (void)shell_run_command(wf, "component.deleteProperty", Json{{"id", target}, {"name", name}});
}

void framed_note(UiContext& ctx, std::string_view text, UiColor color) {
    ImGui::Dummy(ImVec2(1, 6));
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x + 16, ImGui::GetCursorScreenPos().y));
    // The wrap position is in window coordinates, unlike the screen position set above. It leaves
    // 16 free on the right, and the minimum of 20 keeps the text from wrapping at nothing in a
    // very narrow panel.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(ImGui::GetContentRegionAvail().x - 16, 20.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, widget::col(color));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(1, 6));
    (void)ctx;
}

// Lives for one frame's drawing and holds references to the caller's document and component list,
// so it must not outlive the call that builds it. `target` is the component or set that commands
// act on. `variant` is set when one variant of the set is selected, and it changes what the axis
// drop-downs show and do.
struct Editor {
    WindowFrame wf;
    UiState& ui;
    UiContext& ctx;
    const Document& doc;
    NodeId target;
    std::optional<NodeId> excluded;
    const std::vector<LocalComponent>& list;
    Tokens t;
    std::optional<NodeId> variant;

    // The set's variant whose values are the selected variant's with `axis` set to `value`.
    std::optional<NodeId> sibling_with(const VariantProps& values, const std::string& axis, const std::string& value) const {
        // The whole combination has to match, not just the one axis. With values Size=Small,
        // State=Hover and a request for Size=Large, only a child whose name yields exactly
        // Size=Large, State=Hover is found. If several children share that combination, the first
        // in child order is returned.
        VariantProps wanted = values;
        wanted[axis] = value;
        const Node* set = doc_node(doc, target);
        if (!set) return std::nullopt;
        for (NodeId c : set->children)
            if (const Node* n = doc_node(doc, c); n && n->is<ComponentKind>() && comp_variant_pairs(n->name) == wanted)
                return c;
        return std::nullopt;
    }

    void axis_block(const VariantAxis& axis, const VariantProps& defaults) {
        const std::string& a = axis.property;
        ImGui::PushID(a.c_str());
        {
            CompRow row(32, 4);
            comp_kind_icon(ctx, Icon::ComponentSet, kComponentPurple);
            row.next();
            // The drop-down takes what its longest value needs from the name field's room, so a value
            // such as "secondary" shows whole; together they keep the row's 180, less what the
            // delete button after them needs to stay inside the panel.
            const float fields = std::clamp(row.remaining() - 2 * 8 - 22, 110.0f, 180.0f);
            float longest = 0;
            for (const std::string& v : axis.values) longest = std::max(longest, widget::text_width(v, widget::kTextSize));
            // A longest value of 60 gives a drop-down of 60 + 30 = 90, leaving 72 of a 162 wide
            // pair for the name. As fields is at least 110, the upper bound never falls below 70,
            // which std::clamp needs: its low bound may not exceed its high one.
            const float dd_width = std::clamp(std::ceil(longest) + 30, 70.0f, std::min(110.0f, fields - 40));
            if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("vprop_name", target, a), a, fields - dd_width, ui_tr_text("Name")))
                edit_property(wf, target, Json{{"name", a}, {"newName", *typed}});
            row.next();
            // `defaults` holds the selected variant's values if there is one, else those of the
            // set's default variant. An axis missing from it shows its first value, and an axis
            // without values shows empty text.
            const auto d = defaults.find(a);
            const std::string_view shown = d != defaults.end() ? std::string_view(d->second)
                                           : axis.values.empty() ? std::string_view()
                                                                 : std::string_view(axis.values.front());
            const UiResult dd = ui_dropdown(ctx, shown, dd_width, {}, a);
            // No tooltip over the menu the drop-down opened.
            if (!ui_popup_is_open(ctx, dd))
                ui_hover_text(dd, variant ? ui_tr_text("Value of the selected variant")
                                          : ui_tr_text("Default value (the top-left variant)"));
            if (ui_popup_below(ctx, dd, 48)) {
                if (variant) variant_value_menu(a, axis.values, defaults);
                else variant_default_menu(wf, ctx, target, a, axis.values);
                ui_popup_end(ctx);
            }
            row.next();
            delete_button(wf, ctx, target, a, 22);
        }
        // Each value's cell is as wide as its text (inside the field's 8 on either side), the values
        // running on to the next row where the panel ends, the add button after the last of them.
        const std::size_t k = axis.values.size();
        // `i` carries over from row to row, so each row continues where the last one stopped. The
        // do-while draws one row even when the axis has no values, which gives the add button a
        // place.
        std::size_t i = 0;
        bool added = false;
        do {
            CompRow row(30, 3);
            ImGui::Dummy(ImVec2(22, 24));
            const float room = row.right() - row.left() - 22;
            float used = 0;
            for (; i < k; ++i) {
                const std::string& v = axis.values[i];
                // A text 50.2 wide gives a cell of 51 + 18 = 69; short texts still get 62. The cap
                // at room - 8 makes an overlong value fit a row by itself.
                const float w = std::min(std::max(62.0f, std::ceil(widget::text_width(v, widget::kTextSize)) + 18), room - 8);
                // The first cell of a row is accepted whatever its width, so every row takes at
                // least one value and the loop ends. With room = 200 and cells of 62, used goes
                // 70, 140, and the third cell would reach 210, so it starts the next row.
                if (used > 0 && used + 8 + w > room) break;
                used += 8 + w;
                row.next();
                const UiRect cell = widget::alloc(w, 24);
                // The separator between axis and value keeps the ids apart: without it, axis "ab"
                // with value "c" and axis "a" with value "bc" would share one. Text entered
                // without a change sends no command.
                if (auto typed = ui_inline_edit(ctx, ui_id("vprop_val", target, a + '\x1f' + v), v, cell, {}, v);
                    typed && *typed != v)
                    edit_property(wf, target, Json{{"name", a}, {"value", v}, {"newValue", *typed}});
            }
            if (i == k && used + 8 + 22 <= room) {
                row.next();
                add_value_button(a, axis.values);
                added = true;
            }
        } while (i < k);
        // Reached when the last row had no room for the button. With room = 200, used = 140 needs
        // 170 and fits, while used = 180 needs 210, so the button gets a row of its own.
        if (!added) {
            CompRow row(30, 3);
            ImGui::Dummy(ImVec2(22, 24));
            row.next();
            add_value_button(a, axis.values);
        }
        ImGui::PopID();
    }

    void add_value_button(const std::string& axis, std::span<const std::string> values) {
        if (ui_icon_button(ctx, Icon::Plus, 22, false, ui_tr_text("Add variant with a new value")).clicked)
            (void)shell_run_command(wf, "component.addVariant",
                                    Json{{"id", target}, {"property", axis}, {"value", new_value_name(values)}});
    }

    // A selected variant's values: picking one selects the variant that has it, when there is one; else
    // the selected variant takes the value, as renaming its layer does.
    void variant_value_menu(const std::string& axis, std::span<const std::string> values, const VariantProps& own) {
        for (const std::string& v : values) {
            ImGui::PushID(v.c_str());
            const auto mine = own.find(axis);
            const bool is_own = mine != own.end() && mine->second == v;
            if (ui_menu_item_check(ctx, is_own, v, {})) {
                // Choosing the value the variant already has normally finds that variant itself,
                // or an earlier child with the same combination. The is_own test below then
                // prevents a pointless rename when nothing is found.
                if (const std::optional<NodeId> to = sibling_with(own, axis, v)) {
                    (void)shell_run_command(wf, "select.set", Json{{"ids", Json::array({*to})}});
                } else if (!is_own && variant) {
                    VariantProps renamed = own;
                    renamed[axis] = v;
                    // A variant's values are stored in its layer name, so changing one means
                    // rewriting the name. The axis order is passed along so that the pairs follow
                    // the set's axes rather than the order in which VariantProps holds them.
                    std::vector<std::string> order;
                    for (const VariantAxis& a : comp_variant_axes(doc, target)) order.push_back(a.property);
                    (void)shell_run_command(wf, "object.rename",
                                            Json{{"ids", Json::array({*variant})},
                                                 {"name", comp_variant_name_from_pairs(renamed, order)}});
                }
                ui_popup_close(ctx);
            }
            ImGui::PopID();
        }
    }

    // The first row has the name and, for boolean, text and instance swap properties, a control
    // for the default. Instance swap and slot properties get a second row for their preferred
    // components; a slot has no default control.
    void property_block(const std::string& p, const PropDef& def) {
        ImGui::PushID(p.c_str());
        {
            CompRow row(32, 4);
            // The end button first: it keeps its clicks from the check box's wide row beneath.
            const ImVec2 start = ImGui::GetCursorScreenPos();
            row.at_right(row.right(), 22, 22);
            delete_button(wf, ctx, target, p, 22);
            ImGui::SetCursorScreenPos(start);
            comp_kind_icon(ctx, prop_def_icon(def), kComponentPurple);
            row.next();
            if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("prop_name", target, p), p, 96, ui_tr_text("Name")))
                edit_property(wf, target, Json{{"name", p}, {"newName", *typed}});
            if (const auto* b = std::get_if<PropBoolean>(&def)) {
                row.next();
                // The box shows the stored default, and a click sends its opposite. Nothing is
                // flipped locally, so the new state appears once the command has changed the
                // document.
                if (ui_checkbox(ctx, b->default_value, ui_tr_text(b->default_value ? ui_tr_key("True") : ui_tr_key("False"))))
                    edit_property(wf, target, Json{{"name", p}, {"default", !b->default_value}});
            } else if (const auto* tx = std::get_if<PropText>(&def)) {
                row.next();
                if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("prop_def", target, p), tx->default_value, 84,
                                                         ui_tr_text("Default")))
                    edit_property(wf, target, Json{{"name", p}, {"default", *typed}});
            } else if (const auto* s = std::get_if<PropInstanceSwap>(&def)) {
                row.next();
                // The default may name a component that is no longer in the document; the
                // drop-down then reads "Missing" and can still be opened to choose another.
                const Node* d = doc_node(doc, s->default_value);
                const UiResult dd = ui_dropdown(ctx, d ? std::string_view(d->name) : ui_tr_text("Missing"), 84, {},
                                                ui_tr_text("Default"));
                if (ui_popup_below(ctx, dd, 48)) {
                    swap_default_menu(wf, ctx, list, target, p);
                    ui_popup_end(ctx);
                }
            }
        }
        // Stays null for kinds without a preferred list, which skips the second row. `swap` only
        // selects the wording of the tooltip.
        const std::vector<NodeId>* preferred = nullptr;
        bool swap = false;
        if (const auto* s = std::get_if<PropInstanceSwap>(&def)) preferred = &s->preferred, swap = true;
        else if (const auto* sl = std::get_if<PropSlot>(&def)) preferred = &sl->preferred;
        if (preferred) {
            CompRow row(30, 3);
            ImGui::Dummy(ImVec2(22, 24));
            row.next();
            const float w = std::max(row.remaining() - 8, 60.0f);
            const std::string text = preferred->empty() ? std::string(ui_tr_text("No preferred components"))
                                                        : ui_tr_plural("{n} preferred components", preferred->size());
            const UiResult dd = ui_dropdown(ctx, text, w, {}, ui_tr_text("Preferred"));
            ui_hover_text(dd, ui_tr_text(swap ? ui_tr_key("Offered first when swapping the instance (any component is allowed)")
                                              : ui_tr_key("Offered first when filling the slot (any content is allowed)")));
            if (ui_popup_below(ctx, dd, std::max(w, 200.0f))) {
                // The list is as tall as its rows up to 320, and scrolls inside the child window
                // beyond that. EndChild has to follow BeginChild whatever that returned.
                const float h = static_cast<float>(list.size()) * kMenuRowHeight + 4;
                ImGui::BeginChild("preferred", ImVec2(0, std::min(320.0f, h)));
                preferred_components_menu(wf, ctx, list, target, excluded, p, *preferred);
                ImGui::EndChild();
                ui_popup_end(ctx);
            }
        }
        ImGui::PopID();
    }
};

}  // namespace

// Draws nothing when the target is not in the document. `variant` is the selected variant when the
// target is its set, and is empty when no variant is selected.
void component_properties_editor(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId target,
                                 std::optional<NodeId> variant) {
    UiState& ui = wf.app;
    const Node* node = doc_node(doc, target);
    if (!node) return;
    const bool is_set = node->is<ComponentSetKind>();
    const Node* source = nullptr;
    if (is_set) {
        for (NodeId c : node->children)
            if (const Node* n = doc_node(doc, c); n && n->is<ComponentKind>()) {
                source = n;
                break;
            }
    } else if (node->is<ComponentKind>()) {
        source = node;
    }
    // Static, because `props` is a reference and needs something lasting to bind to when a set has
    // no component child. kNone below does the same for the component list.
    static const std::map<std::string, PropDef> kNoProps;
    const std::map<std::string, PropDef>& props = source ? source->as<ComponentKind>()->props : kNoProps;
    const std::vector<VariantAxis> axes = is_set ? comp_variant_axes(doc, target) : std::vector<VariantAxis>{};
    VariantProps defaults;
    if (is_set)
        if (auto d = comp_set_default_variant(doc, target))
            if (const Node* dv = doc_node(doc, *d)) defaults = comp_variant_pairs(dv->name);
    // Comes after the set's default variant so that the selected variant's values replace it
    // entirely. If the selected id is not in the document, the default variant's values stay.
    if (variant)
        if (const Node* v = doc_node(doc, *variant)) defaults = comp_variant_pairs(v->name);
    const bool conflicts = is_set && !comp_variant_conflicts(doc, target).empty();
    // Has to stay in scope as long as the editor below, which keeps a reference to the list rather
    // than a copy.
    const LocalComponents list = local_components(wf, ctx, doc);
    static const std::vector<LocalComponent> kNone;
    Editor e{wf, ui, ctx, doc, target, source ? std::optional<NodeId>(source->id) : std::nullopt, list ? *list : kNone,
             ui_tokens(ctx).value_or(ui_tokens_light()), variant};

    ui_divider(ctx);
    {
        CompRow row(36, 6);
        comp_title(ctx, ui_tr_text("Properties"), e.t.text);
        // Moves to the right end of the title row, where the add button takes the last 24.
        row.at_right(row.right(), 24, 24);
        // As wide as its rows from the first frame, so the screen's edge keeps all of it in view.
        if (comp_icon_menu(ctx, "comp_property_add", Icon::Plus, ui_tr_text("Create component property"),
                           property_type_menu_width(e.list, target, e.excluded))) {
            std::vector<std::string> axis_names;
            for (const VariantAxis& a : axes) axis_names.push_back(a.property);
            property_type_menu(wf, ctx, e.list, target, e.excluded, e.t.text_tertiary,
                               new_property_name(props, axis_names));
            ui_popup_end(ctx);
        }
    }
    // Both must be empty: a set with axes but no ordinary properties already has something to
    // configure.
    if (props.empty() && axes.empty())
        framed_note(ctx, ui_tr_text("Add properties to make instances configurable"), e.t.text_tertiary);
    if (conflicts)
        framed_note(ctx, ui_tr_text("Some variants have the same property values: give each one a unique combination"),
                    e.t.warning);
    for (const VariantAxis& a : axes) e.axis_block(a, defaults);
    // Variant properties are skipped here because the axis blocks above already show them.
    for (const auto& [name, def] : props)
        if (!std::holds_alternative<PropVariant>(def)) e.property_block(name, def);
    if (is_set) {
        CompRow row(32, 4);
        // A drop-down used as a plain button: only its click is read and no menu opens. Unlike the
        // plus button of an axis, it sends no property or value, so the command gets nothing but
        // the set's id.
        if (ui_dropdown(ctx, ui_tr_text("Add variant"), 120, Icon::Plus, ui_tr_text("Add variant")).clicked)
            (void)shell_run_command(wf, "component.addVariant", Json{{"id", target}});
    }
}

}  // namespace zelto::shell
