#pragma once
// Which window a document belongs to, the document a window shows, and commands run on it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto {
struct DocTab;
}  // namespace zelto

namespace zelto::shell {

// The secondary window whose list holds the tab; 0 (the main window) when none does.
std::uint64_t window_of_tab(const UiState& ui, std::uint64_t tab_id);
// The document window `w` shows: for the main window the engine's current tab while that is its own,
// else the one it showed last (a secondary window's command moved the engine to that window's
// document); for a secondary window the one its record keeps; none when it shows none of its own.
const DocTab* window_tab(const UiState& ui, std::uint64_t w);
DocTab* window_tab(UiState& ui, std::uint64_t w);
// Its id for the engine's entries that take one; an id no open tab has when it shows none.
TabId window_tab_id(const UiState& ui, std::uint64_t w);
// The main window keeps the document it shows now, for when the engine's current tab moves to another
// window's.
void shell_note_main_tab(UiState& ui);
// Makes the record keep one of the window's own documents: the one it keeps when still its own, else
// its first; left alone when it has none.
void shell_settle_window_tab(UiState& ui, SecondaryWindow& w);

// After window `window`'s command or layout: when the engine's current tab became another window's
// document, that window shows it and comes to the front, unless a document was closed meanwhile (fewer
// than `tabs_before` tabs).
void shell_follow_active_tab(UiState& ui, ShellWindowId window, std::size_t tabs_before);
// After secondary window `window`'s command or layout moved the engine's current tab to tab `moved`: a
// document opened meanwhile (an id past `largest`) joins the window, and the window owning the tab shows
// it; then the window keeps one of its own documents. Nothing for the main window (0).
void shell_settle_move(UiState& ui, ShellWindowId window, std::optional<TabId> moved, TabId largest,
                       std::size_t tabs_before);

// Runs the command for window `window` (0: the main one) on the document it shows (the engine's current
// one when it shows none of its own), nothing more: no effects applied, no failure reported. A
// move the command made from a secondary window (an open, a switch) goes to the window showing the
// tab it moved to; the engine's current tab changes only by such a move.
[[nodiscard]] CmdResult shell_execute(UiState& ui, ShellWindowId window, std::string_view id, const Json& params);
// A secondary window no longer listed (closed since it asked for something); the main window (0) never is.
bool shell_window_gone(const UiState& ui, ShellWindowId window);

// As shell_execute, but a run that asks a server parks instead of waiting for its answer: the error is
// then CmdError::waiting_for_server(), and the result comes from the frame's network step under the run's
// number (put in `run` when given). Other parked runs of the command stand beside it.
[[nodiscard]] CmdResult shell_execute_or_park(UiState& ui, ShellWindowId window, std::string_view id,
                                              const Json& params, std::uint64_t* run = nullptr);

}  // namespace zelto::shell
