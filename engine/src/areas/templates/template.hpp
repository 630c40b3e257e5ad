/*
 * Declares two command handlers: one returns the template list, the other opens a template's
 * document in a tab.
 */
#pragma once
// The template commands.
#include <span>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_template_list(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_new_from_template(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
