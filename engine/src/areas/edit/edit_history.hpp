#pragma once
// The edit area's history commands: undo, redo and repeat.
#include "zelto/engine/catalogue.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_edit_undo(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_redo(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_repeat(Engine& e, const Json& args);

}  // namespace zelto
