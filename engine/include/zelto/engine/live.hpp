#pragma once
// What hosts of the engine run for its live sessions: the network step once a frame and the sync
// pass after it (the app frame and the command runner both pump them).
#include <cstdint>
#include <optional>
#include <string>

namespace zelto {

class Engine;
struct OnlineFile;

// Takes the link's events and applies them; true when there was at least one.
bool live_background_step(Engine& e);
// Ends the sessions whose origin tab was closed; a join on its way moves to the active tab.
void live_prune_sessions(Engine& e);
// One sync pass: pruning, then each session's incoming changes, its tab's local edits and presence.
void live_sync_now(Engine& e);
// The tab's local edits into its session (none while the tab is busy or its sends are held).
void live_send_local_changes(Engine& e, std::uint64_t tab, const std::optional<std::string>& label);
// The session's queued incoming messages into its tab.
void live_apply_incoming(Engine& e, std::uint64_t session);
// Undo or redo of this user's own steps in the active tab's session; true when one was taken.
bool live_session_undo(Engine& e, bool undo);
// The session's presence to its peers when it changed since the last send; ends following once the
// user moves their view away from the followed one.
void live_send_presence(Engine& e, std::uint64_t session);
// Cleans a record of an online file, read from the preferences or made when a publish ends; false:
// the record is unusable and is dropped.
bool online_file_sanitize(OnlineFile& f);
// Sets the live hooks the core calls (local edits, session undo) on a new engine.
void live_install_hooks(Engine& e);

}  // namespace zelto
