/*
 * Pairs the shared interface state with one window's own state, so code can work on either kind of
 * window alike. Id 0 means the main window.
 */
#include "zelto/ui/state/window_frame.hpp"

#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

DocTab* WindowFrame::tab() const { return window_tab(app, window); }

TabId WindowFrame::tab_id() const { return window_tab_id(app, window); }

WindowFrame main_window_frame(UiState& ui) { return WindowFrame{ui, ui.main_window, ui.main_extra, 0}; }

WindowFrame secondary_window_frame(UiState& ui, SecondaryWindow& rec) {
    return WindowFrame{ui, *rec.ui, *rec.extra, rec.id};
}

std::optional<WindowFrame> frame_of_window(UiState& ui, std::uint64_t id) {
    if (id == 0) return main_window_frame(ui);
    for (SecondaryWindow& rec : ui.secondary_windows)
        if (rec.id == id) return secondary_window_frame(ui, rec);
    // The id belongs to no window now open, so callers must handle an empty result.
    return std::nullopt;
}

}  // namespace zelto::shell
