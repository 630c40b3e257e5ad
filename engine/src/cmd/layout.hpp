#pragma once
// The layout area: grid track sizes of auto layout frames.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The layout area's rows in catalogue order.
std::span<const CommandSpec> layout_rows();

[[nodiscard]] CmdResult cmd_layout_set_track(Engine& e, const Json& args);

}  // namespace zelto
