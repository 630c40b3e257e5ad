#pragma once
// The focus ring drawn at the end of a frame around the widget the keyboard moved focus to, and the
// context menu asked for from the keyboard, placed next to the current selection.
#include <optional>

#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/theme/color.hpp"

struct ImDrawList;

namespace zelto {

struct UiFocusRing {
    UiRect rect;          // the ring rectangle; the stroke lies outside it
    float width = 2;      // points
    float radius = 6;     // corner radius of the ring rectangle
    UiColor color;
    UiLayer layer;        // the focused widget's layer
};

// Once per frame, after panels, menus, dialogs and toasts: opens a context menu asked for by the keyboard
// (`a11y_context_menu_open`, dropped over a dialog), keeps the popup opener record only while a
// menu is open, lets focus follow the selected layer row for a few frames, and gives (and paints, inside
// a toolkit frame) the ring around the focused widget; none when no ring shows.
std::optional<UiFocusRing> a11y_focus_ring(WindowFrame wf, UiContext& ctx);
// Paints a ring: 2 points outside its rectangle, rounded.
void ui_paint_focus_ring(ImDrawList& list, const UiFocusRing& ring);

// Places the context menu asked for from the keyboard: under the focused layer row when the layers panel
// holds the keyboard, else at the selection's lower-left corner on the canvas (its centre when that lies
// outside), and stores the request.
void a11y_context_menu_open(WindowFrame wf, UiContext& ctx, bool layers_hold_keyboard);

}  // namespace zelto
