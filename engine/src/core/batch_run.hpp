#pragma once
// Command batches: one undo step per changed tab, or everything rolled back.
#include <expected>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct BatchCommand {
    std::string command;
    Json params = Json::object();
};

// Runs the commands in order; all succeed and each changed tab gets one step labelled `label`,
// or the first error is returned with every tab, the active index and the log as they were.
[[nodiscard]] std::expected<std::vector<Json>, CmdError> engine_batch_run(Engine& e, const std::string& label,
                                                            const std::vector<BatchCommand>& commands);

}  // namespace zelto
