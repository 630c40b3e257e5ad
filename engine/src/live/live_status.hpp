#pragma once
// The one JSON description of a live session that the collab commands hand out.
#include "zelto/base/json.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {

class Engine;

// All 32 keys, from the engine's records only; `session` may be the idle record.
Json live_status_json(const Engine& e, const LiveSession& session);
Json live_status_session_json(const LiveSession& session, const Engine& e);
// The `hosting` object, also what `collab.serverInfo` answers.
Json live_server_info_json(const manage::HostInfo& info);

}  // namespace zelto
