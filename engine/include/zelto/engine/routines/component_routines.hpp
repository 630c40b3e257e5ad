#pragma once
// Small steps of the component commands and of instance synchronisation: the property=value pairs
// of variant names, which layers belong to an instance, which overrides an instance pushes or keeps,
// and entries of exposed nested instances. They read a document and never change it.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

using VariantProps = std::map<std::string, std::string>;

// "Size = Large" gives (Size, Large); a piece without "=" gives none.
std::optional<std::pair<std::string, std::string>> comp_variant_pair_parse(std::string_view piece);
// "name=value" when the map holds the name.
std::optional<std::string> comp_variant_pair_text(std::string_view name, const VariantProps& props);
std::optional<std::size_t> comp_find_equals(std::string_view text);
bool comp_has_separator(std::string_view text);

// Whether the layer's nearest instance ancestor (below a filled slot) is `instance`, or, with no
// instance given, whether it has none. `leave_out` is never in an instance.
bool comp_in_instance(NodeId id, NodeId leave_out, const Document& doc, std::optional<NodeId> instance);
// Whether pushing an instance's changes copies this override group of the layer to the main component.
bool comp_push_override(std::string_view group, NodeId layer, NodeId instance);
// The names of `groups` that the layer has overridden, leaving out position, size and `leave_out`.
std::vector<std::string> comp_overridden_groups(const std::vector<std::string>& groups,
                                                const std::vector<std::string>& leave_out, const Node& layer);
// The first binding key (in key order) that falls in the group.
std::optional<std::string> comp_bound_in_group(const std::vector<std::string>& keys, std::string_view group);
// {id, name} of a node of the document.
std::optional<Json> comp_exposed_entry(NodeId id, const Document& doc);

}  // namespace zelto
