#pragma once
// The layers bound to each variable reference, kept per document version: the pass after a value
// change visits the layers reading changed variables without looking at every layer.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

struct EngineCaches;

// Reference as bound (a variable's id or name) -> the layers holding a binding to it.
using VarBindingIndex = std::unordered_map<std::string, std::set<NodeId>>;

// The index of these nodes. The engine keeps the last one it built and brings it up to date from the
// records that differ, so a run of edits pays for what each changed; it is valid until the engine's
// next call.
const VarBindingIndex& var_binding_index(EngineCaches& caches, const NodeMap& nodes);

// The same, told which records may differ: `nodes` differs from `base` only under `differing` (any
// order). When the kept index describes `base`, only those records are read; otherwise as above.
const VarBindingIndex& var_binding_index(EngineCaches& caches, const NodeMap& nodes, const NodeMap& base,
                                         const std::vector<NodeId>& differing);

// `after` holds the same bindings as `before` (the bound-value pass writes values, never bindings):
// a kept index of `before` describes `after` too, so the next edit is read from there.
void var_binding_index_carry(EngineCaches& caches, const NodeMap& before, const NodeMap& after);

}  // namespace zelto
