// Stand-in: team libraries come with live sessions.
#include "zelto/ui/standins/libraries.hpp"

namespace zelto::shell {

void library_refresh_team_stand_in(Engine&) {}

std::optional<std::string> library_active_edit_link_stand_in(const Engine&) { return std::nullopt; }

bool library_request_pending_stand_in(const Engine&, std::string_view) { return false; }

}  // namespace zelto::shell
