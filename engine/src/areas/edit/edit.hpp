#pragma once
// The edit area: the layer clipboard, properties copy and paste, find and replace, delete and duplicate, and the colour picker; undo, redo and repeat are in edit_history.hpp.
#include <span>

#include "edit_history.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The edit area's rows in catalogue order.
std::span<const CommandSpec> edit_rows();

[[nodiscard]] CmdResult cmd_edit_copy(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_cut(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste_over(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste_replace(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_copy_properties(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_paste_properties(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_set_default_properties(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_find_replace(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_delete(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_duplicate(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_edit_pick_color(Engine& e, const Json& args);

}  // namespace zelto
