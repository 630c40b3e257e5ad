#pragma once
// The block of the window being drawn, for sources that read nothing else of the interface state: they
// include this and `window_ui.hpp` instead of the whole state.
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// `UiState::win()`: the view's block while a secondary window's frame holds one, else the main window's.
WindowUi& window_ui(UiState& ui);
const WindowUi& window_ui(const UiState& ui);
// The frame of the window being drawn, for callers not yet handed one by the shell.
[[nodiscard]] WindowFrame current_window_frame(UiState& ui);

}  // namespace zelto::shell
