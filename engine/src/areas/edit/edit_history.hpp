#pragma once
// The edit area's history commands: undo, redo and repeat.
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_edit_undo(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_redo(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_repeat(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
