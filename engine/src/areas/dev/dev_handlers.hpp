/*
 * Declares the command handlers that area files place in their CommandSpec tables, so a row can
 * name a function defined in another source file. The handlers share one signature: the command
 * context and the JSON arguments go in, and a CmdResult with the reply or an error comes out. That
 * shape must stay the same for a handler to fit a row's function slot. The exception is the plugin
 * listing, which takes the engine directly and returns plain JSON, so it has no error path of its
 * own.
 */
#pragma once
// Handlers of the dev-mode commands whose rows sit in their area files.
#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;

// Renaming a handler or changing its parameters also means changing the row that points to it, as
// inspect_rows does for the inspect handlers.
CmdResult cmd_node_get(const CmdCtx& ctx, const Json& args);
CmdResult cmd_inspect_properties(const CmdCtx& ctx, const Json& args);
CmdResult cmd_inspect_assets(const CmdCtx& ctx, const Json& args);
CmdResult cmd_inspect_ready_for_dev(const CmdCtx& ctx, const Json& args);
CmdResult cmd_component_playground(const CmdCtx& ctx, const Json& args);
CmdResult plugin_ui_query(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_list(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_import(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_remove(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugins_manage(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_run(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugins_run_last(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_event(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_close(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_directory_list(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_directory_install(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_directory_publish(const CmdCtx& ctx, const Json& args);
CmdResult cmd_plugin_directory_unpublish(const CmdCtx& ctx, const Json& args);
// `plugin.list`'s reply: every installed plugin described, and the command run last.
Json plugin_list_json(const Engine& e);

}  // namespace zelto
