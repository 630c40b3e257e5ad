/*
 * Declares the handlers for history, clipboard, layer structure and quick object commands, all
 * with one signature, so a command row can hold any of them as a handler and call it without
 * knowing which it is. The state they share travels in the engine, and failures come back as a
 * CmdError in the result.
 */
#pragma once
// Handlers of the edit module: undo, redo, repeat, batches, the layer clipboard, properties copy and paste, delete, duplicate, reparent and reorder.
#include "zelto/engine/catalogue.hpp"

namespace zelto {

CmdResult cmd_edit_undo(Engine& e, const Json& args);
CmdResult cmd_edit_redo(Engine& e, const Json& args);
// Looks up the last command's id and calls its handler with the stored arguments.
CmdResult cmd_edit_repeat(Engine& e, const Json& args);
// Checks the shape of all steps before running the first.
CmdResult cmd_command_batch(Engine& e, const Json& args);

CmdResult cmd_edit_copy(Engine& e, const Json& args);
CmdResult cmd_edit_cut(Engine& e, const Json& args);
CmdResult cmd_edit_paste(Engine& e, const Json& args);
CmdResult cmd_edit_paste_over(Engine& e, const Json& args);
CmdResult cmd_edit_paste_replace(Engine& e, const Json& args);

CmdResult cmd_edit_copy_properties(Engine& e, const Json& args);
CmdResult cmd_edit_paste_properties(Engine& e, const Json& args);
CmdResult cmd_edit_set_default_properties(Engine& e, const Json& args);

CmdResult cmd_edit_delete(Engine& e, const Json& args);
CmdResult cmd_edit_duplicate(Engine& e, const Json& args);
CmdResult cmd_node_reparent(Engine& e, const Json& args);
CmdResult cmd_node_reorder(Engine& e, const Json& args);

CmdResult cmd_object_toggle_visible(Engine& e, const Json& args);
CmdResult cmd_object_toggle_lock(Engine& e, const Json& args);
CmdResult cmd_object_hide_others(Engine& e, const Json& args);
CmdResult cmd_object_opacity_keys(Engine& e, const Json& args);
CmdResult cmd_object_remove_fill(Engine& e, const Json& args);
CmdResult cmd_object_remove_stroke(Engine& e, const Json& args);
CmdResult cmd_object_swap_fill_stroke(Engine& e, const Json& args);
CmdResult cmd_layers_collapse_all(Engine& e, const Json& args);

}  // namespace zelto
