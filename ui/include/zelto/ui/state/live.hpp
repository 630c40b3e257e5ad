#pragma once
// What the collaboration controls keep between frames: the share popup's choices per window, and the
// dialogs, chat box, report box and drawn peers shared by the whole interface.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

#include "zelto/engine/cmd_error.hpp"

namespace zelto {
struct LiveSession;
struct LiveState;
struct Prefs;
}

namespace zelto::shell {

// A server's answer to "what do you offer", kept with the address it was asked at.
struct LiveServerAnswer {
    std::string server;
    std::shared_ptr<const Json> answer;
};

// One share link of a file published from here, as its server listed it.
struct ShareLinkRow {
    std::string id;
    bool view = false;
    std::string label;
    std::optional<std::string> code;  // a join code made for it here
    std::optional<std::uint64_t> code_expires{};  // when that code stops admitting, seconds since 1970
};

// The Share popup's links of the file published from this window.
struct ShareLinksUi {
    std::string file;  // whose links these are
    std::optional<std::vector<ShareLinkRow>> rows;  // newest first; none: to be asked
    bool asked = false;
    std::size_t access = 1;  // of a new link: 0 edit, 1 view
    std::string label;
    std::string made;  // the link just made, shown once
    std::string made_id;
    // The server's key typed here for a file published with it (the program keeps no owner token for
    // such a file): in memory while this file's popup shows it, never saved.
    std::string server_key;
    bool key_given = false;
};

// Per window (held by `WindowUi`).
struct LiveWindowUi {
    ShareLinksUi share_links;
    bool share_via_local = false;
    bool share_advanced_open = false;
    bool share_this_computer_only = false;
    bool share_remove_confirm = false;
    std::string share_port_text;
    std::string join_code_draft;
    // The server a server's code is asked at, once typed here; none: the preferences' server.
    std::optional<std::string> join_server_draft;
    std::optional<LiveServerAnswer> server_info_answer;
    std::string publish_server_last;
    std::optional<std::uint64_t> home_join_session;  // the session the home screen's join box started
};

struct CursorChatBox {
    std::optional<double> changed_at;  // interface time of the last change; none until typed
    std::string text;
    bool editing = true;
};

// The publish form while it is open.
struct PublishForm {
    std::string server;
    std::string file_name;
    std::optional<LiveServerAnswer> answer;
    // A key about to go to another computer over a plain address waits for a second yes.
    bool confirm_plain = false;
    bool confirmed_plain = false;
    std::string confirm_for;  // the address the question was asked for
};

// A file of the online list that the remove or rename dialog asks about; while renaming, `name` is
// the text being typed.
struct OnlineFileAsk {
    std::string server;
    std::string file;
    std::string name;
};

// Shared by every window (held by `UiState`).
struct LiveUi {
    std::optional<std::string> join_dialog_text;  // the join dialog is open with this text
    bool join_dialog_focus = false;
    // The host an invite link given at start names: shown in the join dialog until it joins or closes.
    std::optional<std::string> join_dialog_host;
    std::optional<std::string> report_reason;  // the report box is open
    bool report_focus = false;
    std::optional<std::uint64_t> report_session;  // the session the box was drawn for
    std::optional<CursorChatBox> chat_box;
    bool chat_box_focus = false;
    // The peers whose arrows the last frame drew, at the page point drawn.
    std::map<std::uint32_t, std::pair<double, double>> peer_cursors_shown;
    std::optional<PublishForm> publish_form;
    bool publish_dialog_opened = false;
    std::optional<std::uint64_t> publish_result_session;
    // The session the presence caches belong to (0: none), and the page point last written as the pointer.
    std::uint64_t presence_session = 0;
    std::optional<std::pair<double, double>> pointer_last;
    // Each peer's chat as last seen, with the frame time it was first seen so.
    std::map<std::uint32_t, std::pair<std::string, double>> peer_chats_seen;
    double presence_frame_time = 0;
    // The online list's "Remove online file" and "Rename online file" dialogs, while open.
    std::optional<OnlineFileAsk> online_remove;
    std::optional<OnlineFileAsk> online_rename;
    bool online_rename_focus = false;  // the rename box takes the keyboard on its next frame
    // Why the last join didn't start, shown under the join field with what was typed, until it changes.
    std::optional<std::string> join_error;
    std::string join_error_text;
};

// The engine's parts the live controls read, so that they need not name the engine.
const zelto::LiveState& live_state_of(const UiState& ui);
// Where the user's pointer is on the session's page (none: off the canvas), for its next presence.
void live_set_cursor(UiState& ui, std::uint64_t session, std::optional<std::pair<double, double>> at);
const zelto::Prefs& live_prefs_of(const UiState& ui);
// The engine's notice for the user, taken (none when there is none).
std::optional<std::string> live_notice_take(UiState& ui);
// A command run for window `window` on the engine directly, its failure not reported (for clearing calls and
// the chat line).
zelto::CmdResult live_execute(UiState& ui, ShellWindowId window, std::string_view id, const Json& args);

// The id of the session of the window's document (none: no session), and its record, else the
// engine's idle record.
std::optional<std::uint64_t> live_open_session_id(const UiState& ui, ShellWindowId window);
const zelto::LiveSession& live_open_session(const UiState& ui, ShellWindowId window);
// Opens the cursor chat box with the user's current chat, unless it is being typed in.
void live_chat_box_open(WindowFrame wf);
// Opens the join dialog with the text, its field focused.
void live_join_dialog_open(UiState& ui, std::string text);
// Opens the publish form afresh with the last server and the document's name; false (nothing opened)
// when the engine has no link to publish through.
bool live_publish_form_open(WindowFrame wf);

}  // namespace zelto::shell
