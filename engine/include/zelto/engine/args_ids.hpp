#pragma once
// Readers of layer ids in command arguments beyond the single-id readers of args.hpp, and the id
// arrays of command results.
#include <optional>
#include <span>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

// `parent` as node.create reads it: a whole number of at least 0 (integer or float) or an id text;
// none when absent, and none with the fault noted for anything else.
std::optional<NodeId> cmd_parent_arg(const Json& args);

// `ids` as the target list reads it, else `id`; no fallback to the selection.
std::vector<NodeId> cmd_arg_explicit_ids(const Json& args);

// Layer ids as a JSON array of whole numbers, in the given order.
Json node_ids_json(std::span<const NodeId> ids);

}  // namespace zelto
