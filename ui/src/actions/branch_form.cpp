/*
 * Each action builds a fresh form and hands it to the version history, the save form with no
 * preset values.
 */
#include "actions/branch_form.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/versions.hpp"

namespace zelto {

void ui_open_branch_form(shell::UiState& ui) { shell::version_history_show(ui, shell::version_form_branch()); }

void ui_open_save_version_form(shell::UiState& ui) {
    shell::version_history_show(ui, shell::version_form_new(std::nullopt, {}, {}));
}

}  // namespace zelto
