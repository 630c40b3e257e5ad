#pragma once
// Building the layers of instances from their main components: a new instance, a rebuild that
// keeps the instance's ids, overrides, slot content and property values, the recursive builder
// under both, and the property values and carried overrides of each copy.
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/doc_value.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {

// Nested builds go at most this many levels below the outermost one.
inline constexpr unsigned kCompBuildDepth = 16;
inline constexpr std::string_view kCompOwnMainMessage = "an instance can't be placed inside its own main component";

using CompPropValues = std::map<std::string, DocValue>;
// Layers of an instance as they were before a build, by id.
using CompOldRecords = std::map<NodeId, NodeRef>;

// The instance's id, or the document error (missing component, not a component, a parent inside
// the component or inside a main that the component holds an instance of, no id left).
[[nodiscard]] std::expected<NodeId, DocError> comp_instantiate(Document& doc, NodeId component, NodeId parent, double x,
                                                               double y, ChildIndex index = std::nullopt);
// The same instance made from the layers of one built earlier (`built`: its layers in preorder, the
// instance first, as the build left them) of this main, which must be unchanged since: each copied
// with a fresh id, handed out in the order a build would.
[[nodiscard]] std::expected<NodeId, DocError> comp_instantiate_as_built(Document& doc, NodeId component, NodeId parent,
                                                                        double x, double y, ChildIndex index,
                                                                        std::span<const NodeRef> built);
void comp_rebuild_instance(Document& doc, NodeId instance);
void comp_build_instance_tree(Document& doc, NodeId instance, unsigned depth, const CompOldRecords& old);
CompPropValues comp_default_prop_values(const Node& component);
// Every layer below the root down to (and including) filled slots, sorted; the root left out.
std::vector<NodeId> comp_instance_descendants(const Document& doc, NodeId root);
[[nodiscard]] std::expected<void, DocError> comp_insert_record(Document& doc, Node record);
// Every layer below the root named by the names on the way down; repeats get "#1", "#2", ….
std::map<NodeId, std::string> comp_layer_paths(const Document& doc, NodeId root, bool by_source);

// Whether `component` shows `target` at some depth: it is the target, or holds an instance of a
// main that does. Such a main inside the target would make the target contain itself.
bool comp_component_reaches(const Document& doc, NodeId component, NodeId target);
// The first component among the node and its ancestors that `component` reaches, if any.
std::optional<NodeId> comp_cycle_with_ancestors(const Document& doc, NodeId component, NodeId node);

// ---- Property values and carried overrides

// One level of the instances enclosing a copy: the instance and the values it applies. The levels
// below one instance share it as their outer level, so a nested instance adds one level instead of
// copying every level above it.
struct CompScopeLevel {
    NodeId id = 0;
    NodeId main = 0;  // the component the instance shows
    std::optional<CompPropValues> values;
    // Levels from the outermost down to this one, this one included.
    std::size_t depth = 0;
    std::shared_ptr<const CompScopeLevel> outer;
    // The innermost level with values at or above this one (itself when it has them), held alive by
    // the chain: a copy under none applies nothing, without walking its main layer's sources.
    const CompScopeLevel* valued = nullptr;
};
// The innermost level; none outside every instance.
using CompScope = std::shared_ptr<const CompScopeLevel>;
// A level inside `outer` (none: the outermost).
CompScope comp_scope_inside(CompScope outer, NodeId id, NodeId main, std::optional<CompPropValues> values);

enum class CompCarry : std::uint8_t { all_but_size_position, all_but_position, size_position_only };

void comp_apply_prop_values(const Document& doc, Node& copy, const Node& main_layer, const CompScope& scope);
void comp_carry_overrides(const Node& old_layer, Node& copy, CompCarry mode);
std::optional<Node> comp_prune_variant_overrides(const Document& doc, NodeId main_layer, const Node& old_layer);
const Node* comp_sibling_variant_record(const Node* record, const Document& doc, NodeId component);
void comp_copy_property_bindings(const Node& from, Node& to);
// Takes the property-value bindings out of the map and hands them back.
std::vector<std::pair<std::string, std::string>> comp_take_property_keys(TextMap& bound);
void comp_reset_overrides_after_swap(Document& doc, NodeId instance);
bool comp_instance_renamed(const Document& doc, NodeId id);

}  // namespace zelto
