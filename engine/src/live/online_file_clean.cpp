// Cleaning what a stored or answered online-file record holds: no engine state, so the stored
// records' readers (and their fuzz target) use it alone.
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "live/live_step.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab/join_code.hpp"
#include "zelto/collab_net/address.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

// Here rather than beside the session's step, so the stored records' readers link it alone.
std::string live_text_clean(std::string_view text, std::size_t chars) {
    return std::string(utf8_trim_white_space(utf8_strip_controls(utf8_trim_white_space(text), chars)));
}

std::optional<std::string> live_join_code_clean(const std::optional<std::string>& code) {
    if (!code) return std::nullopt;
    auto parsed = collab_join_code_parse(*code);
    if (!parsed) return std::nullopt;
    if (const auto* online = std::get_if<ServerCode>(&*parsed)) return online->text;
    return std::nullopt;
}

bool online_file_sanitize(OnlineFile& f) {
    auto clean_token = [](std::string_view s, std::size_t max) {
        if (s.empty() || s.size() > max) return false;
        for (unsigned char c : s)
            if (c <= 0x20 || c == 0x7F) return false;
        return true;
    };
    std::string_view srv = f.server;
    srv = srv.substr(0, srv.find('?'));
    while (!srv.empty() && std::isspace(static_cast<unsigned char>(srv.front()))) srv.remove_prefix(1);
    while (!srv.empty() && std::isspace(static_cast<unsigned char>(srv.back()))) srv.remove_suffix(1);
    f.server = std::string(srv);
    if (!(f.server.starts_with("ws://") || f.server.starts_with("wss://")) || !clean_token(f.server, 512)) return false;
    if (f.file.empty() || f.file.size() > 64) return false;
    for (unsigned char c : f.file)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    // No owner token: a file published with the server's key, kept for its links (the key never is).
    if (!f.owner.empty() && !clean_token(f.owner, 512 * 4)) return false;
    auto link_ok = [&](const std::string& l) { return clean_token(l, 2048) && l.find("://") != std::string::npos; };
    if (!link_ok(f.edit)) return false;
    if (!link_ok(f.view)) f.view.clear();
    if (!clean_token(f.edit_id, 128)) f.edit_id.clear();
    if (!clean_token(f.view_id, 128) || f.view.empty()) f.view_id.clear();
    // Name: trimmed, no control characters (C1 included), at most 256 characters counted after the trim.
    f.name = live_text_clean(f.name, 256);
    if (f.shared && !(link_ok(f.shared->edit.link))) f.shared.reset();
    if (f.shared && f.shared->view && !link_ok(f.shared->view->link)) f.shared->view.reset();
    if (f.shared) {
        f.shared->edit.code = live_join_code_clean(f.shared->edit.code);
        if (f.shared->view) f.shared->view->code = live_join_code_clean(f.shared->view->code);
    }
    return true;
}

bool joined_file_sanitize(JoinedFile& f) {
    if (f.link.size() > kLinkTextMax) return false;
    const auto invite = parse_file_invite(f.link);
    if (!invite || invite->file.empty() || invite->token.empty() || invite->file != f.file) return false;
    f.server = server_url(invite->server);
    f.name = live_text_clean(f.name, 256);
    return true;
}

}  // namespace zelto
