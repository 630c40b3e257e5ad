#pragma once
// The main window's frame in its fixed order (statistics, language and theme, autosave, results that
// waited for a server, the layout, preferences) and the main window's title.
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct ServerResult;  // server_result.hpp

inline constexpr double kAutosaveSeconds = 1800;
inline constexpr std::string_view kAutosaveCommand = "version.autosave";

// Hands each result, front to back, to the first callback waiting for its id (other callbacks of
// that id keep waiting); a value without a callback is dropped, an error is reported either way.
void shell_take_server_results(UiState& ui, std::vector<ServerResult> results);

// Runs the autosave command straight on the engine for every open document, each made active in turn,
// and restores the active document. A failure is one warning for that document: no toast, no status.
void autosave_pass(UiState& ui, std::string_view command = kAutosaveCommand);

// One frame of the main window (a toolkit frame must be open, `ctx` on the main window). What the
// window loop must do afterwards is in `ui.repaint` (cleared here first) and `ui.fonts_pending`.
void update_frame(UiState& ui, UiContext& ctx);
// The frame's network step: what the sessions' peers sent, then the results that waited for a server.
// Also run before commands answered between frames, so they see what a frame would have.
void shell_network_step(UiState& ui);

// "Menu – Zelto", "Menu • – Zelto" with unsaved changes, "Zelto" without a document of this window.
std::string main_window_title(const UiState& ui);

}  // namespace zelto::shell
