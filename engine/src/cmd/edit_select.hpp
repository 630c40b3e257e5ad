#pragma once
// Handlers of the edit module: selection, selecting by likeness and name, node.set and node.get, find and replace, renaming.
#include "edit_targets.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The {"selection": [...]} answer of the selection commands.
Json selection_json(const std::vector<NodeId>& ids);

// Selection (edit_select.cpp, edit_select_area.cpp).
CmdResult cmd_select_set(Engine& e, const Json& args);
CmdResult cmd_select_add(Engine& e, const Json& args);
CmdResult cmd_select_remove(Engine& e, const Json& args);
CmdResult cmd_select_none(Engine& e, const Json& args);
CmdResult cmd_select_all(Engine& e, const Json& args);
CmdResult cmd_select_inverse(Engine& e, const Json& args);
CmdResult cmd_select_children(Engine& e, const Json& args);
CmdResult cmd_select_parent(Engine& e, const Json& args);
CmdResult cmd_select_next(Engine& e, const Json& args);
CmdResult cmd_select_previous(Engine& e, const Json& args);
CmdResult cmd_select_area(Engine& e, const Json& args);
CmdResult cmd_select_layers_at(Engine& e, const Json& args);

// Likeness and name (edit_likeness.cpp).
CmdResult cmd_select_matching(Engine& e, const Json& args);
CmdResult cmd_select_same_fill(Engine& e, const Json& args);
CmdResult cmd_select_same_stroke(Engine& e, const Json& args);
CmdResult cmd_select_same_effect(Engine& e, const Json& args);
CmdResult cmd_select_same_text(Engine& e, const Json& args);
CmdResult cmd_select_same_font(Engine& e, const Json& args);
CmdResult cmd_select_same_instance(Engine& e, const Json& args);
CmdResult cmd_select_same_properties(Engine& e, const Json& args);
CmdResult cmd_select_by_name(Engine& e, const Json& args);

// Layers by command (edit_node_get.cpp, edit_node_get_set.cpp).
CmdResult cmd_node_set(Engine& e, const Json& args);
CmdResult cmd_node_get(Engine& e, const Json& args);

// Find and replace, renaming (edit_find.cpp, edit_rename.cpp).
CmdResult cmd_edit_find_replace(Engine& e, const Json& args);
CmdResult cmd_object_rename(Engine& e, const Json& args);
CmdResult cmd_object_batch_rename(Engine& e, const Json& args);

}  // namespace zelto
