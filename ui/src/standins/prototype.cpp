// Stand-in: the interactions editor, which sets a chosen variable into its action, comes later.
#include "zelto/ui/standins/prototype.hpp"

#include <fmt/format.h>

#include <string>

#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

void proto_picker_chosen_stand_in(UiState& ui, const VariablePickerState&, std::string_view variable) {
    ui.host->log_warning("zelto_ui", fmt::format("proto_picker_chosen: no interactions editor to take variable {}",
                                                 variable));
    ui.status = StatusLine{std::string(ui_tr_text("The interactions editor is not available in this build yet")),
                                  std::nullopt};
}

}  // namespace zelto::shell
