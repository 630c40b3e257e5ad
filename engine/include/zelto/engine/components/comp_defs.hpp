#pragma once
// Component property definitions and variant names: the name check, `preferred` lists, values read
// by a property's type, variant names read as pairs and written back, renaming what refers to a
// property, the instances of a component, growing a set around its variants and finding a variant.
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/routines/component_routines.hpp"

namespace zelto {

inline constexpr std::size_t kCompPropNameMax = 200;
inline constexpr std::size_t kCompPreferredMax = 500;

// A variant name as property -> value: pieces split at ",", each at its first "=", both sides
// trimmed; pieces without "=" skipped; a repeated property keeps its later value.
VariantProps comp_variant_pairs(std::string_view name);
// Calls `f(property, value)` for each piece of the name holding "=", both sides trimmed, in order.
void comp_each_variant_pair(std::string_view name,
                            const std::function<void(std::string_view, std::string_view)>& f);
// The pairs of `order` that the map holds, then the others by name, as "p=v" joined by ", ".
std::string comp_variant_name_from_pairs(const VariantProps& pairs, const std::vector<std::string>& order);
// ["a", "b"]: each text quoted, quotes and backslashes escaped.
std::string comp_quoted_list(const std::vector<std::string>& values);

// The trimmed name, or the invalid-parameters error of `cmd`.
[[nodiscard]] std::expected<std::string, CmdError> comp_check_property_name(std::string_view cmd,
                                                                          std::string_view name);
// The `preferred` ids of the arguments (first 500 entries, repeats dropped), or the error.
[[nodiscard]] std::expected<std::vector<NodeId>, CmdError> comp_parse_preferred(std::string_view cmd,
                                                                              const Document& doc,
                                                                              const Json& args);
// The value to store for the property by its definition's type, or the error.
[[nodiscard]] std::expected<Json, CmdError> comp_parse_prop_value(std::string_view cmd, const Document& doc,
                                                                std::string_view name, const PropDef& def,
                                                                const Json& value);
// The definition's default as an instance stores it; null for a slot.
Json comp_prop_default_json(const PropDef& def);

// Moves (or, without a new name, removes) the bindings of the component's layers and the values
// and value bindings of its instances.
[[nodiscard]] CmdStatus comp_rename_prop_refs(Document& doc, NodeId component, std::string_view old_name,
                                              std::optional<std::string_view> new_name);
// The same with the component's instances already found.
[[nodiscard]] CmdStatus comp_rename_prop_refs(Document& doc, NodeId component, std::string_view old_name,
                                              std::optional<std::string_view> new_name,
                                              const std::vector<NodeId>& instances);
// Every instance of the document whose main component is `component`, in id order.
std::vector<NodeId> comp_instances_of(const Document& doc, NodeId component);
// The instances of each of the components (id order), from one pass over the document: a set's
// variants are many components, and one pass each would walk the document once per variant.
std::map<NodeId, std::vector<NodeId>> comp_instances_by_main(const Document& doc, const std::vector<NodeId>& components);
// Widens the set to its children's right and bottom edges plus 20; never shrinks, moves nothing.
void comp_grow_set_to_fit(Document& doc, NodeId set);

// How many wanted pairs the node's own name holds; none for a missing node.
std::optional<std::size_t> comp_variant_match_count(const Document& doc, const VariantProps& wanted, NodeId id);
// The variant pairs of a set's component children, in child order, read once. Other kinds are
// left out: an instance switched to a frame or a text layer would show no component at all.
using CompVariantNames = std::vector<std::pair<NodeId, VariantProps>>;
CompVariantNames comp_set_variant_names(const Document& doc, NodeId set);
// The first variant holding every wanted pair, else the one holding most (the later on ties);
// none without variants.
std::optional<NodeId> comp_find_variant_in(const CompVariantNames& names, const VariantProps& wanted);
std::optional<NodeId> comp_set_find_variant(const Document& doc, NodeId set, const VariantProps& wanted);

}  // namespace zelto
