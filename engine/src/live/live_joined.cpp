// The files this computer joined as a guest: kept once a session's file arrives, renamed with it, and
// joined again by the invite the session was given, long after the code it came in by has expired.
#include <algorithm>

#include "live/live_online.hpp"
#include "live/live_step.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

// The invite with its token a guest's session came in by: a code's answer named the file and its
// token, which the welcome's invite carries.
std::optional<Invite> joined_invite(const LiveSession& s, std::string& link) {
    if (s.hosted || !s.participant || !s.participant->guest || !s.file.empty() || s.published) return std::nullopt;
    link = s.server;
    if (const auto joined = parse_invite_link(s.server); !joined || joined->code) link = s.participant->link;
    auto invite = parse_file_invite(link);
    if (!invite || invite->file.empty() || invite->token.empty()) return std::nullopt;
    return *invite;
}

bool same_joined(const JoinedFile& f, std::string_view server, std::string_view file) {
    return f.file == file && live_same_server(f.server, server);
}

}  // namespace

void live_joined_keep(Engine& e, const LiveSession& s) {
    std::string link;
    const auto invite = joined_invite(s, link);
    if (!invite) return;
    JoinedFile f{server_url(invite->server), invite->file, s.participant->file_name, link, 0};
    // One's own file is listed among the online files already, and opened from there as its owner.
    if (live_online_record(e, f.server, f.file)) return;
    if (!joined_file_sanitize(f)) return;
    f.opened = static_cast<std::uint64_t>(std::max<std::int64_t>(e.context().unix_clock(), 0));
    auto& list = engine_prefs(e).joined_files;
    std::erase_if(list, [&](const JoinedFile& o) { return same_joined(o, f.server, f.file); });
    list.insert(list.begin(), std::move(f));
    if (list.size() > kJoinedFilesKept) list.resize(kJoinedFilesKept);
}

void live_joined_rename(Engine& e, const LiveSession& s, std::string_view name) {
    std::string link;
    const auto invite = joined_invite(s, link);
    if (!invite) return;
    const std::string server = server_url(invite->server);
    for (JoinedFile& f : engine_prefs(e).joined_files)
        if (same_joined(f, server, invite->file)) f.name = live_text_clean(name, 256);
}

std::optional<std::size_t> live_joined_find(const Engine& e, std::string_view file, const std::optional<std::string>& server) {
    const auto& list = e.prefs().joined_files;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].file == file && (!server || live_same_server(list[i].server, *server))) return i;
    return std::nullopt;
}

const LiveSession* live_joined_session(const Engine& e, const JoinedFile& f) {
    for (const auto& [id, s] : e.live_state().sessions) {
        if (!live_status_active(s.status)) continue;
        const std::string& link = s.participant ? s.participant->link : s.server;
        for (const std::string* l : {&s.server, &link})
            if (const auto invite = parse_file_invite(*l); invite && invite->file == f.file && live_same_server(server_url(invite->server), f.server))
                return &s;
    }
    return nullptr;
}

}  // namespace zelto
