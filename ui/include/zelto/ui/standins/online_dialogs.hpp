#pragma once
// Stand-in for the rename and remove dialogs of the online files list until they are built: the
// entry changes nothing on the server and says so.
#include <string_view>

namespace zelto::shell {

struct UiState;

// Logs the request and shows "Renaming and removing online files from this list are not available
// in this build yet"; no command runs.
void online_file_dialog_stand_in(UiState& ui, std::string_view name);

}  // namespace zelto::shell
