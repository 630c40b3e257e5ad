/*
 * Both actions show the version history in the given window, passing a newly built form; the
 * new-version one starts without preset values.
 */
#include "actions/branch_form.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/versions.hpp"

namespace zelto {

void ui_open_branch_form(shell::WindowFrame wf) { shell::version_history_show(wf, shell::version_form_branch()); }

void ui_open_save_version_form(shell::WindowFrame wf) {
    shell::version_history_show(wf, shell::version_form_new(std::nullopt, {}, {}));
}

}  // namespace zelto
