// Several people typing in one text layer: the version finished last wins, so the one who starts
// typing is told who else is at it. Escape while following ends following.
#include "core/live_view.hpp"

#include <fmt/format.h>

#include "zelto/codec/change_codec.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {

namespace {

// The session shown in the tab only has to exist and hold a replica; the presences and peers are
// read from the session live_session_of_tab picks, which matches by origin tab first.
std::vector<std::string> peers_editing_layer(const LiveState& live, std::uint64_t tab, NodeId layer) {
    std::vector<std::string> names;
    const LiveSession* shown = live_session_shown_in(live, tab);
    if (!shown || !shown->replica) return names;
    const auto open = live_session_of_tab(live, tab);
    const auto it = open ? live.sessions.find(*open) : live.sessions.end();
    if (it == live.sessions.end()) return names;
    const LiveSession& s = it->second;
    // Both maps run in ascending client id.
    for (const auto& [client, presence] : s.presences) {
        if (!presence || !presence->editing_text || presence->editing_text->node != layer) continue;
        // A presence whose client has no peer entry has no name to show and is left out.
        if (const auto peer = s.peers.find(client); peer != s.peers.end()) names.push_back(peer->second.name);
    }
    return names;
}

}  // namespace

std::optional<std::string> live_editing_text_message(const std::vector<std::string>& names) {
    constexpr const char* kEditing = "editing this text";
    switch (names.size()) {
    case 0: return std::nullopt;
    case 1: return fmt::format("{} is {}", names[0], kEditing);
    case 2: return fmt::format("{} and {} are {}", names[0], names[1], kEditing);
    // Reached with three names or more, so the count is at least 2 and the plural fits: A, B and C
    // give "A and 2 others are editing this text".
    default: return fmt::format("{} and {} others are {}", names[0], names.size() - 1, kEditing);
    }
}

std::optional<std::string> live_shared_edit_notice(const LiveState& live, std::optional<std::uint64_t> active_tab,
                                                   NodeId layer) {
    if (!active_tab) return std::nullopt;
    const auto phrase = live_editing_text_message(peers_editing_layer(live, *active_tab, layer));
    if (!phrase) return std::nullopt;
    // The phrase runs on into the notice: "A is editing this text too: the version finished last
    // is kept".
    return fmt::format("{} too: the version finished last is kept", *phrase);
}

bool live_follow_stop(LiveState& live, std::optional<std::uint64_t> active_tab) {
    // An empty tab must stop here, since live_session_of_tab would match it to a session without
    // tabs.
    if (!active_tab) return false;
    const auto id = live_session_of_tab(live, *active_tab);
    const auto it = id ? live.sessions.find(*id) : live.sessions.end();
    if (it == live.sessions.end() || !it->second.follow) return false;
    // Both are cleared together, so no followed view outlives the follow it belongs to; a second
    // call then finds no follow and returns false.
    it->second.follow.reset();
    it->second.follow_view.reset();
    return true;
}

}  // namespace zelto
