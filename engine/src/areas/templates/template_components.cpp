// Components, instances and links through the kit.
#include "areas/templates/template_components.hpp"

namespace zelto {

namespace {

// Null and `{}` both count as nothing to set, so callers can pass either to skip a command.
bool filled_object(const Json& j) { return j.is_object() && !j.empty(); }

}  // namespace

// Creates the instance at 0,0, then sets component properties, then node props. If a later step
// fails, the error is returned but the instance stays in the kit's document.
KitId tpl_instance(TemplateKit& kit, NodeId component, NodeId parent, Json properties, Json props) {
    auto id = kit_run_for_id(kit, "instance.create", Json{{"component", component}, {"parent", parent}, {"x", 0}, {"y", 0}});
    if (!id) return id;
    if (filled_object(properties))
        if (auto r = kit_run(kit, "instance.setProperties", Json{{"ids", Json::array({*id})}, {"properties", std::move(properties)}}); !r)
            return std::unexpected(std::move(r.error()));
    if (filled_object(props))
        if (auto r = tpl_node_set(kit, *id, props); !r) return std::unexpected(std::move(r.error()));
    return id;
}

// The components are passed on in the order given. Naming is a second step on the new set, merged
// with the caller's props into one update.
KitId tpl_combine_variants(TemplateKit& kit, std::string_view name, std::span<const NodeId> components, Json props) {
    Json ids = Json::array();
    for (NodeId c : components) ids.push_back(c);
    auto set = kit_run_for_id(kit, "component.combineVariants", Json{{"ids", std::move(ids)}});
    if (!set) return set;
    if (auto r = tpl_node_set(kit, *set, tpl_merge_props(Json{{"name", name}}, std::move(props))); !r)
        return std::unexpected(std::move(r.error()));
    return set;
}

// One text property drives several layers: the first is attached as the property is added, the
// others are bound to it by name, so the add must come first. Three layers make one add and two
// binds. With no layers, no property is created and the call still succeeds.
CmdStatus tpl_component_text_props(TemplateKit& kit, NodeId component, std::string_view name,
                                   std::string_view fallback, std::span<const NodeId> layers) {
    if (layers.empty()) return {};
    if (auto r = kit_run(kit, "component.addProperty",
                     Json{{"id", component}, {"name", name}, {"type", "text"}, {"default", fallback}, {"layer", layers.front()}});
        !r)
        return r;
    // Taking the span from index 1 is valid only because an empty span has already returned.
    for (NodeId layer : layers.subspan(1))
        if (auto r = kit_run(kit, "component.bindProperty", Json{{"layer", layer}, {"property", name}, {"field", "characters"}}); !r)
            return r;
    return {};
}

CmdStatus tpl_component_text_prop(TemplateKit& kit, NodeId component, std::string_view name, std::string_view fallback,
                                  NodeId layer) {
    const NodeId layers[] = {layer};
    return tpl_component_text_props(kit, component, name, fallback, layers);
}

// The flow name is fixed, so a second call in the same kit asks for another flow with the same
// name.
CmdStatus tpl_flow_start(TemplateKit& kit, NodeId frame) {
    return kit_run(kit, "proto.flow.add", Json{{"start", frame}, {"name", "Onboarding"}});
}

// The interaction is stored on `from` and points at `to`, so both nodes must exist before the
// call. No trigger is passed, which leaves that choice to the command.
CmdStatus tpl_navigate_on_click(TemplateKit& kit, NodeId from, NodeId to) {
    return kit_run(kit, "proto.interaction.add",
               Json{{"id", from},
                    {"action", {{"type", "navigate"}, {"dest", to}}},
                    {"transition", {{"type", "dissolve"}}},
                    {"durationMs", 200}});
}

}  // namespace zelto
