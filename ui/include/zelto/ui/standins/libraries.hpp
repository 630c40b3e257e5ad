#pragma once
// Stand-ins for team libraries until live sessions bring them: the refresh does nothing, no server link
// of this file is known and no server request is ever pending.
#include <optional>
#include <string>
#include <string_view>

namespace zelto {
class Engine;
}

namespace zelto::shell {

void library_refresh_team_stand_in(Engine& engine);
// The file's own server link with edit access: none without live sessions.
std::optional<std::string> library_active_edit_link_stand_in(const Engine& engine);
// Whether a server request of the command is waiting: never without live sessions.
bool library_request_pending_stand_in(const Engine& engine, std::string_view command);

}  // namespace zelto::shell
