#pragma once
// Which window a document belongs to, the document a window shows, and commands run on it.
#include <cstdint>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto {
struct DocTab;
}  // namespace zelto

namespace zelto::shell {

// The secondary window whose list holds the tab; 0 (the main window) when none does.
std::uint64_t window_of_tab(const UiState& ui, std::uint64_t tab_id);
// The window whose frame runs: 0 for the main window.
std::uint64_t current_window_id(const UiState& ui);
// The document window `w` shows, as the window itself would show it: the engine's current tab while
// the window's frame runs, else the one the window's record keeps; none when it shows none of its own.
const DocTab* window_tab(const UiState& ui, std::uint64_t w);
DocTab* window_tab(UiState& ui, std::uint64_t w);
// The document of the window being drawn or handled: what its panels and canvas read and act on.
const DocTab* window_tab(const UiState& ui);
DocTab* window_tab(UiState& ui);
// Its id for the engine's entries that take one; an id no open tab has when it shows none.
TabId window_tab_id(const UiState& ui);

// Runs the command on the document of the window being drawn or handled (the engine's current one
// when that window shows none of its own), nothing more: no effects applied, no failure reported.
[[nodiscard]] CmdResult shell_execute(UiState& ui, std::string_view id, const Json& params);

}  // namespace zelto::shell
