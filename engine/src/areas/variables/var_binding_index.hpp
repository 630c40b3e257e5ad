#pragma once
// The layers bound to each variable reference, kept per document version: the pass after a value
// change visits the layers reading changed variables without looking at every layer.
#include <set>
#include <string>
#include <unordered_map>

#include "zelto/document/document.hpp"

namespace zelto {

struct EngineCaches;

// Reference as bound (a variable's id or name) -> the layers holding a binding to it.
using VarBindingIndex = std::unordered_map<std::string, std::set<NodeId>>;

// The index of these nodes. The engine keeps the last one it built and brings it up to date from the
// records that differ, so a run of edits pays for what each changed; it is valid until the engine's
// next call.
const VarBindingIndex& var_binding_index(EngineCaches& caches, const NodeMap& nodes);

}  // namespace zelto
