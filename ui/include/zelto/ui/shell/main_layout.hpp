#pragma once
// One window's whole interface for a frame: tab bar, rail, side panels, the canvas with its toolbar,
// the panel edges, then what floats above (dialogs, the toast).
#include <optional>

#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

struct UiState;

// The current window's frame (a toolkit frame must be open). The toast's timing and a waiting layer
// rename ask for repaints through `ui.repaint`.
void show_main_layout(UiState& ui, UiContext& ctx);

// What the region navigation runs through in the shell: the layers list's arrows (ArrowDown, ArrowLeft,
// ArrowRight, ArrowUp) and the key-action runner.
const A11yNavHooks& shell_nav_hooks();

// Where the panels go in a window of `screen`, for a frame: the parts that are drawn and their rectangles.
struct MainLayout {
    UiRect tab_bar;
    std::optional<UiRect> rail;
    std::optional<UiRect> left;
    std::optional<UiRect> right;
    UiRect canvas;
};
MainLayout main_layout_rects(UiRect screen, bool ui_hidden, bool left_collapsed, float want_left, float want_right);

}  // namespace zelto::shell
