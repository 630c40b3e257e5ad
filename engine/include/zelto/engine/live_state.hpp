#pragma once
// The engine's view of live sessions and online-file links: what the core reads to gate edits,
// route undo and hold sending during batches. The collaboration layer fills the records and the hooks.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

class Engine;
class NetworkLink;

enum class LiveSessionKind : std::uint8_t { live, onlineFile };

struct LiveSession {
    std::optional<std::uint64_t> tab;  // the tab it is shown in
    LiveSessionKind kind = LiveSessionKind::live;
    bool view_only = false;
    bool publishing = false;  // an online file whose publishing has not finished
    std::string server;
    std::string file;
    std::optional<std::string> link_server;  // the published link's address
    bool use_link = false;
    std::uint32_t hold = 0;  // sending suspended while positive
    std::vector<std::string> undo_labels;
    std::vector<std::string> redo_labels;
};

struct LiveState {
    // Copies, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    LiveState() = default;
    LiveState(const LiveState&);
    LiveState(LiveState&&) noexcept;
    LiveState& operator=(const LiveState&);
    LiveState& operator=(LiveState&&) noexcept;
    ~LiveState();

    std::map<std::uint64_t, LiveSession> sessions;
    LiveSession default_session;  // used where no session is found; never shown in a tab
    std::shared_ptr<NetworkLink> link;
    // Set by the collaboration layer; absent hooks do nothing.
    std::function<void(Engine&, std::uint64_t tab, const std::optional<std::string>& label)> send_local_changes;
    std::function<bool(Engine&, bool undo)> undo_redo;
};

// The session shown in the tab (the first in id order), if any.
std::optional<std::uint64_t> live_session_of_tab(const LiveState& live, std::optional<std::uint64_t> tab);
// The first session in id order shown in the tab.
const LiveSession* live_session_shown_in(const LiveState& live, std::uint64_t tab);
// Reason why edits of that tab are refused right now, if any.
std::optional<std::string> live_edit_block_reason_for_tab(const LiveState& live, std::uint64_t tab);
// The tab is in a live session (not an online-file link): its changes go to the session.
bool live_tab_in_session(const LiveState& live, std::uint64_t tab);

// The address before its first "?", trimmed of white space: a server key never travels with it.
std::string live_server_without_query(std::string_view address);
// The form two addresses of one server share: no query, ASCII lower case, no trailing "/", and
// without the scheme's default port (":443" after "wss://", ":80" otherwise).
std::string live_server_normalise(std::string_view address);
bool live_same_server(std::string_view a, std::string_view b);

}  // namespace zelto
