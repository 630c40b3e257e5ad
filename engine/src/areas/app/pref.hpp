#pragma once
// The pref area: the preferences a command switches or sets.
#include <span>
#include <string_view>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The pref area's rows in catalogue order.
std::span<const CommandSpec> pref_rows();

// The built-in server for online sharing: the default of `publish_server`.
std::string_view pref_default_publish_server();

[[nodiscard]] CmdResult cmd_pref_keep_tool(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_highlight_hover(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_rename_duplicates(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_show_dimensions(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_number_keys_opacity(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_reduce_motion(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_nudge(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_user_name(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_publish_server(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_language(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_pref_eula_accept(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
