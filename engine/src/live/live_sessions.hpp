#pragma once
// The engine's live-session records: making ids, adding a record in place of the ones it replaces,
// ending a session that can't go on, and finding the open file's session.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

class Engine;

// The id a new start would take: one past the last, saturating.
std::uint64_t live_next_session_id(const LiveState& live);
// Puts the record under its id, after closing and removing the sessions of the same origin tab that
// ended or, when the record is shown, that are shown too.
void live_session_insert(Engine& e, LiveSession record);
// The session ends with a reason; the record stays (failed) so the open file still reports why.
// `for_good`: the host refused the member or ended its session, so the same link can't take it back.
void live_session_fail(Engine& e, std::uint64_t id, const std::string& message, bool for_good = false);
// The guest's own words for a host's refusal: a rejoin by the same link is refused again.
bool live_failure_refused(std::string_view reason);
// The user's batches a replica holds that the host hasn't confirmed (follow-ups not counted).
std::size_t live_unconfirmed_changes(const ClientReplica& replica);
// The session the tab is in (a command's tab, the shown one), or the idle record.
const LiveSession& live_open_session(const Engine& e, std::optional<std::uint64_t> tab);
LiveSession* live_open_session_mut(Engine& e, std::optional<std::uint64_t> tab);
// The name sent with a start: trimmed, "You" as none, controls dropped, 64 characters.
std::string live_display_name(std::string_view user_name);
// A JSON integer that is not negative (a fraction, a text or a boolean is none).
std::optional<std::uint64_t> live_json_whole(const Json& v);
// The status words: off, connecting, live, reconnecting, failed.
std::string_view live_status_text(const LiveStatus& status);
// The engine's record of who this app is, from what the network layer says.
LiveParticipant live_participant_of(const SessionInfo& info);

}  // namespace zelto
