#pragma once
// Handlers of the dev-mode commands whose rows sit in their area files.
#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

CmdResult cmd_inspect_properties(Engine& e, const Json& args);
CmdResult cmd_inspect_assets(Engine& e, const Json& args);
CmdResult cmd_inspect_ready_for_dev(Engine& e, const Json& args);
CmdResult cmd_component_playground(Engine& e, const Json& args);
CmdResult plugin_ui_query(Engine& e, const Json& args);

}  // namespace zelto
