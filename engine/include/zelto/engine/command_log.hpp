#pragma once
// The record of the commands an engine ran, for files that read it without the engine's other members
// (engine.hpp).
#include <string>
#include <vector>

#include "zelto/base/shared_json.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The log and the last command hold one shared copy of a command's arguments.
struct LogEntry {
    std::string id;
    SharedJson args;
};

// `Engine::command_log`, oldest first.
const std::vector<LogEntry>& engine_command_log(const Engine& e);

}  // namespace zelto
