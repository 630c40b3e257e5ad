#pragma once
// A message for a session's replica as the session record queues it.
#include "zelto/collab/messages.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {

struct LiveIncoming {
    ServerMessage message;
};

}  // namespace zelto
