#pragma once
// The component area: making components and variant sets, their properties, slots and overrides,
// main components as a whole, and detaching instances.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// The component area's rows in catalogue order.
std::span<const CommandSpec> component_rows();

[[nodiscard]] CmdResult cmd_component_create(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_create_multiple(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_combine_variants(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_detach(Engine& e, const Json& args);
// component_variants.cpp
[[nodiscard]] CmdResult cmd_component_add_variant(Engine& e, const Json& args);
// component_props.cpp
[[nodiscard]] CmdResult cmd_component_add_property(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_edit_property(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_delete_property(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_bind_property(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_properties(Engine& e, const Json& args);
// component_overrides.cpp
[[nodiscard]] CmdResult cmd_component_reset_override(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_reset_instance(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_push_changes(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_restore_main(Engine& e, const Json& args);
// component_slots.cpp
[[nodiscard]] CmdResult cmd_component_make_slot(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_remove_slot(Engine& e, const Json& args);
// component_main.cpp
[[nodiscard]] CmdResult cmd_component_go_to_main(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_expose_instance(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_list(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_component_hide_when_publishing(Engine& e, const Json& args);

}  // namespace zelto
