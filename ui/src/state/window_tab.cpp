/*
 * Maps tabs to windows and runs commands on the tab a window shows. Id 0 stands for the main
 * window, which owns the tabs no secondary window lists. Lookups by window id check that
 * ownership, while those without one return the engine's active tab as it is.
 */
#include "zelto/ui/state/window_tab.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

std::uint64_t window_of_tab(const UiState& ui, std::uint64_t tab_id) {
    for (const SecondaryWindow& w : ui.secondary_windows)
        if (std::ranges::find(w.tabs, tab_id) != w.tabs.end()) return w.id;
    return 0;
}

std::uint64_t current_window_id(const UiState& ui) { return ui.current_window.value_or(0); }

// The candidate is the active tab for the current window, and the saved or remembered id for the
// others.
const DocTab* window_tab(const UiState& ui, std::uint64_t w) {
    std::optional<std::uint64_t> id;
    if (w == current_window_id(ui)) {
        if (const DocTab* t = ui.engine.active_tab()) id = t->id;
    } else if (w == 0) {
        id = ui.main_saved_tab;
    } else {
        for (const SecondaryWindow& s : ui.secondary_windows)
            if (s.id == w) id = s.remembered_tab;
    }
    if (!id) return nullptr;
    // A remembered id may be stale: if tab 7 now belongs to window 2, asking for window 1 gives
    // null.
    for (const DocTab& t : ui.engine.tabs)
        if (t.id == *id) return window_of_tab(ui, t.id) == w ? &t : nullptr;
    return nullptr;
}

DocTab* window_tab(UiState& ui, std::uint64_t w) {
    const DocTab* t = window_tab(std::as_const(ui), w);
    return t ? ui.engine.tab_by_id(t->id) : nullptr;
}

const DocTab* window_tab(const UiState& ui) { return ui.engine.active_tab(); }

DocTab* window_tab(UiState& ui) { return ui.engine.active_tab(); }

TabId window_tab_id(const UiState& ui) {
    const DocTab* tab = window_tab(ui);
    return tab ? tab->id : 0;
}

CmdResult shell_execute(UiState& ui, std::string_view id, const Json& params) {
    // When the active tab is not owned by the current window, the command runs without a tab id.
    if (const DocTab* tab = window_tab(ui, current_window_id(ui))) return ui.engine.execute(tab->id, id, params);
    return ui.engine.execute(id, params);
}

}  // namespace zelto::shell
