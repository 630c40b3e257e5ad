#pragma once
// The keys of a layer's place in its parent's layout.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// sizingH/V, absolute, min/max sizes and grid cells; none for a key outside them.
std::optional<CmdStatus> apply_child_layout_key(std::string_view cmd, Document& doc, NodeId id,
                                                const std::string& key, const Json& value);

}  // namespace zelto
