#pragma once
// What a layer is within the component system: slot frames, locked instance layers, variants and
// their axes, default names, and the instance under a page point. Read-only; missing ids give none,
// false or an empty list, and every walk is bounded so cyclic `source` links or a damaged tree end.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

// Ids a downward walk of a component visits at most.
inline constexpr std::size_t kCompVisitLimit = 1'000'000;

struct VariantAxis {
    std::string property;
    std::vector<std::string> values;
    friend bool operator==(const VariantAxis&, const VariantAxis&) = default;
};

// An instance, or a layer copied into one, outside its slot frames and filled slots.
bool comp_is_locked_instance_layer(const Document& doc, NodeId id);
// (frame, slot property name) of the component's slot frames, depth first.
std::vector<std::pair<NodeId, std::string>> comp_list_slot_frames(const Document& doc, NodeId component);
// The variant nearest the set's top-left corner.
std::optional<NodeId> comp_set_default_variant(const Document& doc, NodeId set);
std::vector<VariantAxis> comp_variant_axes(const Document& doc, NodeId set);
// The name of the node's parent when that is a component set.
std::optional<std::string> comp_set_name_of_variant(const Document& doc, NodeId id);
std::string comp_default_instance_name(const Document& doc, NodeId component);
// The instance under a page point (nearest first), preferring one whose main lies in a set named
// `set_name`; instances at or inside `excluded` are passed over.
std::optional<NodeId> comp_instance_at_point(const Document& doc, NodeId page, double x, double y,
                                             const std::optional<std::string>& set_name,
                                             std::optional<NodeId> excluded);
// The id itself for a component, a set's default variant, none for anything else.
std::optional<NodeId> comp_resolve_component(const Document& doc, NodeId id);

}  // namespace zelto
