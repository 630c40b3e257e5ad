#pragma once
// The prototype area: interactions (proto_interaction.cpp), actions and conditional blocks inside
// them (proto_actions.cpp), reading their parts from arguments (proto_args.cpp, proto_path.cpp),
// expressions (proto_evaluate.cpp), flows, presentation and prototype settings (proto_flow.cpp).
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/proto/values.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct WrittenLayers;

// Most blocks a prototype action list may nest.
inline constexpr std::size_t kMaxBlocks = 50;

std::span<const CommandSpec> proto_rows();

// ---- Names
// The first variable or collection, in store order, whose id or name is the text.
const Variable* proto_variable_named(const Variables& variables, std::string_view key);
const Collection* proto_collection_named(const Variables& variables, std::string_view key);
// The collection's mode with that id, else the first with that name.
const Mode* proto_mode_named(const Collection& collection, std::string_view key);
// `expression` (text) parsed, else the expression JSON under `key` with its names resolved, typed;
// none when neither is given.
struct TypedExpr {
    Expr expr;
    VariableType type = VariableType::boolean;
};
[[nodiscard]] std::expected<std::optional<TypedExpr>, CmdError> proto_arg_expr(std::string_view cmd,
                                                                               const Variables& variables,
                                                                               const Json& args, std::string_view key);

// ---- Arguments
// A copy of the arguments in which every `expression` text was compiled: into `expr` in a
// setVariable object, into `condition` anywhere else. Values more than 64 levels deep fail.
[[nodiscard]] std::expected<Json, CmdError> proto_args_prepare(std::string_view cmd, const Variables& variables,
                                                               const Json& args);
// `durationMs`, else `duration_ms`: 0..60,000 ms, fraction dropped; unreadable counts as absent.
std::optional<std::uint32_t> proto_arg_duration(const Json& args);
// `delayMs`, else `delay_ms`: 0..600,000 ms, rounded; a bad value fails.
[[nodiscard]] std::expected<std::optional<std::uint32_t>, CmdError> proto_arg_delay(std::string_view cmd,
                                                                                      const Json& args);
// The delay only for the gesture triggers; overlay offsets cleaned.
void proto_interaction_normalize(Interaction& interaction);
// An overlay offset only with position manual, finite, each coordinate within ±100,000.
void proto_overlay_offset_normalize(Action& action);
// Names of variables, collections and modes in the action become ids (not its nested actions).
void proto_action_resolve_names(const Variables& variables, Action& action);
void proto_actions_resolve_names(const Variables& variables, std::vector<Action>& actions);
// Every navigate, scrollTo, openOverlay, swapOverlay and changeTo goes to a layer of the document.
[[nodiscard]] CmdStatus proto_check_destinations(std::string_view cmd, const Document& doc,
                                                 const std::vector<Action>& actions);
// One `action` for the action commands, compiled, resolved and checked.
[[nodiscard]] std::expected<Action, CmdError> proto_arg_action(std::string_view cmd, const DocTab* tab,
                                                               const Json& args);
// `index` of an interaction command: a number, not below 0, fraction dropped, saturating.
[[nodiscard]] std::expected<std::uint64_t, CmdError> proto_arg_index(std::string_view cmd, const Json& args);
CmdError proto_no_interaction(std::string_view cmd, std::uint64_t index);
// Calls `visit` on every action of the tree with its level (the list given is level 0); blocks of
// a conditional are entered while it stands at level 15 or less. Stops at the first failure.
[[nodiscard]] CmdStatus proto_walk_actions(const std::vector<Action>& actions,
                                           const std::function<CmdStatus(const Action&)>& visit);

// ---- Paths
using ActionPath = std::vector<std::uint64_t>;
[[nodiscard]] std::expected<std::optional<ActionPath>, CmdError> proto_arg_path(std::string_view cmd, const Json& args);
struct ActionListAt {
    std::vector<Action>* list = nullptr;
    std::uint64_t last = 0;
};
[[nodiscard]] std::expected<ActionListAt, CmdError> proto_action_list_at(std::string_view cmd,
                                                                         std::vector<Action>& top,
                                                                         const ActionPath& path);
[[nodiscard]] std::expected<std::vector<ConditionalBlock>*, CmdError> proto_conditional_at(std::string_view cmd,
                                                                                           std::vector<Action>& top,
                                                                                           const ActionPath& path);
CmdError proto_no_action_there(std::string_view cmd);

// ---- Action edits
using ActionEdit = std::function<std::expected<Json, CmdError>(std::vector<Action>& actions)>;
// Reads `index` and the targets, then applies the edit to a copy of the action list of interaction
// `index` on every target that has it; the result of the last layer edited.
[[nodiscard]] CmdResult proto_edit_actions(std::string_view cmd, DocTab* tab, const Json& args, const ActionEdit& edit);
[[nodiscard]] std::expected<std::optional<Expr>, CmdError> proto_arg_condition(std::string_view cmd, const DocTab* tab,
                                                                               const Json& args);

// After an edit: the flows of pages lose those whose start frame was deleted, and anchored threads
// follow their layers (proto_comments_follow_layers), with one look at whether the edit moved,
// added or removed a layer: among `touched` (the layers the edit wrote) when given, else the whole trees.
void proto_flows_and_comments_follow_layers(Document& doc, const Document& previous,
                                            const WrittenLayers* touched);

CmdResult cmd_proto_interaction_add(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_interaction_clear(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_interaction_remove(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_interaction_set(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_flow_add(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_flow_rename(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_flow_remove(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_settings(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_present(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_preview(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_close_preview(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_present_options(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_action_add(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_action_set(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_action_remove(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_action_move(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_conditional_add_block(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_conditional_set_condition(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_conditional_remove_block(const CmdCtx& ctx, const Json& args);
CmdResult cmd_proto_evaluate(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
