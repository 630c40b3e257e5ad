#pragma once
// The vector area: vector layers from path data or points.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The vector area's rows: its layer commands, then the rows of vector edit mode, in catalogue order.
std::span<const CommandSpec> vector_rows();
// The rows of vector edit mode alone.
std::span<const CommandSpec> vector_edit_rows();

}  // namespace zelto
