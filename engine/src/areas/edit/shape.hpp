#pragma once
// The shape area: the basic shapes as layers of their own type.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The shape area's rows in catalogue order.
std::span<const CommandSpec> shape_rows();

}  // namespace zelto
