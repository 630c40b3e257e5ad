// Counting people, not connections: a person's second tab of a file is no one new.
#include <set>
#include <string>

#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

// Tells people apart by name alone, so a session's peers are counted as persons and a server's
// file can be checked for other people in it.
bool live_peer_is_own(const LiveSession& s, const LivePeer& peer) {
    return s.participant && !s.participant->name.empty() && peer.name == s.participant->name;
}

std::size_t live_other_people(const LiveSession& s) {
    // The views point into the names in s.peers, which must stay unchanged meanwhile. Two peers
    // named Ann count once; two without a name count as two.
    std::set<std::string_view> named;
    std::size_t nameless = 0;
    for (const auto& [id, peer] : s.peers) {
        if (peer.name.empty()) ++nameless;
        else if (!live_peer_is_own(s, peer)) named.insert(peer.name);
    }
    return named.size() + nameless;
}

bool live_online_others_in(const LiveState& live, std::string_view server, std::string_view file) {
    for (const auto& [id, s] : live.sessions) {
        // The status and head count are tested before the endpoint is worked out.
        if (!std::holds_alternative<live_status::Live>(s.status) || live_other_people(s) == 0) continue;
        const auto endpoint = live_session_endpoint(s);
        if (endpoint && endpoint->second == file && live_same_server(endpoint->first, server)) return true;
    }
    return false;
}

}  // namespace zelto
