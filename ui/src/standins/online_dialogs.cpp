// Stand-in: the online files list's rename and remove dialogs come later.
#include "zelto/ui/standins/online_dialogs.hpp"

#include <fmt/format.h>

#include <string>

#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

void online_file_dialog_stand_in(UiState& ui, std::string_view name) {
    if (ui.host) ui.host->log_warning("zelto_ui", fmt::format("online_file_dialog: no dialog to rename or remove {}", name));
    ui.status = StatusLine{
        std::string(ui_tr_text("Renaming and removing online files from this list are not available in this build yet")),
        std::nullopt};
}

}  // namespace zelto::shell
