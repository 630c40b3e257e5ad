#pragma once
// The component area: making components and detaching instances.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// The component area's rows in catalogue order.
std::span<const CommandSpec> component_rows();

[[nodiscard]] CmdResult cmd_component_create(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_detach(Engine& e, const Json& args);

}  // namespace zelto
