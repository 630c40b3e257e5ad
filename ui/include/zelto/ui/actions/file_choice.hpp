#pragma once
// The host's file dialogs beside the frame loop: the answer comes back in a later frame of the window
// that asked, which then goes on with what was chosen.
#include <filesystem>
#include <functional>

#include "zelto/ui/state/shell_host.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// Goes on in the frame of the window that asked.
using FileChoiceThen = std::function<void(WindowFrame, const std::filesystem::path&)>;

// Shows the dialog for the frame's window; `then` runs with the path chosen: at once when the host answers
// at once, else at the start of a later frame of that window. Nothing runs for a dialog cancelled or for a window
// gone meanwhile. While one dialog is open another is refused with a status line.
void shell_choose_file(WindowFrame wf, FileChoice choice, FileChoiceThen then);
// The open dialog's answer for the frame's window, once it has come (at the start of its layout).
void shell_take_file_choice(WindowFrame wf);
bool shell_file_choice_open(const UiState& ui);

}  // namespace zelto::shell
