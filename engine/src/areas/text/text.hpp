#pragma once
// The text area: text layers.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The text area's rows in catalogue order.
std::span<const CommandSpec> text_rows();

}  // namespace zelto
