#pragma once
// The live session of the document a window shows, as the collaboration controls read it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/engine/live_state.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// "off", "connecting", "live", "reconnecting" or "failed".
const char* live_status_name(const zelto::LiveStatus& status);
bool live_is_live(const zelto::LiveStatus& status);
// The engine has a link that can reach the network (a build that can only join has none).
bool live_network_available(const UiState& ui);
// A run of the command is parked until a server answers.
bool live_command_waiting(const UiState& ui, std::string_view command);
// The engine's notice after a command or the network step, shown as the toast (F9: cleaned and cut).
void live_show_notice(UiState& ui);
// A peer's name fit to show, saying so when the host hasn't heard from it for a while.
std::string live_peer_shown_name(const zelto::LiveSession& s, std::uint32_t client, std::string_view name);

}  // namespace zelto::shell
