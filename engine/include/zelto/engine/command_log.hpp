#pragma once
// The record of the commands an engine ran, for files that read it without the engine's other members
// (engine.hpp).
#include <cstddef>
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

// The commands the engine ran, oldest first; the oldest are dropped a thousand at a time past 5,000.
const std::vector<LogEntry>& engine_command_log(const Engine& e);
// Appends the entry: the executor's record of each command it runs.
void engine_log_command(Engine& e, LogEntry entry);
// Drops the entries past the first `size` (a rolled-back batch's or plugin's); 0 empties the log and
// frees what it held.
void engine_command_log_trim(Engine& e, std::size_t size);

}  // namespace zelto
