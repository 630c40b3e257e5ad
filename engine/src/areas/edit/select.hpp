/*
 * Declares the handlers that the select table binds to command names, so that their definitions
 * can be spread over several sources while one table lists them. They share one signature, taking
 * the command context and the JSON arguments and returning a result or an error, which is what
 * lets them sit in the same rows. The shared answer builder is declared here too, so that replies
 * have the same shape wherever a handler is defined.
 */
#pragma once
// The select area: the selection list and the tree around it (select.cpp), areas and points
// (select_area.cpp), likeness and names (select_like.cpp).
#include <span>
#include <vector>

#include "shared/edit_targets.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The select area's rows in catalogue order.
std::span<const CommandSpec> select_rows();

// The {"selection": [...]} answer of the selection commands.
Json selection_json(const std::vector<NodeId>& ids);

[[nodiscard]] CmdResult cmd_select_set(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_remove(const CmdCtx& ctx, const Json& args);
// Unlike its neighbours it answers a plain success, without a selection list.
[[nodiscard]] CmdResult cmd_select_none(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_all(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_inverse(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_children(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_parent(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_next(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_previous(const CmdCtx& ctx, const Json& args);
// Without any box argument this changes no selection; it only pushes an effect that asks for a
// box.
[[nodiscard]] CmdResult cmd_select_area(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_layers_at(const CmdCtx& ctx, const Json& args);
// This and the same_* handlers compare against the first selected layer; with no such layer they
// answer an empty list, not an error.
[[nodiscard]] CmdResult cmd_select_matching(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_fill(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_stroke(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_effect(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_text(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_font(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_instance(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_same_properties(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_select_by_name(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
