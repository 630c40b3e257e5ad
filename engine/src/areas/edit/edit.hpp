#pragma once
// The edit area: the layer clipboard, properties copy and paste, find and replace, delete and duplicate, and the colour picker; undo, redo and repeat are in edit_history.hpp.
#include <span>

#include "edit_history.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The edit area's rows in catalogue order.
std::span<const CommandSpec> edit_rows();

[[nodiscard]] CmdResult cmd_edit_copy(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_cut(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste_over(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste_replace(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_copy_properties(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste_properties(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_set_default_properties(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_find_replace(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_delete(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_duplicate(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_edit_pick_color(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
