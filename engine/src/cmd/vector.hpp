#pragma once
// The vector area: vector layers from path data or points.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The vector area's rows in catalogue order.
std::span<const CommandSpec> vector_rows();

}  // namespace zelto
