#include "zelto/engine/live_state.hpp"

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

bool live_tab_in_session(const LiveState& live, std::uint64_t tab) {
    const LiveSession* s = live_session_shown_in(live, tab);
    return s && s->kind != LiveSessionKind::onlineFile;
}

std::string live_server_without_query(std::string_view address) {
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

LiveState::LiveState(const LiveState&) = default;
LiveState::LiveState(LiveState&&) noexcept = default;
LiveState& LiveState::operator=(const LiveState&) = default;
LiveState& LiveState::operator=(LiveState&&) noexcept = default;
LiveState::~LiveState() = default;

}  // namespace zelto
