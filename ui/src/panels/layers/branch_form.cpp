/*
 * Opens the version history on a form, either for a new branch or for saving a version with its
 * starting values empty.
 */
#include "zelto/ui/panels/layers/branch_form.hpp"
#include "zelto/ui/shell/state.hpp"
#include "zelto/ui/shell/versions_state.hpp"
#include "zelto/ui/versions/versions.hpp"

namespace zelto {

void ui_open_branch_form(shell::UiState& ui) { shell::version_history_show(ui, shell::version_form_branch()); }

void ui_open_save_version_form(shell::UiState& ui) {
    shell::version_history_show(ui, shell::version_form_new(std::nullopt, {}, {}));
}

}  // namespace zelto
