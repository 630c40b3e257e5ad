#pragma once
// The boolean area: union, subtract, intersect and exclude over the selection.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The boolean area's rows in catalogue order.
std::span<const CommandSpec> bool_rows();

}  // namespace zelto
