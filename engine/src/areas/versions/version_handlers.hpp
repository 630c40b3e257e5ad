#pragma once
// The handlers of the version history's commands (rows of the file and version areas).
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_file_save_version(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_file_version_history(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_list(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_restore(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_rename(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_delete(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_preview(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_autosave(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_exit_preview(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_version_duplicate(Engine& e, const Json& args);

}  // namespace zelto
