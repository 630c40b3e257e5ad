#pragma once
// One body per key family of the applier; the property table hands each the keys of its family
// (none answered means the table and the family disagree).
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

#define ZELTO_PROP_FAMILY(name)                                                                         \
    std::optional<CmdStatus> name(std::string_view cmd, Document& doc, NodeId id, const Json& props, \
                                  const std::string& key, const Json& value)

ZELTO_PROP_FAMILY(apply_doc_side_key);  // exports, grids, styles, variables, prototype and dev keys

#undef ZELTO_PROP_FAMILY

}  // namespace zelto
