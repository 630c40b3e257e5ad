#pragma once
// One window's whole interface for a frame: tab bar, rail, side panels, the canvas with its toolbar,
// the panel edges, then what floats above (dialogs, the toast).
#include <optional>

#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// The window's whole frame (a toolkit frame must be open). The toast's timing and a waiting layer
// rename ask for repaints through the state's `repaint`.
void show_main_layout(WindowFrame f, UiContext& ctx);

// What the region navigation of the window runs through in the shell: its layers list's arrows (ArrowDown,
// ArrowLeft, ArrowRight, ArrowUp) and the key-action runner.
A11yNavHooks shell_nav_hooks(WindowFrame f);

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
