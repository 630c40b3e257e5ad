#pragma once
// The branch area's rows and handlers.
#include <span>
#include <string_view>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

// Why branching, updating and merging are refused while the file is in a live session.
inline constexpr std::string_view kBranchLiveReason = "branches aren't available in a live session";

std::span<const CommandSpec> branch_rows();

[[nodiscard]] CmdResult cmd_branch_create(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_branch_list(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_branch_open(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_branch_archive(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_branch_review(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_branch_update_from_main(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_branch_merge(Engine& e, const Json& args);

}  // namespace zelto
