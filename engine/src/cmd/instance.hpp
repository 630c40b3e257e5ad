#pragma once
// The instance area: new instances of components, by position or at a page point.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// The instance area's rows in catalogue order.
std::span<const CommandSpec> instance_rows();

[[nodiscard]] CmdResult cmd_instance_create(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_instance_place(Engine& e, const Json& args);

}  // namespace zelto
