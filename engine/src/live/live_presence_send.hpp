#pragma once
// The presence this app sends for a session, and the comparison that keeps it from going out twice.
#include <span>

#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

struct DocTab;

// Empty unless `active` is the session's origin tab.
PeerPresence live_build_presence(const LiveSession& s, const DocTab* active);
// Exact comparison of every field: any change is sent.
bool live_presence_equal(const PeerPresence& a, const PeerPresence& b);
// The live session's presence through the link (none: only recorded) when it changed since the last.
void live_send_presence_of(LiveSession& s, std::span<const DocTab> tabs, const DocTab* active, NetworkLink* link);

}  // namespace zelto
