#pragma once
// The key handlers of the applier beyond the general and geometry keys, one file per family.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// Applies one key of the shape, paint, layout, text or document-side families; none when the key
// belongs to no family built here. `props` is the whole object (for keys that read `start`/`end`).
std::optional<CmdStatus> apply_more_props(std::string_view cmd, Document& doc, NodeId id, const Json& props,
                                          const std::string& key, const Json& value);

}  // namespace zelto
