#pragma once
// Stand-in for the interactions editor's side of the variable picker until the editor is built: a
// variable chosen for a prototype action changes nothing and says so.
#include <string_view>

namespace zelto::shell {

struct UiState;
struct VariablePickerState;

// Logs the choice and shows "The interactions editor is not available in this build yet"; no
// command runs.
void proto_picker_chosen_stand_in(UiState& ui, const VariablePickerState& request, std::string_view variable);

}  // namespace zelto::shell
