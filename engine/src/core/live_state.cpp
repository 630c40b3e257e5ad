/*
 * Answers read-only questions about the live-session records: which session a tab shows or belongs
 * to, whether editing there is blocked and why, and whether two server addresses mean the same
 * server. The edit-block and in-session checks look up a session by the tab showing it, while
 * live_session_of_tab prefers the origin tab. Address comparison trims, lowercases and strips both
 * sides before comparing them as text.
 */
#include "zelto/engine/live_state.hpp"

#include "core/live_incoming.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/collab/management.hpp"
#include "zelto/collab/replica.hpp"

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {
namespace {

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Steps by whole code points, so multi-byte spaces are trimmed too. `first` staying at s.size()
// means no visible character was found; `last` is the end of the latest one. For " ab " they end
// as 1 and 3, giving "ab". The result views into `s`.
std::string_view trim_white_space(std::string_view s) {
    std::size_t first = s.size(), last = 0;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        std::size_t n = utf8_decode_at(s, i, c);
        if (!is_white_space(c)) {
            if (first == s.size()) first = i;
            last = i + n;
        }
        i += n;
    }
    return first == s.size() ? std::string_view{} : s.substr(first, last - first);
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

const LiveSession* live_session_shown_in(const LiveState& live, std::uint64_t tab) {
    for (const auto& [id, s] : live.sessions)
        if (s.tab == tab) return &s;
    return nullptr;
}

std::optional<std::uint64_t> live_session_of_tab(const LiveState& live, std::optional<std::uint64_t> tab) {
    // Records made before a start names its tab go by the tab they are shown in.
    std::optional<std::uint64_t> best;
    bool best_shown = false;
    for (const auto& [id, s] : live.sessions) {
        // An origin tab, once set, decides alone, even if the session is shown elsewhere. An empty
        // `tab` matches sessions that have neither.
        if ((s.origin_tab ? s.origin_tab : s.tab) != tab) continue;
        const bool shown = s.tab.has_value();
        // A shown session beats one that is not shown; between equals the later in map order wins.
        if (!best || shown >= best_shown) {
            best = id;
            best_shown = shown;
        }
    }
    return best;
}

bool live_status_active(const LiveStatus& status) {
    return std::holds_alternative<live_status::Connecting>(status) ||
           std::holds_alternative<live_status::Live>(status) || std::holds_alternative<live_status::Reconnecting>(status);
}

std::optional<std::string> live_edit_block_reason_for_tab(const LiveState& live, std::uint64_t tab) {
    static constexpr const char* kViewOnly = "View only: the link you joined with lets you see this file, not change it";
    static constexpr const char* kPublishing =
        "The file is being published: you can edit it again once it is on the server";
    const LiveSession* s = live_session_shown_in(live, tab);
    if (!s) return std::nullopt;
    // With a replica its access alone decides; status, kind and the flags below are not consulted.
    if (s->replica) {
        if (s->replica->access == Access::view) return kViewOnly;
        return std::nullopt;
    }
    // Until the file arrives, a session this app doesn't host is still on its way to the server.
    if (live_status_active(s->status) && (!s->participant || s->participant->guest))
        return kPublishing;
    if (s->kind == LiveSessionKind::live && s->view_only) return kViewOnly;
    if (s->kind == LiveSessionKind::onlineFile && s->publishing) return kPublishing;
    return std::nullopt;
}

bool live_tab_in_session(const LiveState& live, std::uint64_t tab) {
    const LiveSession* s = live_session_shown_in(live, tab);
    return s && (s->replica || s->kind != LiveSessionKind::onlineFile);
}

std::string live_server_without_query(std::string_view address) {
    // Without a '?', find gives npos and substr keeps the whole address.
    return std::string(trim_white_space(address.substr(0, address.find('?'))));
}

std::string live_server_normalise(std::string_view address) {
    std::string s = ascii_lower(live_server_without_query(address));
    while (!s.empty() && s.back() == '/') s.pop_back();
    const std::string_view port = s.size() > 5 && s.starts_with("wss://") ? ":443" : ":80";
    if (ends_with(s, port)) s.resize(s.size() - port.size());
    return s;
}

bool live_same_server(std::string_view a, std::string_view b) {
    return live_server_normalise(a) == live_server_normalise(b);
}

// Defaulted in this file, so member moves and destruction are compiled where the replica and
// incoming headers are included.
LiveSession::LiveSession() = default;
LiveSession::LiveSession(LiveSession&&) noexcept = default;
LiveSession& LiveSession::operator=(LiveSession&&) noexcept = default;
LiveSession::~LiveSession() = default;

LiveState::LiveState(LiveState&&) noexcept = default;
LiveState& LiveState::operator=(LiveState&&) noexcept = default;
LiveState::~LiveState() = default;

}  // namespace zelto
