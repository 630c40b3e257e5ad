#pragma once
// The kit's components, instances and prototype links.
#include <span>
#include <string_view>

#include "areas/templates/template_kit.hpp"

namespace zelto {

// Then its component properties and props, each only when a non-empty object.
KitId tpl_instance(TemplateKit& kit, NodeId component, NodeId parent, Json properties, Json props);
// The set, named (the props win on "name").
KitId tpl_combine_variants(TemplateKit& kit, std::string_view name, std::span<const NodeId> components, Json props);
// A text property bound to the first layer, and the further layers bound to it too.
[[nodiscard]] CmdStatus tpl_component_text_props(TemplateKit& kit, NodeId component, std::string_view name,
                                                 std::string_view fallback, std::span<const NodeId> layers);
// A text property bound to that one layer.
[[nodiscard]] CmdStatus tpl_component_text_prop(TemplateKit& kit, NodeId component, std::string_view name,
                                                std::string_view fallback, NodeId layer);
// The flow "Onboarding" starting at the frame.
[[nodiscard]] CmdStatus tpl_flow_start(TemplateKit& kit, NodeId frame);
// A click on `from` dissolves to `to` in 200 ms.
[[nodiscard]] CmdStatus tpl_navigate_on_click(TemplateKit& kit, NodeId from, NodeId to);

}  // namespace zelto
