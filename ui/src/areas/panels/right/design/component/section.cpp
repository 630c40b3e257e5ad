// The component section of the Design tab for one selected layer: the component or instance block,
// the slot block, the overrides of an instance's layer and the bindings of a main component's layer.
#include <imgui.h>

#include <algorithm>

#include "panels/right/design/component/panel.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

Icon field_icon(std::string_view key) {
    if (key == "slot") return Icon::Slot;
    if (key == "characters") return Icon::Text;
    if (key == "mainComponent") return Icon::Instance;
    return Icon::Eye;
}

bool prop_type_is(const PropDef& def, std::string_view type) {
    return std::visit([&](const auto& d) { return std::decay_t<decltype(d)>::kName == type; }, def);
}

void binding_menu(WindowFrame wf, UiContext& ctx, const Node& layer, const ComponentKind& c, const BindableField& f,
                  bool bound) {
    const bool slot = f.type == "slot";
    for (const auto& [name, def] : c.props) {
        if (!prop_type_is(def, f.type) || !ui_menu_item(ctx, name, {})) continue;
        (void)shell_run_command(wf, "component.bindProperty",
                                Json{{"layer", layer.id}, {"property", name}, {"field", f.key}});
        ui_popup_close(ctx);
    }
    if (!slot && ui_menu_item(ctx, ui_tr_text("Create property…"), {})) {
        const std::string name = free_property_name(c.props, f.label);
        (void)shell_run_command(wf, "component.addProperty", Json{{"id", layer.id}, {"name", name}, {"type", f.type}});
        ui_popup_close(ctx);
    }
    if (slot && !bound && ui_menu_item(ctx, ui_tr_text("Make slot"), {})) {
        (void)shell_run_command(wf, "component.makeSlot", Json{{"id", layer.id}});
        ui_popup_close(ctx);
    }
    if (!bound) return;
    if (slot) {
        if (ui_menu_item(ctx, ui_tr_text("Remove slot"), {})) {
            (void)shell_run_command(wf, "component.removeSlot", Json{{"id", layer.id}});
            ui_popup_close(ctx);
        }
    } else if (ui_menu_item(ctx, ui_tr_text("Detach property"), {})) {
        (void)shell_run_command(wf, "component.bindProperty",
                                Json{{"layer", layer.id}, {"property", nullptr}, {"field", f.key}});
        ui_popup_close(ctx);
    }
}

void header_row(UiContext& ctx, std::string_view title, const Tokens& t) {
    CompRow row(36, 6);
    comp_title(ctx, title, t.text);
}

void slot_block(WindowFrame wf, UiContext& ctx, const Document& doc, const Node& layer, const Tokens& t) {
    if (!comp_enclosing_instance(doc, layer.id)) return;
    const auto slot = comp_slot_prop_of_frame(doc, layer.id);
    if (!slot) return;
    const LocalComponents list = local_components(wf, ctx, doc);
    ui_divider(ctx);
    header_row(ctx, ui_tr_text("Slot"), t);
    CompRow row(32, 4);
    property_chip(ctx, slot->first, Icon::Slot);
    row.next();
    slot_rows(wf, ctx, doc, layer.id, slot->second, list, std::max(row.remaining(), 60.0f));
}

void overrides_block(WindowFrame wf, UiContext& ctx, const Document& doc, const Node& layer, const Tokens& t) {
    if (layer.is<InstanceKind>() || !layer.source || !comp_enclosing_instance(doc, layer.id)) return;
    const auto groups = override_group_rows(layer);
    if (groups.empty()) return;
    ui_divider(ctx);
    {
        CompRow row(36, 6);
        comp_title(ctx, ui_tr_text("Overrides"), t.text);
        row.at_right(row.right(), 24, 24);
        if (ui_icon_button(ctx, Icon::Reset, 24, false, ui_tr_text("Reset all overrides on this layer")).clicked)
            (void)shell_run_command(wf, "component.resetOverride", Json{{"id", layer.id}});
    }
    for (const auto& [key, label] : groups) {
        CompRow row(26, 1);
        ImGui::PushID(key.data(), key.data() + key.size());
        (void)ui_label_small(ctx, ui_tr_text(label), t.text_secondary);
        row.at_right(row.right(), 20, 20);
        if (ui_icon_button(ctx, Icon::Close, 20, false, ui_tr_text("Reset this override")).clicked)
            (void)shell_run_command(wf, "component.resetOverride", Json{{"id", layer.id}, {"group", key}});
        ImGui::PopID();
    }
}

