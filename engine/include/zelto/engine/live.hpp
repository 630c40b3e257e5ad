#pragma once
// What hosts of the engine run for its live sessions: the network step once a frame and the sync
// pass after it (the app frame and the command runner both pump them).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

class Engine;
struct OnlineFile;
struct JoinedFile;
struct LiveSession;
struct LiveState;
struct LivePeer;

// Takes the link's events and applies them; true when there was at least one, or a host fell silent
// or spoke again.
bool live_background_step(Engine& e);
// Marks the joined sessions whose host hasn't been heard for the quiet time (and clears those heard
// again); true when any changed.
bool live_watch_hosts(Engine& e, std::chrono::steady_clock::time_point now);
// Takes each join code past its expiry off the shares of the sessions and the online-file records;
// true when any went.
bool live_drop_expired_codes(Engine& e, std::uint64_t unix_now);
// Seconds until the next of those codes expires: the frame to look again in.
std::optional<double> live_codes_expire_in(const Engine& e, std::uint64_t unix_now);
// Seconds until the host of a joined session would fall silent, the soonest: the frame to look again in.
std::optional<double> live_host_quiet_in(const Engine& e, std::chrono::steady_clock::time_point now);
// Ends the sessions whose origin tab was closed; a join on its way moves to the active tab.
void live_prune_sessions(Engine& e);
// One sync pass: pruning, then each session's incoming changes, its tab's local edits and presence.
void live_sync_now(Engine& e);
// The tab's local edits into its session (none while the tab is busy or its sends are held).
void live_send_local_changes(Engine& e, std::uint64_t tab, const std::optional<std::string>& label);
// The session's queued incoming messages into its tab.
void live_apply_incoming(Engine& e, std::uint64_t session);
// Undo or redo of this user's own steps in the tab's session; true when one was taken.
bool live_session_undo(Engine& e, std::uint64_t tab, bool undo);
// The session's presence to its peers when it changed since the last send; ends following once the
// user moves their view away from the followed one.
void live_send_presence(Engine& e, std::uint64_t session);
// Cleans a record of an online file, read from the preferences or made when a publish ends; false:
// the record is unusable and is dropped.
bool online_file_sanitize(OnlineFile& f);
// The same for a file joined as a guest: its invite must name that file, with a token, on its server.
bool joined_file_sanitize(JoinedFile& f);
// Who this app was in an online file it has open, for the note beside the file's recovery copy: the
// next start rejoins from it (`collab.recoverFile`). None for a tab that is no such file.
struct LiveRecoveryNote {
    std::string server;  // without its query
    std::string file;
    std::uint64_t session = 0;
    std::uint32_t client = 0;
    std::uint64_t seq = 0;
    std::string secret;  // the proof of this place the server gave, written only in its protected form
    // A session another app hosts has no online-file record: the invite it was joined by, token and all,
    // written only in its protected form.
    std::string link;
    // This client's last batch the copy holds, when the copy holds nothing beyond its batches (the tab
    // has no edit the session hasn't made into one): a server that took it has all the copy has.
    std::optional<std::uint64_t> batch{};
};
std::optional<LiveRecoveryNote> live_online_recovery_note(const Engine& e, std::uint64_t tab);
// Recovery copies whose file has come back go in (one edit), open beside it, or open alone when the
// file couldn't be joined; the others wait.
void live_recover_pending(Engine& e);
bool live_has_recoveries(const Engine& e);
// The sessions recovery copies still wait for.
std::vector<std::uint64_t> live_recovery_sessions(const Engine& e);
// The people in a session besides this app's user: its hub gives each person one name, which their
// other tabs share, so peers under one name are one person, and peers under this user's own name are
// this user's other tabs. Peers without a name count each.
std::size_t live_other_people(const LiveSession& s);
// Whether someone besides this user is in that online file now, in one of this app's sessions on it: the
// file is shared whatever links or codes let them in.
bool live_online_others_in(const LiveState& live, std::string_view server, std::string_view file);
// Whether the peer is a tab of this user's own person (under the name the session gave this user).
bool live_peer_is_own(const LiveSession& s, const LivePeer& peer);
// A person's avatar initials: the first character of each of the name's first two words, upper-cased
// in full (one character may become several); "?" for a name without words.
std::string live_user_initials(std::string_view name);
// Sets the live hooks the core calls (local edits, session undo) on a new engine.
void live_install_hooks(Engine& e);

}  // namespace zelto
