/*
 * Declares the handlers that save, list, restore, rename, delete, preview and duplicate versions.
 * They share one signature, taking the command's context and its JSON arguments and giving a JSON
 * result or an error, so a command table can point at them. Results are marked nodiscard because a
 * refusal is reported only through the returned value.
 */
#pragma once
// The handlers of the version history's commands (rows of the file and version areas).
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_file_save_version(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_version_history(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_list(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_restore(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_rename(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_delete(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_preview(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_autosave(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_exit_preview(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_version_duplicate(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
