#pragma once
// The menu action that opens the version history ready to create a branch.

namespace zelto::shell {
struct UiState;
}  // namespace zelto::shell

namespace zelto {

// The left panel on its first tab, expanded, showing the version history. The history's own text and
// creation form belong to the version history panel's state, which resets them when it opens this way.
void ui_open_branch_form(shell::UiState& ui);

}  // namespace zelto
