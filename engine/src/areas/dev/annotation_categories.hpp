/*
 * Declares the category handlers that annotation_rows places in its command table. They share the
 * signature of the annotation handlers, and their results must not be ignored.
 */
#pragma once
// Handlers of the annotation category commands.
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_annotation_categories_cmd(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_annotation_add_category(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_annotation_edit_category(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_annotation_remove_category(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