void binding_block(WindowFrame wf, UiContext& ctx, const Document& doc, const Node& layer, const Tokens& t) {
    if (layer.is<ComponentKind>() || layer.is<ComponentSetKind>() || comp_is_inside_instance(doc, layer.id)) return;
    const auto owner_id = comp_enclosing_component(doc, layer.id);
    const Node* owner = owner_id ? doc_node(doc, *owner_id) : nullptr;
    const ComponentKind* c = owner ? owner->as<ComponentKind>() : nullptr;
    if (!c) return;
    ui_divider(ctx);
    header_row(ctx, ui_tr_text("Component property"), t);
    for (const BindableField& f : bindable_fields(layer)) {
        const auto ref = layer.prop_refs().find(std::string(f.key));
        const bool bound = ref != layer.prop_refs().end();
        CompRow row(32, 4);
        ImGui::PushID(f.key.data(), f.key.data() + f.key.size());
        comp_kind_icon(ctx, field_icon(f.key), bound ? kComponentPurple : t.icon);
        row.next();
        (void)ui_label_small(ctx, ui_tr_text(f.label), t.text_secondary);
        row.next();
        const UiResult dd = ui_dropdown(ctx, bound ? std::string_view(ref->second) : ui_tr_text("Not bound"), 120, {},
                                        ui_tr_text(f.label));
        ui_hover_text(dd, ui_tr_text("Apply a component property"));
        if (ui_popup_below(ctx, dd, 180)) {
            binding_menu(wf, ctx, layer, *c, f, bound);
            ui_popup_end(ctx);
        }
        ImGui::PopID();
    }
}

}  // namespace

void component_description(WindowFrame wf, UiContext& ctx, NodeId id, std::string_view description) {
    ui_divider(ctx);
    ui_prop_row(ctx, ui_tr_text("Description"), std::nullopt);
    const auto typed = ui_text_area(ctx, ui_id("comp_desc", id), description,
                                    ui_tr_text("Describe how and when to use this component"), 3);
    if (typed && *typed != description)
        (void)shell_run_command(wf, "node.set", Json{{"id", id}, {"props", {{"description", description_cut(*typed)}}}});
    ImGui::Dummy(ImVec2(1, 8));
}

void component_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    if (ids.size() != 1) return;
    const Node* layer = doc_node(doc, ids[0]);
    if (!layer) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    if (const auto* c = layer->as<ComponentKind>()) {
        const Node* parent = layer->parent ? doc_node(doc, *layer->parent) : nullptr;
        if (parent && parent->is<ComponentSetKind>()) component_properties_editor(wf, ctx, doc, parent->id, layer->id);
        else component_properties_editor(wf, ctx, doc, layer->id);
        component_description(wf, ctx, layer->id, c->description);
    } else if (const auto* s = layer->as<ComponentSetKind>()) {
        component_properties_editor(wf, ctx, doc, layer->id);
        component_description(wf, ctx, layer->id, s->description);
    } else if (layer->is<InstanceKind>()) {
        instance_section(wf, ctx, doc, *layer);
    }
    slot_block(wf, ctx, doc, *layer, t);
    overrides_block(wf, ctx, doc, *layer, t);
    binding_block(wf, ctx, doc, *layer, t);
}

}  // namespace zelto::shell
