#pragma once
// The online list's "Remove from server" and "Rename on the server" dialogs, opened from a file's
// actions menu by storing the file in `LiveUi::online_remove` / `online_rename`.
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

struct OnlineFileAsk;

// Escape closes both dialogs, whichever is open: a press with Shift or Alt held counts, one with Ctrl
// does not, and the press is taken from the frame's input.
void online_dialogs_escape(UiState& ui, UiContext& ctx);
// Draws whichever dialog is open (after its Escape) and acts on its buttons; once a frame.
void online_dialogs_show(WindowFrame wf, UiContext& ctx);
// Open a dialog for the file; the rename box starts with the file's name and takes the keyboard.
void online_remove_dialog_open(UiState& ui, OnlineFileAsk file);
void online_rename_dialog_open(UiState& ui, OnlineFileAsk file);

}  // namespace zelto::shell
