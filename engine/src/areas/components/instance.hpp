#pragma once
// The instance area: new instances of components, by position or at a page point; their property
// values, swaps, slots and exposed nested instances.
#include <expected>
#include <span>
#include <string_view>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The instance area's rows in catalogue order.
std::span<const CommandSpec> instance_rows();

// The main component a `component` argument names: a component, or a set's default variant;
// refused under `cmd` otherwise.
[[nodiscard]] std::expected<NodeId, CmdError> instance_main_of(std::string_view cmd, const Document& doc,
                                                               NodeId component);

[[nodiscard]] CmdResult cmd_instance_create(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_instance_place(const CmdCtx& ctx, const Json& args);
// instance_props.cpp
[[nodiscard]] CmdResult cmd_instance_set_properties(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_instance_swap(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_instance_swap_at(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_instance_exposed(const CmdCtx& ctx, const Json& args);
// instance_slots.cpp
[[nodiscard]] CmdResult cmd_instance_slot_insert(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_instance_reset_slot(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
