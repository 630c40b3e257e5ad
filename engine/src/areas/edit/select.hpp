#pragma once
// The select area: the selection list and the tree around it (select.cpp), areas and points
// (select_area.cpp), likeness and names (select_like.cpp).
#include <span>
#include <vector>

#include "shared/edit_targets.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

// The select area's rows in catalogue order.
std::span<const CommandSpec> select_rows();

// The {"selection": [...]} answer of the selection commands.
Json selection_json(const std::vector<NodeId>& ids);

[[nodiscard]] CmdResult cmd_select_set(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_add(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_remove(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_none(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_all(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_inverse(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_children(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_parent(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_next(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_previous(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_area(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_layers_at(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_matching(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_fill(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_stroke(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_effect(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_text(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_font(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_instance(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_properties(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_select_by_name(Engine& e, const Json& args);

}  // namespace zelto
