#pragma once
// Commands that only ask the interface to act: the request is queued as an effect for the shell.
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"

namespace zelto {

[[nodiscard]] inline CmdResult queue_interface_effect(Engine& e, std::string name, Json payload = Json::object()) {
    engine_push_effect(e, std::move(name), std::move(payload));
    return cmd_ok();
}

}  // namespace zelto
