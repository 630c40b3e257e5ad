#pragma once
// The pref area: the preferences a command switches or sets.
#include <span>
#include <string_view>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The pref area's rows in catalogue order.
std::span<const CommandSpec> pref_rows();

// The built-in server for online sharing: the default of `publish_server`.
std::string_view pref_default_publish_server();

[[nodiscard]] CmdResult cmd_pref_keep_tool(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_highlight_hover(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_rename_duplicates(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_show_dimensions(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_number_keys_opacity(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_reduce_motion(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_nudge(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_user_name(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_publish_server(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_language(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_pref_eula_accept(Engine& e, const Json& args);

}  // namespace zelto
