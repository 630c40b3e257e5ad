// The property rows of one instance: a picker per variant axis of its set, then a row per property
// its main component defines. Every change is one instance.setProperties command.
#include <imgui.h>

#include "panels/right/design/component/panel.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/components/comp_defs.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// Holds what all rows of one instance share. Most members are references to the caller's objects,
// so a Rows has to stay within the call of instance_properties that made it.
struct Rows {
    WindowFrame wf;
    UiState& ui;
    UiContext& ctx;
    const Document& doc;
    const Node& instance;
    const LocalComponents& list;
    Tokens t;

    // Sends one property by name and leaves the others out of the command: set("Size", "L") on
    // node 7 gives {"ids": [7], "properties": {"Size": "L"}}. The name is a key made at run time,
    // so the object is built first.
    void set(std::string_view name, Json value) {
        Json props = Json::object();
        props[std::string(name)] = std::move(value);
        (void)shell_run_command(wf, "instance.setProperties",
                                Json{{"ids", comp_id_list(instance.id)}, {"properties", std::move(props)}});
    }

    // The key under which a property's variable binding is found: "Size" becomes
    // "componentProperties/Size". The chip and the apply button both take it from here, so they
    // speak of the same binding.
    static std::string key_of(std::string_view name) { return "componentProperties/" + std::string(name); }

    // The variable chip instead of the control when the property is bound; true when it was drawn.
    bool bound_chip(std::string_view name, UiRect control, VariableType type) {
        const std::array<NodeId, 1> ids{instance.id};
        if (!var_bound_chip(wf, ctx, ids, key_of(name), type, control)) return false;
        // Gives the chip's row its place in the layout, at the control's width and 24 high.
        ImGui::Dummy(ImVec2(control.width(), 24));
        return true;
    }

    // The control's width beside the apply button at its end.
    static float control_width(UiRect control) { return std::max(control.width() - 28, 36.0f); }

    // Drawn before the control, so that the control's row keeps none of its clicks.
    void apply_button(std::string_view name, UiRect control, VariableType type) {
        const std::string key = key_of(name);
        // The button is drawn at the end of the control's rectangle and may move the cursor.
        // Putting the cursor back afterwards makes the control start where it would have without
        // the button.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const std::array<NodeId, 1> ids{instance.id};
        if (var_apply_button(ctx, control, ui_id("bind_button", instance.id, key), name))
            var_picker_open(ctx, ids, key, type, {control.x0, control.y1});
        ImGui::SetCursorScreenPos(at);
    }

    // The band, the chip and the control's rectangle (at least 60 wide, 24 high).
    UiRect frame_row(CompRow& row, std::string_view name, Icon kind) {
        // The chip is drawn here, but the control's rectangle is merely computed from the cursor.
        // The caller still has to draw something there.
        property_chip(ctx, name, kind);
        row.next();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // In a narrow panel the control keeps 60 and may run past the row's right end.
        const float w = std::max(row.remaining(), 60.0f);
        return UiRect{at.x, at.y, at.x + w, at.y + 24};
    }

    // A picker for one axis. The values come from the axis, the shown one from the pairs in
    // current. A bound axis shows its chip and cannot be picked from here.
    void variant_row(const VariantAxis& axis, const VariantProps& current) {
        // Dropdown and popup take their ids within this scope, so axes with equal values do not
        // collide.
        ImGui::PushID(axis.property.c_str());
        CompRow row(32, 4);
        const UiRect control = frame_row(row, axis.property, Icon::ComponentSet);
        if (!bound_chip(axis.property, control, VariableType::string)) {
            apply_button(axis.property, control, VariableType::string);
            // An axis that has no pair in current shows an empty dropdown, and its values can
            // still be picked.
            const auto it = current.find(axis.property);
            const std::string_view shown = it != current.end() ? std::string_view(it->second) : std::string_view();
            // Narrowed by 28 for the apply button: a control of 200 leaves 172, and the smallest,
            // 60, leaves 36 rather than 32.
            const UiResult dd = ui_dropdown(ctx, shown, control_width(control), {}, axis.property);
            if (ui_popup_below(ctx, dd, 48)) {
                for (const std::string& v : axis.values) {
                    ImGui::PushID(v.c_str());
                    // Picking a value closes the popup and sends the command, also when it is the
                    // value already shown.
                    if (ui_menu_item(ctx, v, {})) {
                        set(axis.property, v);
                        ui_popup_close(ctx);
                    }
                    ImGui::PopID();
                }
                ui_popup_end(ctx);
            }
        }
        ImGui::PopID();
    }

