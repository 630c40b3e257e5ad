#pragma once
// The command area: running several commands as one undo step (the handler lives with the history in edit_history.cpp).
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The command area's rows in catalogue order.
std::span<const CommandSpec> command_rows();

}  // namespace zelto
