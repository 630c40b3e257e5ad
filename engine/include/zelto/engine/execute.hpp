#pragma once
// Command execution pieces that other engine code shares with the executor.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct CommandSpec;

// Runs a handler, turning an internal failure (InternalError or any exception) into `Internal`.
[[nodiscard]] CmdResult engine_command_guard(std::string_view id, const std::function<CmdResult()>& run);

struct TabSnapshot {
    std::vector<NodeId> selection;
    DocPtr document;
    NodeId page = 0;
    std::uint64_t tab = 0;
};

// The reason the executor would refuse a change of this tab by the command now (a live session it
// may not run in, a version preview, a view-only session), checked before anything is written; none
// when it may edit.
std::optional<std::string> engine_edit_refusal(const Engine& e, const CommandSpec& command, const DocTab& tab);

// The library-content and instance checks of a change; a refusal reason or none.
std::optional<std::string> engine_validate_edit(Engine& e, std::string_view id, const TabSnapshot& snap);

// Brings each branch tab's record in its file tab up to date.
void branch_sync_heads(Engine& e);

// Runs one catalogue row as Engine::execute does after the lookup.
[[nodiscard]] CmdResult engine_execute_command(Engine& e, const CommandSpec& command, const Json& args);

inline constexpr std::size_t kCommandLogMax = 5000;
inline constexpr std::size_t kCommandLogDrop = 1000;

}  // namespace zelto
