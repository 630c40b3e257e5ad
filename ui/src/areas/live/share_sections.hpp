#pragma once
// The Share popup's sections: start sharing, the join code and invite link, a file on a server open only
// to its owner, a hosted session and a joined one; and the rows they share.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/engine/live_state.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto {
struct OnlineFile;
}

namespace zelto::shell {

struct LiveWindowUi;

// Draws the section that fits the window's session (a toolkit frame and the popup must be open).
void live_share_section(WindowFrame wf, UiContext& ctx, const Tokens& t);

void share_start_section(WindowFrame wf, UiContext& ctx, const Tokens& t);
void share_code_section(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::LiveShare& share);
void share_online_file_section(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::LiveShare& share);
void live_hosted_section(WindowFrame wf, UiContext& ctx, const Tokens& t);
void live_joined_section(WindowFrame wf, UiContext& ctx, const Tokens& t);

// The links of the file published in this window's session: each with its role, label, a join code
// and Revoke, and a form that makes a labelled link, on the server the file is on.
void share_links_block(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::PublishedFile& published);
// Whether this program may manage the links of the session's published file: it went up with the server's
// key in this session, or its owner token is known.
bool share_links_manageable(const zelto::LiveSession& s, const std::vector<zelto::OnlineFile>& online_files);
// A file of this program's that went up with the server's key, which isn't kept: its links need the key again.
bool share_links_need_key(const zelto::LiveSession& s, const std::vector<zelto::OnlineFile>& online_files);
// The server listed links of the session's published file in this window's popup: whoever has one gets in.
bool share_links_listed(const WindowUi& w, const zelto::LiveSession& s);
// Asks for that key (kept in the window's memory only), then shows the links block with it.
void share_key_block(WindowFrame wf, UiContext& ctx, const Tokens& t, const zelto::PublishedFile& published);
// The server's address with `key` as its query.
std::string share_server_with_key(std::string_view server, std::string_view key);
// Puts the value on the clipboard and shows `copied` as the toast.
void live_copy_to_clipboard(UiState& ui, std::string_view value, std::string_view copied);
// A labelled value with a "Copy" button that copies it and shows `copied` as the toast.
void live_copy_row(UiContext& ctx, std::string_view label, std::string_view value, std::string_view copied, UiState& ui);
// "Hosted by {operator}" and a "Terms" link (opened only when it is a web address).
void live_hosting_row(UiState& ui, UiContext& ctx, std::string_view operator_name, const Tokens& t, std::string_view terms);
// "The server deletes this file if nobody opens it before {date}."; nothing without an expiry.
void share_expiry_line(UiContext& ctx, UiColor color, std::optional<std::uint64_t> expires);
// The join code or invite link row of width `width` (the draft is the window's join row text).
void share_join_row(WindowFrame wf, UiContext& ctx, float width);
// A join by what was typed: the popup opens where that session was (the local network or online) from now on.
void share_choice_follow_join(WindowFrame wf, std::string_view typed);

// The join code to hand out: the view code for view access, else the edit code; none when missing.
std::optional<std::string> share_code_of(const zelto::LiveShare& share);
// Who the shown code (or, without one, the link) lets in, and to do what.
std::string_view share_reach_text(const zelto::LiveShare& share, bool has_code);
// The share's code (of the access it gives) admitted for its server's time and no longer does.
bool share_code_ran_out(const zelto::LiveShare& share);
// The removal target of a file open only to its owner: (server text, file id), or none.
std::optional<std::pair<std::string, std::string>> share_remove_target(const zelto::LiveSession& s,
                                                                       const zelto::LiveShare& share,
                                                                       const std::vector<zelto::OnlineFile>& online_files);

}  // namespace zelto::shell
