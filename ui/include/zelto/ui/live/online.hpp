#pragma once
// The home screen's Online section: the join box with the status of the session it started, and the
// user's online files.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto {
struct OnlineFile;
struct JoinedFile;
}  // namespace zelto

namespace zelto::shell {

// The entries of an online file's actions menu.
enum class OnlineFileEntry : std::uint8_t {
    clear,
    open,
    start_sharing,
    stop_sharing,
    copy_code,
    copy_link,
    divider,
    rename,
    remove,
    forget,
};
// The entries a file's menu shows, in order: a file the server no longer has can only be cleared;
// while a `collab.manageFile` waits for its server, none that would start another.
std::vector<OnlineFileEntry> live_online_file_menu(const OnlineFile& f, bool manage_pending);

// The line under an online file's name: "{server} · {shared} · Opened {date}" (the day in UTC), or
// "{server} · No longer on the server"; the server in its short form.
// {shared} is "Shared" when the file has a share or `others_in` (someone else is in it now).
std::string online_file_detail(const OnlineFile& f, bool others_in = false);
// The line under a joined file's name: "{server} · Joined · Opened {date}".
std::string joined_file_detail(const JoinedFile& f);

void live_online_section(WindowFrame wf, UiContext& ctx, UiRect content);
// The join box of both home pages: the code or link field, then the status of the session it started;
// once that session is live the home view gives way to its document.
void live_home_join_box(WindowFrame wf, UiContext& ctx, const Tokens& t, float width);
// Sends `collab.manageFile` {server, file, action} with the members of `extra` (an object) added; the
// callback runs once the server said yes, and is dropped on an error, which the runner reports.
void live_online_file_manage(WindowFrame wf, const std::string& server, const std::string& file, std::string_view action,
                             const Json& extra, std::function<void(WindowFrame, const Json&)> done);
// Asks the servers what became of the user's online files (none listed, or a refresh already out: nothing).
void live_online_refresh(WindowFrame wf);

}  // namespace zelto::shell
