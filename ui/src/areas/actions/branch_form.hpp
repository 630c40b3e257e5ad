#pragma once
// The menu actions that open the version history with a form: a new branch, or a new version.

#include "zelto/ui/state/window_frame.hpp"

namespace zelto {

// The left panel on its first tab, expanded, showing the version history with the form open in place
// of any other and no deletion pending.
void ui_open_branch_form(shell::WindowFrame wf);
void ui_open_save_version_form(shell::WindowFrame wf);

}  // namespace zelto