    // The content of an instance-swap property's popup: the preferred components first, if any
    // exist, then the full local list. The row helper is used for both, so they mark and set the
    // current component alike.
    void swap_menu(std::string_view name, std::optional<NodeId> current, std::span<const NodeId> preferred) {
        auto swap_row = [&](NodeId id, std::string_view label) {
            comp_push_id(id);
            const bool is_current = current && *current == id;
            if (ui_menu_item(ctx, is_current ? "✓ " + std::string(label) : std::string(label), {})) {
                // Picking the current component closes the popup without a command, so it adds no
                // change.
                if (!is_current) set(name, id);
                ui_popup_close(ctx);
            }
            ImGui::PopID();
        };
        // Preferred ids can name components that are no longer in the document. They are dropped
        // before the captions are decided, so a list of nothing but such ids shows neither
        // caption.
        std::vector<const Node*> first;
        for (NodeId id : preferred)
            if (const Node* n = doc_node(doc, id)) first.push_back(n);
        if (!first.empty()) {
            menu_caption(ctx, t.text_secondary, ui_tr_text("Preferred"));
            // A preferred component appears again in the full list below with the same node id;
            // this scope keeps the two rows apart.
            ImGui::PushID("preferred");
            for (const Node* n : first) swap_row(n->id, n->name);
            ImGui::PopID();
            menu_caption(ctx, t.text_secondary, ui_tr_text("All components"));
        }
        const std::size_t count = list ? list->size() : 0;
        // Each component takes one row without captions, with 4 to spare, and the list scrolls
        // above 320. The list pointer may be null, which counts as no rows.
        ImGui::BeginChild("swap_all", ImVec2(0, std::min(320.0f, static_cast<float>(count) * kMenuRowHeight + 4)));
        if (list)
            for (const LocalComponent& c : *list) swap_row(c.id, c.name);
        ImGui::EndChild();
    }

    // Draws the chip, then a control chosen by the type the definition holds. Boolean and text
    // properties can be bound to a variable; swaps and slots have no binding here.
    void property_row(const std::string& name, const PropDef& def,
                      const std::vector<std::pair<NodeId, std::string>>& slots) {
        ImGui::PushID(name.c_str());
        CompRow row(32, 4);
        const UiRect control = frame_row(row, name, prop_def_icon(def));
        // The instance stores a value only where it has one of its own; otherwise the definition's
        // default is shown. With a default of true and no entry in props, the box is ticked.
        const auto own = instance.as<InstanceKind>()->props.find(name);
        const Json value = own != instance.as<InstanceKind>()->props.end() ? own->second.json()
                                                                          : comp_prop_default_json(def);
        if (std::holds_alternative<PropBoolean>(def)) {
            if (!bound_chip(name, control, VariableType::boolean)) {
                apply_button(name, control, VariableType::boolean);
                // The type is tested before the value is read, so a value that is not a boolean
                // shows as unticked.
                const bool on = value.is_boolean() && value.get<bool>();
                if (ui_checkbox_named(ctx, on, name)) set(name, !on);
            }
        } else if (std::holds_alternative<PropText>(def)) {
            if (!bound_chip(name, control, VariableType::string)) {
                apply_button(name, control, VariableType::string);
                // A value of another type is shown as empty text rather than read as a string.
                const std::string shown = value.is_string() ? value.get<std::string>() : std::string();
                // The editor returns a value only when there is something to take over. Comparing
                // it with the shown text keeps an edit that changed nothing from sending a
                // command.
                if (auto typed = ui_inline_edit_row(ctx, ui_id("iprop", instance.id, name), shown,
                                                    control_width(control), name);
                    typed && *typed != shown)
                    set(name, *typed);
            }
        } else if (const auto* s = std::get_if<PropInstanceSwap>(&def)) {
            // The stored value is turned into a component id first. Without one, or when its node
            // is gone, the dropdown reads "None". It uses the full width, as there is no apply
            // button beside it.
            const std::optional<NodeId> current = swap_value_component(doc, value);
            const Node* n = current ? doc_node(doc, *current) : nullptr;
            const UiResult dd =
                ui_dropdown(ctx, n ? std::string_view(n->name) : ui_tr_text("None"), control.width(), Icon::Instance,
                            name);
            if (ui_popup_below(ctx, dd, 200)) {
                swap_menu(name, current, s->preferred);
                ui_popup_end(ctx);
            }
        } else if (const auto* sl = std::get_if<PropSlot>(&def)) {
            // Slots pairs each slot frame of the instance with its property's name. The first
            // frame of this name is used; without one, the row shows just its chip.
            for (const auto& [frame, prop] : slots)
                if (prop == name) {
                    slot_rows(wf, ctx, doc, frame, sl->preferred, list, control.width());
                    break;
                }
        }
        ImGui::PopID();
    }
};

}  // namespace

// Draws the rows of one instance, which may be the selected one or one exposed on it. A node that
// is not an instance draws nothing, and a deleted main component leaves no rows.
void instance_properties(WindowFrame wf, UiContext& ctx, const Document& doc, const Node& instance,
                         const LocalComponents& list) {
    UiState& ui = wf.app;
    const auto* inst = instance.as<InstanceKind>();
    if (!inst) return;
    // Gathered once for all rows, since property_row looks its own slot up by name.
    const std::vector<std::pair<NodeId, std::string>> slots = comp_list_slot_frames(doc, instance.id);
    const Node* main = doc_node(doc, inst->component);
    Rows rows{wf, ui, ctx, doc, instance, list, ui_tokens(ctx).value_or(ui_tokens_light())};
    comp_push_id(instance.id);
    // Axes exist only when the main component sits in a set. The set supplies the values to choose
    // from, and the main component's name tells which of them this variant has.
    if (main && main->parent)
        if (const Node* set = doc_node(doc, *main->parent); set && set->is<ComponentSetKind>()) {
            const VariantProps current = comp_variant_pairs(main->name);
            for (const VariantAxis& axis : comp_variant_axes(doc, set->id)) rows.variant_row(axis, current);
        }
    // These rows come from the component itself and follow the order of its props, below the
    // variant pickers.
    if (const ComponentKind* c = main ? main->as<ComponentKind>() : nullptr)
        for (const auto& [name, def] : c->props) rows.property_row(name, def, slots);
    ImGui::PopID();
}

}  // namespace zelto::shell
