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
#include "zelto/ui/state/pickers.hpp"
#include "zelto/ui/state/plugins.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/keys.hpp"
#include "zelto/ui/state/layout.hpp"
#include "zelto/ui/state/regions.hpp"
#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

struct CommentsUi;
struct DevUi;
struct LayersUi;
struct PresentState;
struct PreviewPane;
struct VersionsUi;

// One window's block, owned by its window: the main window's by the interface state, a secondary
// window's by its record. A frame function reaches it through the `WindowFrame` it is handed.
struct WindowUi {
    // Defined beside the panels' state, so only the files that look inside it include it.
    WindowUi();
    WindowUi(WindowUi&&) noexcept;
    WindowUi& operator=(WindowUi&&) noexcept;
    ~WindowUi();

    std::optional<PageBox> select_area;
    std::optional<NodeId> layer_target;
    HeapBox<CommentsUi> comments;
    std::optional<CompareWindow> dev_compare;
    std::unique_ptr<PresentState> presentation;  // present mode while set
    std::unique_ptr<PreviewPane> preview;         // the preview pane while set
    std::optional<std::string> palette_query;
    std::optional<BatchRename> batch_rename;
    bool version_history_open = false;
    std::array<float, 2> panel_widths{240, 240};
    bool file_name_focus = false;  // File ▸ Rename: the layers panel's file name field takes the keys
    bool home = false;
    bool icon_gallery_open = false;
    PresentOptions present_options;
    bool text_preview_requested = false;
    bool libraries_open = false;
    RightTab right_tab = RightTab::Design;
    bool resize_edges = false;
    std::uint8_t cursor = 254;  // none
    UiRect canvas_rect{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    CanvasUiState canvas;
    std::optional<RenderWorkerHandle> render_worker;  // started by the window's first frame
    std::optional<TextPreview> text_preview;          // the text-style preview in force
    HeapBox<LayersUi> layers;  // the left panel's and layers list's own state
    HeapBox<VersionsUi> versions;  // the version history's forms and the branch review window
    HeapBox<DevUi> dev;            // the Inspect tab's filter and caches
    HomeUi home_view;  // the home view's own state
    LiveWindowUi live;  // the share popup's choices
    DialogsUi dialogs;  // the dialogs' open flags and fields
    FocusUi focus;      // where the keyboard focus stands
    LayoutUi layout;    // the panels' regions and the frame's timings, as the shell measured them
    MenusUi menus;      // the main and context menus, the open flyout, a menu entry's question
    PluginsWindowUi plugins_window;
    PickersUi pickers;  // the colour popup, the variables window and the style picker while open
    // The find-and-replace bar's texts (find, replace); the bar shows while set.
    std::optional<std::pair<std::string, std::string>> find_replace;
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
