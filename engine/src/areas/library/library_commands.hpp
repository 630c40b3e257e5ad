#pragma once
// The library commands: their rows in catalogue order and the handlers built so far.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

std::span<const CommandSpec> library_rows();

[[nodiscard]] CmdResult cmd_library_publish(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_publish_to_server(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_import(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_place(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_library_swap_at(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
