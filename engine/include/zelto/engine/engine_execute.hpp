#pragma once
// Running a command on an engine for files that do no more with it: they need not compile the
// engine's members (engine.hpp).
#include <cstddef>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

// `Engine::execute` on the tab the user sees, for callers that hold none (see `Engine::execute`).
[[nodiscard]] CmdResult engine_execute(Engine& e, std::string_view id, const Json& args);
// The same with the arguments handed over: the log and the steps of a batch hold them as they are,
// where a caller that keeps its value has them copied once.
[[nodiscard]] CmdResult engine_execute(Engine& e, std::string_view id, Json&& args);
// `Engine::execute` on the named tab, whatever tab is current; an id no open tab has fails.
[[nodiscard]] CmdResult engine_execute(Engine& e, TabId tab, std::string_view id, const Json& args);
// How many entries the command log holds (`Engine::command_log`).
std::size_t engine_command_count(const Engine& e);

}  // namespace zelto
