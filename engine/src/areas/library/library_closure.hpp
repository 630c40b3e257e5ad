#pragma once
// The assets some components depend on, and the styles and variables their layers use. Read-only
// walks with explicit stacks and bounds.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zelto/document/document.hpp"
#include "zelto/engine/library/library_cache.hpp"

namespace zelto {

inline constexpr std::size_t kLibClosureLimit = 100'000;
// A memo holding this many closures starts again.
inline constexpr std::size_t kLibClosureMemoEntries = 64;

// An instance-swap value that names a node: a non-negative whole number, or a text read as a node id.
std::optional<NodeId> lib_swap_value_id(const nlohmann::json& v);

// The given asset roots and every root they depend on, depth first, each before its dependencies.
std::vector<NodeId> lib_component_closure(const Document& doc, const std::vector<NodeId>& roots);
// The same, taken from `memo` or kept there, when one is given: it must belong to `doc`, which no
// one changes while the memo lives (a library's document in the cache).
std::vector<NodeId> lib_component_closure(const Document& doc, const std::vector<NodeId>& roots, LibClosureMemo* memo);
// The style ids the layers of the roots' subtrees refer to (text runs not looked at).
std::set<std::string> lib_used_style_ids(const Document& doc, const std::vector<NodeId>& roots);
// (variable ids bound, collection ids given a mode) in the roots' subtrees.
std::pair<std::set<std::string>, std::set<std::string>> lib_used_variable_refs(const Document& doc,
                                                                               const std::vector<NodeId>& roots);

}  // namespace zelto
