#pragma once
// Small lookup, filter and naming steps that engine commands share while they walk lists of layer
// ids or texts. They do not fail; the commands turn their answers into the errors given beside them.
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/var_scopes.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

// ---- variables
// The given ids kept in order: "ALL_SCOPES", ids of the type's table and, for colours, "ALL_FILLS".
std::vector<std::string> var_scope_filter(VariableType type, std::span<const std::string> ids);
// (id, name) of each mode: "{collection}/mode{n}" counting from 1; no names give one "Mode 1".
std::vector<std::pair<std::string, std::string>> var_collection_mode_ids(std::string_view collection_id,
                                                                         std::span<const std::string> names);
// Another variable of the collection already has the name (byte for byte); the edited one is passed over.
bool var_name_taken(const Variables& vars, std::string_view variable_id, std::string_view collection_id,
                    std::string_view name);
std::string var_name_taken_message(std::string_view name);

// ---- components
// Every entry equal to `value` replaced by `new_value`, in place.
void comp_rename_variant_value(std::vector<std::string>& values, std::string_view value, std::string_view new_value);
// The definition named `name`, or "no property named `{}`".
[[nodiscard]] std::expected<const PropDef*, std::string> comp_property_lookup(const std::map<std::string, PropDef>& props,
                                                                std::string_view name);
// Another of the component's layers holds the slot property (its `slot` property reference).
bool comp_slot_taken(const Document& doc, std::span<const NodeId> component_layers, NodeId bound_layer,
                     std::string_view property);
std::string comp_slot_taken_message(std::string_view property);
// `chain`: the instance and its ancestors up to a filled slot; true when one of the ancestors is an instance.
bool comp_is_nested_instance(const Document& doc, std::span<const NodeId> chain);
inline constexpr std::string_view kCompNestedInstanceMessage = "select the outer instance";
// The first candidate that is an instance and neither is nor lies inside `excluded`.
std::optional<NodeId> comp_first_instance_outside(const Document& doc, std::span<const NodeId> candidates,
                                                  std::optional<NodeId> excluded);
// The list a list-binding key belongs to ("fills", "strokes", "effects", "layoutGrids"), or none
// for a key that binds a plain property.
using BindingListOf = std::function<std::optional<std::string>(std::string_view key)>;
// A binding of the layer targets the property (list bindings count as the list's name; layout-grid
// bindings, component property bindings and "other" are passed over).
bool comp_binding_targets_property(const Node& layer, std::string_view property, const BindingListOf& list_of);
// Adds every key not in `leave_out` to `set`.
void comp_add_override_keys(std::set<std::string>& set, std::span<const std::string> keys,
                            std::span<const std::string> leave_out);

// ---- plugins and widgets
// The layer or its first ancestor that is a frame holding the plugin data key "zelto.widget".
std::optional<NodeId> plugin_widget_root(const Document& doc, NodeId layer);

// ---- code generation
// Words joined with an upper-case first ASCII letter each: {"primary", "button"} -> "PrimaryButton".
std::string code_type_name(std::span<const std::string> words);
// `Self` becomes `SelfValue`; other identifiers stay.
std::string code_identifier(std::string_view identifier);

// ---- canvas geometry
// Index of the handle within 6 screen pixels of the pointer, the nearest; the earlier one on a tie.
std::optional<std::size_t> tool_pick_corner_handle(std::span<const Point> handles, Point pointer, double zoom);

struct LocalPivot {
    NodeId id = 0;
    double x = 0;
    double y = 0;
};
// The page point in each target's own coordinates; targets whose composed transform is (nearly)
// singular are left out.
std::vector<LocalPivot> node_local_pivots(const Document& doc, std::span<const NodeId> ids, Point page_point);

// A segment from index `from` on lies within `distance` of the point (malformed segments skipped).
bool vec_segments_near(const VectorNetwork& network, std::size_t from, Point point, double distance);

// The pointer lies in a listed layer's visual box widened by 4 x (6 / zoom) on each side.
bool vec_pointer_over_layers(const Document& doc, std::span<const NodeId> layers, Point pointer, double zoom);

// A listed layer's parent has auto layout (missing layers and parents are passed over).
bool tool_any_parent_auto_layout(const Document& doc, std::span<const NodeId> ids);

// Children tried from the last to the first, one level deeper; the first hit wins.
template <class TryChild>
std::optional<NodeId> engine_first_child_hit(std::span<const NodeId> children, std::size_t depth, TryChild&& try_child) {
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto hit = try_child(*it, depth + 1)) return hit;
    return std::nullopt;
}

// ---- reviews and comparisons
// The value of the first `Put` among the listed changes (the first side's indexes first).
std::optional<Json> branch_entry_value(std::span<const std::size_t> first_indexes,
                                       std::span<const std::size_t> second_indexes,
                                       const std::vector<ChangeOp>& first_changes,
                                       const std::vector<ChangeOp>& second_changes);
// The rows labelled exactly "Weight", then the others, both in section order.
std::pair<std::vector<InspectRow>, std::vector<InspectRow>> dev_split_weight_rows(std::span<const InspectRow> rows);

}  // namespace zelto
