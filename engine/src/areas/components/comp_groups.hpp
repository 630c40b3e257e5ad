#pragma once
// Override groups: the named sets of layer fields in which a layer of an instance keeps values of
// its own instead of following the main layer it copies; comparing two layers group by group,
// copying one group between layers, and the groups of variable bindings.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// The twenty groups in their fixed order; the property table's `override_group` names only these
// (or "other").
inline constexpr std::array<std::string_view, 20> kOverrideGroups = {
    "fills",   "strokes", "effects", "opacity",   "visible", "name",    "corners",      "size",      "position",
    "characters", "textStyle", "padding", "gap", "alignment", "grids", "exports", "interactions", "component",
    "props",   "slot",
};
bool comp_is_override_group(std::string_view name);

// The groups whose values differ between the two layers, in the fixed order.
std::vector<std::string> comp_override_diff(const Node& a, const Node& b);
// Copies one group's fields and variable bindings from `from` into `to`.
void comp_copy_group(const Node& from, Node& to, std::string_view group);
// The groups in which both layers are bound to the same variable under the same key.
std::vector<std::string> comp_shared_binding_groups(const Node& a, const Node& b);
// The group of a variable binding key, or none (property values, layout grids, "other").
std::optional<std::string> comp_binding_group(std::string_view key);
// Whether the key binds a component property value ("componentProperties/…").
bool comp_is_property_binding(std::string_view key);

}  // namespace zelto
