#pragma once
// The "Local variables" window: opened by storing its state in the window's interface state, drawn
// by the dialog pass every frame while that state exists.
#include <optional>
#include <string>

#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// Stores the default state when the window is closed; an open window is left as it is.
void variables_window_open(WindowFrame wf);
// Replaces the state with one selecting the library and collection (each by id or name).
void variables_window_open_at(WindowFrame wf, std::optional<std::string> library, std::optional<std::string> collection);
// Closes the window, ending a number drag it left open.
void variables_window_close(WindowFrame wf);

void show_variables_window(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
