#pragma once
// A message for a session's replica as the session record queues it.
#include "zelto/collab/messages.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {

struct LiveIncoming {
    ServerMessage message;
    // A mark, no message: the connection was lost here, so a welcome after it comes on a new one.
    bool connection_lost = false;
};

}  // namespace zelto
