#pragma once
// The branch area's rows and handlers.
#include <span>
#include <string_view>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Why branching, updating and merging are refused while the file is in a live session.
inline constexpr std::string_view kBranchLiveReason = "branches aren't available in a live session";

std::span<const CommandSpec> branch_rows();

[[nodiscard]] CmdResult cmd_branch_create(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_branch_list(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_branch_open(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_branch_archive(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_branch_review(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_branch_update_from_main(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_branch_merge(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
