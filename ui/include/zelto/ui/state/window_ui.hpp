#pragma once
// One window's block of the interface state and the per-window fields beside it.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "zelto/base/heap_box.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/state/render_worker.hpp"
#include "zelto/ui/state/canvas.hpp"
#include "zelto/ui/state/dialogs.hpp"
#include "zelto/ui/state/focus.hpp"
#include "zelto/ui/state/home.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/menus.hpp"
#include "zelto/ui/state/panels.hpp"
#include "zelto/ui/state/pickers.hpp"
#include "zelto/ui/state/plugins.hpp"
#include "zelto/ui/state/present.hpp"
#include "zelto/ui/state/typography.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/keys.hpp"
#include "zelto/ui/state/layout.hpp"
#include "zelto/ui/state/regions.hpp"
#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

struct CommentsUi;
struct DevUi;
struct LayersUi;
struct VersionsUi;

// One window's block, owned by its window: the main window's by the interface state, a secondary
// window's by its record. A frame function reaches it through the `WindowFrame` it is handed.
struct WindowUi {
    // Defined beside the panels' state, so only the files that look inside it include it.
    WindowUi();
    WindowUi(WindowUi&&) noexcept;
    WindowUi& operator=(WindowUi&&) noexcept;
    ~WindowUi();

    HeapBox<CommentsUi> comments;
    PresentUi present;  // present mode, the preview pane and their options
    // The window has no system frame and draws its own resize edges: a trait of the window itself, which
    // the program sets and a window opened from it copies, not of a section it draws.
    bool resize_edges = false;
    CanvasUiState canvas;    // the canvas's rectangle, gestures, image and render worker
    TypographyUi typography;  // the Design tab's text-style preview
    PanelsUi panels;          // the side panels' widths and pages
    HeapBox<LayersUi> layers;  // the left panel's and layers list's own state
    HeapBox<VersionsUi> versions;  // the version history's forms and the branch review window
    HeapBox<DevUi> dev;            // the Inspect tab's filter and caches
    HomeUi home_view;  // the home view's own state
    LiveWindowUi live;  // the share popup's choices
    DialogsUi dialogs;  // the dialogs' open flags and fields
    FocusUi focus;      // where the keyboard focus stands
    LayoutUi layout;    // the panels' regions and the frame's timings, as the shell measured them
    MenusUi menus;      // the main and context menus, the open flyout, the palette, a menu entry's question
    PluginsWindowUi plugins_window;
    PickersUi pickers;  // the colour popup, the variables window and the style picker while open
};

// The starting block of a new window.
WindowUi window_state_default();

// A window's keyboard regions and keys beside its block, reached through its `WindowFrame`.
struct WindowExtra {
    A11yRegions regions_known;
    A11yRegions regions_recording;
    KeysState keys;
};

}  // namespace zelto::shell
