#pragma once
// The parts of the network step that tests and the presence commands reach.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/collab/messages.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {

class Engine;

// A text from a user, peer or server as shown and stored: trimmed, control characters (C0, DEL and
// C1) dropped, cut to `chars` characters, and trimmed again where the cut or a dropped control left
// white space at an end.
std::string live_text_clean(std::string_view text, std::size_t chars);
// What peers and servers send is shown: control characters dropped and texts cut as for our own.
std::string live_peer_name(std::string_view name);
LivePeer live_peer_clean(const Peer& peer);
// A coordinate that isn't finite counts as absent, so following never moves the view to NaN.
PeerPresence live_presence_clean(PeerPresence presence);
// A 9-symbol server code in its canonical form; anything else none.
std::optional<std::string> live_join_code_clean(const std::optional<std::string>& code);
manage::HostInfo live_host_info_clean(manage::HostInfo info);
// The followed peer's view onto the session's tab.
void live_follow_apply(Engine& e, std::uint64_t session);

}  // namespace zelto
