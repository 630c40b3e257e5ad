/*
 * Declares the handlers through which JSON commands build, change, list and navigate components.
 * Each takes the command context and a JSON argument object and answers with a CmdResult, which
 * holds either a JSON value or a CmdError. The results are marked nodiscard because a failure is
 * reported only there. component_rows ties every handler below to its command id, so they share
 * one signature that the table can store. Handlers also call each other directly, as
 * createMultiple does with create.
 */
#pragma once
// The component area: making components and variant sets, their properties, slots and overrides,
// main components as a whole, and detaching instances.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The component area's rows in catalogue order.
std::span<const CommandSpec> component_rows();

// component.cpp, next to the rows. Create and createMultiple differ in how they treat several
// targets: one component around them all, or one for each.
[[nodiscard]] CmdResult cmd_component_create(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_create_multiple(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_combine_variants(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_detach(const CmdCtx& ctx, const Json& args);
// component_variants.cpp
[[nodiscard]] CmdResult cmd_component_add_variant(const CmdCtx& ctx, const Json& args);
// component_props.cpp
[[nodiscard]] CmdResult cmd_component_add_property(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_edit_property(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_delete_property(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_bind_property(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_properties(const CmdCtx& ctx, const Json& args);
// component_overrides.cpp
[[nodiscard]] CmdResult cmd_component_reset_override(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_reset_instance(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_push_changes(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_restore_main(const CmdCtx& ctx, const Json& args);
// component_slots.cpp
[[nodiscard]] CmdResult cmd_component_make_slot(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_remove_slot(const CmdCtx& ctx, const Json& args);
// component_main.cpp
[[nodiscard]] CmdResult cmd_component_go_to_main(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_expose_instance(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_list(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_component_hide_when_publishing(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
