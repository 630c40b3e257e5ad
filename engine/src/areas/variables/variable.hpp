#pragma once
// Handlers of the variable area: collections and modes, variables and their values, bindings and
// modes on layers, details, and the exchange as variables JSON or CSS.
#include <expected>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct Variable;
struct Variables;

// The variable that the `variable` argument names (first by id or name) in the active tab.
struct VariableArg {
    DocTab* tab = nullptr;
    std::size_t index = 0;
    // The tab's variables and the one named, as they are before any change: `mut` may copy the
    // document, after which these references are stale.
    [[nodiscard]] const Variables& vars() const;
    [[nodiscard]] const Variable& var() const;
    // The named variable in the tab's own copy of the document, to change.
    [[nodiscard]] Variable& mut() const;
};
[[nodiscard]] std::expected<VariableArg, CmdError> variable_arg(std::string_view cmd, const CmdCtx& ctx, const Json& args);

std::span<const CommandSpec> variable_rows();

CmdResult cmd_variable_create_collection(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_add_mode(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_rename_mode(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_remove_mode(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_move_mode(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_rename_collection(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_delete_collection(const CmdCtx& ctx, const Json& args);

CmdResult cmd_variable_create(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_set(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_delete(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_list(const CmdCtx& ctx, const Json& args);

CmdResult cmd_variable_bind(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_set_mode(const CmdCtx& ctx, const Json& args);

CmdResult cmd_variable_update(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_duplicate(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_reset_override(const CmdCtx& ctx, const Json& args);

CmdResult cmd_variable_export(const CmdCtx& ctx, const Json& args);
CmdResult cmd_variable_import(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
