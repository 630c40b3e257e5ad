#pragma once
// Instances resolved to their main components once every layer exists: the nesting test over the
// component graph, property values, overrides, and property names without their "#" suffixes.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// Component -> main components of the instances it encloses.
using RestComponentGraph = std::map<NodeId, std::set<NodeId>>;

// For each (main, enclosing component) pair: whether a path leads from the main component back to
// the enclosing one, so that converting the instance would nest a component inside itself. One
// pass of strongly connected components: the pairs' own edges are in the graph, so such a path
// exists exactly when both lie in one component of it.
std::vector<bool> rest_nesting_fails(const RestComponentGraph& graph, const std::vector<std::pair<NodeId, NodeId>>& pairs);

// The name without a "#" suffix of digits and colons ("Label#1:2" -> "Label"); the name itself
// when it has none.
std::string_view rest_prop_base_name(std::string_view name);

void rest_resolve_instances(RestImport& im);

}  // namespace zelto
