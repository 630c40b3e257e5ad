#pragma once
// The node property applier: the one place that reads, checks and writes the props vocabulary
// (the keys of node.set, node.create's props, pasted properties) into one layer.
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Applies every key of `props` to the node, sizes first, then the rest, then rotation, then x and y.
// Unknown keys are applied around and reported together at the end. Style links go through the
// services of the engine the call runs for.
[[nodiscard]] CmdStatus cmd_apply_props(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                        const EngineServices& services);

// An enumeration word given as text, trimmed and rewritten to lower camel case ("Space between",
// "SPACE_BETWEEN" → "spaceBetween"); none for a value that is not text.
std::optional<std::string> prop_enum_word(const Json& v);

// A deep copy whose object keys are rewritten from lower camel case to snake case; values under
// `type` and `kind` are copied as they are.
Json json_snake_keys(const Json& v);

// The argument help of node.set: the vocabulary quoted in the unknown-key message.
extern const std::string_view kNodeSetHelp;

}  // namespace zelto
