/*
 * Declares the table of library commands and the handlers its rows point at. A caller takes the
 * rows from library_rows and runs a command through the handler pointer in its row. The handlers
 * share one signature, taking the command context and JSON arguments and returning a CmdResult.
 */
#pragma once
// The library commands: their rows in catalogue order and their handlers.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

std::span<const CommandSpec> library_rows();

// library_rows stores handlers by address, so a changed signature no longer fits the handler field
// of CommandSpec. With nodiscard the compiler warns when a direct caller drops the result.
[[nodiscard]] CmdResult cmd_library_publish(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_publish_to_server(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_list(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_updates(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_accept_updates(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_remove(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_usage(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_swap(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_apply_style(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_import_variable(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_bind_variable(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_alias_variable(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_set_variable_mode(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_extend_collection(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_import(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_place(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_swap_at(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
