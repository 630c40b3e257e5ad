#pragma once
// The action palette: every command of the catalogue and the menus' dialog and copy-format actions,
// filtered by the typed text, ranked, and run through the menu action runner.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

struct PaletteRow {
    std::string label;  // translated
    std::string_view action;
    std::string shortcut;  // display form; empty when none
};

inline constexpr std::size_t kPaletteMaxRows = 60;
inline constexpr float kPaletteWidth = 520;

// Matching rows in rank order (neighbouring duplicates removed); every match, not only those drawn.
std::vector<PaletteRow> palette_results(std::string_view query);

// The highlighted row after the arrow keys of a frame: down and up step and wrap around the rows shown.
std::size_t palette_highlight_step(std::size_t at, std::size_t rows, bool down, bool up);
// The row Enter runs, kept per window; a changed query puts it back on the first row.
std::size_t palette_highlight(UiContext& ctx);
void palette_highlight_set(UiContext& ctx, std::size_t row);

// Draws the open palette near the top centre of the window (a toolkit frame must be open). Escape
// closes it; Enter runs the highlighted row, a click the clicked one, and either closes it.
void show_palette(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
