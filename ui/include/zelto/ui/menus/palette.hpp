#pragma once
// The action palette: every command of the catalogue and the menus' dialog and copy-format actions,
// filtered by the typed text, ranked, and run through the menu action runner.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context.hpp"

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

// Draws the open palette near the top centre of the window (a toolkit frame must be open). Escape
// closes it; a picked row closes it and runs.
void show_palette(UiState& ui, UiContext& ctx);

}  // namespace zelto::shell
