#include "zelto/ui/panels/layers/branch_form.hpp"
#include "zelto/ui/shell/layers_state.hpp"
#include "zelto/ui/shell/state.hpp"

namespace zelto {

void ui_open_branch_form(shell::UiState& ui) {
    ui.window.layers->tab = shell::LeftTab::File;
    ui.window.layers->collapsed = false;
    ui.window.version_history_open = true;
}

}  // namespace zelto
