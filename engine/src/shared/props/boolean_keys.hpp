#pragma once
// The boolean keys of the applier, one function per key (the property table picks it).
#include "shared/props/prop_table.hpp"

namespace zelto {

// A boolean group's operation; on any other layer, the layer's own operation in its group.
[[nodiscard]] CmdStatus prop_apply_boolean_operation(const PropCall& call);
// The layer's own operation inside its boolean group.
[[nodiscard]] CmdStatus prop_apply_operand_operation(const PropCall& call);

}  // namespace zelto
