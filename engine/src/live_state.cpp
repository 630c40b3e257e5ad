/*
 * Answers questions about a tab by scanning the sessions for one whose shown tab matches; the edit
 * block and in-session checks both build on that lookup, and no match means no block and no
 * session.
 */
#include "zelto/engine/live_state.hpp"

namespace zelto {

const LiveSession* live_session_shown_in(const LiveState& live, std::uint64_t tab) {
    for (const auto& [id, s] : live.sessions)
        if (s.tab == tab) return &s;
    return nullptr;
}

std::optional<std::uint64_t> live_session_of_tab(const LiveState& live, std::optional<std::uint64_t> tab) {
    // Without this check an empty tab would equal the empty tab of a session that is not shown
    // anywhere.
    if (!tab) return std::nullopt;
    for (const auto& [id, s] : live.sessions)
        if (s.tab == tab) return id;
    return std::nullopt;
}

std::optional<std::string> live_edit_block_reason_for_tab(const LiveState& live, std::uint64_t tab) {
    const LiveSession* s = live_session_shown_in(live, tab);
    if (!s) return std::nullopt;
    if (s->kind == LiveSessionKind::live && s->view_only)
        return "View only: the link you joined with lets you see this file, not change it";
    if (s->kind == LiveSessionKind::onlineFile && s->publishing)
        return "The file is being published: you can edit it again once it is on the server";
    return std::nullopt;
}

// An online file open in the tab does not count as a session here.
bool live_tab_in_session(const LiveState& live, std::uint64_t tab) {
    const LiveSession* s = live_session_shown_in(live, tab);
    return s && s->kind != LiveSessionKind::onlineFile;
}

}  // namespace zelto
