#pragma once
// Command batches: one undo step per changed tab, or everything rolled back.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/base/shared_json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

struct BatchCommand {
    std::string command;
    // Held once: the command log and the repeat record share it instead of copying each step's.
    SharedJson params = Json::object();
};

// Runs a command on the current tab as `Engine::execute` does, the log keeping `args` as it is held.
[[nodiscard]] CmdResult engine_execute_held(Engine& e, std::string_view id, const SharedJson& args);
// The same on the named tab, which must be open.
[[nodiscard]] CmdResult engine_execute_held(Engine& e, TabId tab, std::string_view id, const SharedJson& args);

// Runs the commands in order on `tab`, which follows the current tab when a step moves it (an open,
// a switch) or closes the tab; all succeed and each changed tab gets one step labelled `label`, or
// the first error is returned with every tab, the current one and the log as they were.
[[nodiscard]] std::expected<std::vector<Json>, CmdError> engine_batch_run(Engine& e, TabId tab, const std::string& label,
                                                            const std::vector<BatchCommand>& commands);

}  // namespace zelto
