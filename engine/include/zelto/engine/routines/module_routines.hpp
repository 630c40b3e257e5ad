#pragma once
// Small shared routines of the command modules: node tests, merged variable values, library list
// entries, component property helpers, vector cut parameters and a few texts. All are pure.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

// ---- Node tests
bool var_node_binds_any(const Node& node, const std::set<std::string>& variables);
// A fill, stroke, effect, grid or text style link in the set, or, for text, a span's style.
bool style_node_uses_any(const Node& node, const std::set<std::string>& styles);

enum class CommentFilterKind : std::uint8_t { all, open, resolved, mine, unread };
// Read state goes by `user`; a thread is "mine" by `user` or any of `also_mine` (the names a person renamed in a
// live session had before, whose messages are still theirs).
bool proto_comment_filter_match(CommentFilterKind filter, const Comment& comment, std::string_view user,
                                std::span<const std::string> also_mine = {});

// ---- Variables
// None without `extends`; else (the collection's id, a copy of the collection it extends, if any).
std::optional<std::pair<std::string, std::optional<Collection>>> var_extended_collection_parent(
    const Collection& collection, const std::vector<Collection>& collections);
// Per source mode (ascending): the own value where the mode is overridden and set, else the source's.
std::vector<std::pair<std::string, VariableValue>> var_extended_values_by_mode(
    const std::map<std::string, VariableValue>& source, const std::map<std::string, VariableValue>& own,
    const std::set<std::string>& overridden);

// ---- Library list entries
std::optional<Json> lib_list_component_entry(NodeId id, const Document& doc, const std::vector<NodeId>& selected);
std::optional<Json> lib_list_style_entry(std::string_view reference, const std::vector<Style>& styles,
                                         const std::vector<std::string>& selected);
std::optional<Json> lib_list_collection_entry(std::string_view reference, const std::vector<Collection>& collections,
                                              const std::vector<std::string>& selected);
// old collection id -> (new collection id, old mode id -> new mode id).
using ModeRemap = std::map<std::string, std::pair<std::string, std::map<std::string, std::string>>>;
std::vector<std::pair<std::string, std::string>> lib_swap_remap_modes(const std::map<std::string, std::string>& modes,
                                                                      const ModeRemap& remap);

// ---- Components
// "component", "characters", "visible" or empty.
std::string_view comp_prop_ref_field_name(std::string_view key);
// Per property of the new main component (ascending names): the instance's previous value, else the default.
std::vector<std::pair<std::string, Json>> comp_swap_property_values(const std::map<std::string, Json>& defaults,
                                                                   const std::map<std::string, Json>& previous);
enum class PropertyOwnerKind : std::uint8_t { none, component, set };
struct PropertyOwner {
    PropertyOwnerKind kind = PropertyOwnerKind::none;
    NodeId id = 0;
    friend bool operator==(const PropertyOwner&, const PropertyOwner&) = default;
};
PropertyOwner comp_property_owner(const Document& doc, NodeId id);
std::vector<NodeId> comp_property_targets(PropertyOwnerKind kind, NodeId id, const Document& doc);

// ---- Other
// Curve parameters (ascending, 1e-6 apart) where the segment crosses the cut line between its ends.
std::optional<std::pair<std::size_t, std::vector<double>>> vec_cut_line_params(const VectorNetwork& net, Point from,
                                                                                Point to, std::size_t segment);

// An SVG export failure: the depth failure names the exported layer and the layer found too deep.
struct SvgDepthFailure {
    NodeId layer = 0;
    NodeId deep = 0;
};
std::string svg_export_error_text(const std::optional<SvgDepthFailure>& depth);

// "label value", or the value alone for a "Solid" row.
std::string dev_inspect_row_text(std::string_view label, std::string_view value);

}  // namespace zelto
