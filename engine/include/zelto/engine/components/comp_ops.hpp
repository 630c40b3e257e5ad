#pragma once
// Steps the component and instance commands share: making a set around components, binding a layer
// to a property, swapping an instance's main, the properties report and its conflicts, exposed
// nested instances, and finding or naming slots.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

inline constexpr std::size_t kCompExposedVisits = 100'000;
inline constexpr std::string_view kCompCycleMessage = "an instance can't show the component it is inside";
inline constexpr std::string_view kCompCombineVariants = "component.combineVariants";
inline constexpr std::string_view kCompDeletedMainMessage = "the main component was deleted (use component.restoreMain)";

// An id as command results write it: an unsigned JSON number.
Json comp_id_json(NodeId id);
// A non-negative JSON integer (an index or an id); fractions, negatives and other values give none.
std::optional<std::uint64_t> comp_json_whole(const Json& v);
// The instances of the layer's chain up to a filled slot, the layer itself first when it is one.
std::vector<NodeId> comp_chain_instances(const Document& doc, NodeId id);

// The set of `component.combineVariants` around the components (in tree order), inserted above the
// last one in its parent; the components keep their page positions. Errors name that command.
[[nodiscard]] std::expected<NodeId, CmdError> comp_combine_into_set(Document& doc, const std::vector<NodeId>& ids);

// Binds the layer's `field` (or the property type's field) to the property, or unbinds it when the
// property is absent or empty. Errors name `cmd`.
[[nodiscard]] CmdStatus check_property_binding(std::string_view cmd, Document& doc, NodeId layer,
                                               const std::optional<std::string>& property,
                                               const std::optional<std::string>& field);

// Points the instance at a new main with its property values carried by name; refuses a main that
// holds the instance, also through nested instances, and a layer that is no instance.
[[nodiscard]] std::expected<void, std::string> comp_swap_main(Document& doc, NodeId instance, NodeId main);

// The properties report of a layer: null for a missing layer, {"properties": []} without component.
Json comp_properties_json(const Document& doc, NodeId id);
// Groups (two or more, by their pairs ascending) of the set's variants with equal pairs.
std::vector<std::vector<NodeId>> comp_variant_conflicts(const Document& doc, NodeId set);

// The exposed nested instance copies below the layer, depth first, at most 100,000 layers visited.
std::vector<NodeId> comp_exposed_instances(const Document& doc, NodeId id);

// The slot frame the layer names: one of its slot frames by property name, else the layer itself;
// it must be a slot of an instance.
[[nodiscard]] std::expected<NodeId, CmdError> comp_resolve_slot(std::string_view cmd, const Document& doc, NodeId id,
                                                                const std::optional<std::string>& slot);
// The frame's name without "," and "=", at most 100 characters, trimmed ("Slot" when empty), then
// "{} 2", "{} 3", … up to 9999 while a carrier or an axis of the owner has the name.
std::string comp_default_slot_name(const Document& doc, NodeId frame, NodeId owner, bool owner_is_set);

}  // namespace zelto
