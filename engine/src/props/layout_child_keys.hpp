#pragma once
// The keys of a layer's place in its parent's layout, and the sizing word they read.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// "fixed"; "hug", "auto", "hug contents"; "fill", "stretch", "fill container" (ASCII case ignored,
// not trimmed); none for anything else.
std::optional<Sizing> layout_json_sizing(const Json& v);

// sizingH/V, absolute, min/max sizes and grid cells; none for a key outside them.
std::optional<CmdStatus> apply_child_layout_key(std::string_view cmd, Document& doc, NodeId id,
                                                const std::string& key, const Json& value);

}  // namespace zelto
