#pragma once
// The interface's state kept from frame to frame: the engine, the current window's block and the
// fields every window shares. A secondary window's block is exchanged with `UiState::window` for the
// length of its frame, so every panel reads the current window at one fixed place.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/doc/export_setting.hpp"
#include "zelto/doc/node_id.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/gesture_token.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/ui/colorpicker/target.hpp"
#include "zelto/ui/canvas/state.hpp"
#include "zelto/ui/home/state.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/keyboard/keys_state.hpp"
#include "zelto/ui/canvas/render_worker.hpp"
#include "zelto/ui/shell/windows/platform.hpp"
#include "zelto/ui/variables/state.hpp"

namespace zelto {
class WorkerFailures;
}

namespace zelto::shell {

struct CommentsUi;
struct LayersUi;
struct VersionsUi;

struct HostClipboardImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// What the shell asks of the platform (file dialogs, the browser, the preferences file, the log).
// The program passes its own services in; the shell never reaches the platform otherwise.
class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                                const std::vector<std::string>& extensions) = 0;
    virtual std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string& suggested,
                                                                const std::vector<std::string>& extensions) = 0;
    // The open dialog starting in `folder` (the folder of the document's file). A host that cannot
    // choose where its dialog starts shows `pick_open_file`'s.
    virtual std::optional<std::filesystem::path> pick_open_file_in(const std::string& title,
                                                                   const std::vector<std::string>& extensions,
                                                                   const std::filesystem::path& /*folder*/) {
        return pick_open_file(title, extensions);
    }
    // A folder to write into. A host without a folder chooser picks none and says so.
    virtual std::optional<std::filesystem::path> pick_folder(const std::string& /*title*/) {
        log_warning("zelto_ui", "choosing a folder is not available");
        return std::nullopt;
    }
    virtual void open_url(const std::string& url) = 0;
    virtual void save_prefs(const Prefs& prefs) = 0;
    // Shows the file in the desktop's file manager. Until the program hands it over: a warning.
    virtual void show_in_folder(const std::string&) { log_warning("zelto_ui", "showing files in their folder is not available"); }
    // One line at warning level under `target` ("zelto_ui", "zelto_ui::render_worker", ...).
    virtual void log_warning(std::string_view target, std::string_view line) = 0;
    // The desktop's wishes, read by the program off the interface thread. Until it tells: no dark
    // preference known, no reduced motion, no language list.
    virtual std::optional<bool> system_dark() { return std::nullopt; }
    virtual bool system_reduce_motion() { return false; }
    virtual std::optional<std::string> system_languages() { return std::nullopt; }
    // The program's version number, shown by the about window; empty until the program tells.
    virtual std::string program_version() { return {}; }
    // A callable that asks the window loop for a frame; it is called from other threads (the render
    // worker) and may outlive this object. None: nothing wakes the loop.
    virtual std::function<void()> repaint_waker() { return {}; }
    // The system clipboard. Until the program hands it over: nothing to read, and a write leaves a
    // warning that the clipboard is not available.
    virtual std::optional<std::string> clipboard_text() { return std::nullopt; }
    virtual void set_clipboard_text(const std::string&) { log_warning("zelto_ui", "the clipboard is not available"); }
    // An image as 8-bit RGBA rows; the buffer may be shorter than the size claims (outside input).
    virtual std::optional<HostClipboardImage> clipboard_image() { return std::nullopt; }
    virtual void set_clipboard_image(std::uint32_t, std::uint32_t, const std::vector<std::uint8_t>&) {
        log_warning("zelto_ui", "the clipboard is not available");
    }
};

// Stand-in used until the program hands its services over: nothing is picked or saved, and every
// call leaves a warning naming what was not available.
class ShellHostUnavailable final : public ShellHost {
public:
    std::optional<std::filesystem::path> pick_open_file(const std::string&, const std::vector<std::string>&) override;
    std::optional<std::filesystem::path> pick_save_file(const std::string&, const std::string&,
                                                        const std::vector<std::string>&) override;
    void open_url(const std::string&) override;
    void save_prefs(const Prefs&) override;
    void log_warning(std::string_view target, std::string_view line) override;
    std::vector<std::string> warnings;  // what was asked for and refused, newest last
};

// Keyboard regions of the window, in the order region cycling walks them; 255 is no region.
enum class A11yRegion : std::uint8_t { Toolbar = 0, LeftPanel = 1, Canvas = 2, RightPanel = 3, None = 255 };

struct RegionArea {
    bool present = false;
    UiRect rect;
    friend bool operator==(const RegionArea&, const RegionArea&) = default;
};

// The region table: the known copy describes the previous frame, the recording copy is filled by the
// panels while they draw this one.
struct A11yRegions {
    RegionArea toolbar;
    RegionArea left_panel;
    RegionArea canvas;
    RegionArea right_panel;
    UiId toolbar_target = 0;
    UiId layer_row_target = 0;
    UiId canvas_widget = 0;
    UiId popup_opener = 0;
    UiId popup = 0;
    bool layer_rows_shown = false;
    friend bool operator==(const A11yRegions&, const A11yRegions&) = default;
};

// Unites `rect` with what the area already holds this frame and marks it present.
void region_area_record(RegionArea& area, UiRect rect);
// Start of a frame: the recording table becomes the known one and recording starts empty.
void a11y_regions_next_frame(A11yRegions& known, A11yRegions& recording);

// A pending region request: steps through the regions, or enter one region.
struct FocusStep {
    enum class Kind : std::uint8_t { Steps = 0, Enter = 1 };
    Kind kind = Kind::Steps;
    std::int32_t steps = 0;
    A11yRegion region = A11yRegion::None;
    friend bool operator==(const FocusStep&, const FocusStep&) = default;
};

// Box in page units; the second corner may lie left of or above the first.
struct PageBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const PageBox&, const PageBox&) = default;
};

struct StatusLine {
    std::string text;
    std::optional<double> shown_since;  // none: new, not drawn yet
    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

enum class PresentScale : std::uint8_t { Fit = 0, FitWidth = 1, Fill = 2, Actual = 3 };

struct PresentOptions {
    bool device_frame = true;
    bool comments = false;
    bool hotspot_hints = true;
    bool inspect = false;
    PresentScale scale = PresentScale::Fit;
    friend bool operator==(const PresentOptions&, const PresentOptions&) = default;
};

// Stand-in for the presentation window's state until that panel is built: only where it starts and
// its options. `layout_reset` counts requests to lay it out again.
struct PresentationStandIn {
    NodeId start = 0;
    PresentOptions options;
    std::uint32_t layout_reset = 0;
};

// Stand-in for the inline prototype preview until that panel is built.
struct PreviewStandIn {
    NodeId start = 0;
    std::uint64_t doc_tab = 0;
    std::optional<NodeId> top_frame;
};

// Stand-in for the developer compare window until that panel is built.
struct DevCompareStandIn {
    NodeId node = 0;
    double split = 0.5;
    bool overlay = false;  // else side by side
};

// The rename-layers dialog's fields (the dialog itself is drawn elsewhere).
struct BatchRename {
    std::vector<NodeId> ids;  // in tree order
    std::string find;
    std::string replace;
    std::int64_t start = 1;
    bool regex = false;
    bool open = true;
};

enum class RightTab : std::uint8_t { Design = 0, Prototype = 1, Inspect = 2 };

struct ContextMenu {
    float x = 0, y = 0;
    std::optional<std::vector<NodeId>> nodes;
};

// One window's block. Every field here is exchanged when another window draws.
// A style being edited on the style picker's edit page; `focus_name` asks once for its name field.
struct EditedStyle {
    std::string id, name, description;
    bool focus_name = false;
    friend bool operator==(const EditedStyle&, const EditedStyle&) = default;
};
// The style picker while it is open: the layers it styles, its search, the style being edited, the
// height it opens at and its slot (0 fill, 1 stroke, 2 effect, 3 grid, 4 text).
struct StylePickerState {
    std::vector<NodeId> targets;
    std::string search;
    std::optional<EditedStyle> edited;
    float anchor_y = 140;
    std::uint8_t slot = 0;
    friend bool operator==(const StylePickerState&, const StylePickerState&) = default;
};

struct WindowUi {
    // Defined beside the panels' state, so only the files that look inside it include it.
    WindowUi();
    WindowUi(WindowUi&&) noexcept;
    WindowUi& operator=(WindowUi&&) noexcept;
    ~WindowUi();

    std::optional<PageBox> select_area;
    std::optional<NodeId> layer_target;
    Boxed<CommentsUi> comments;
    std::optional<DevCompareStandIn> dev_compare;
    std::optional<PresentationStandIn> presentation;
    std::optional<PreviewStandIn> preview;
    std::optional<StatusLine> status;
    std::optional<std::string> palette_query;
    std::optional<std::string> last_error;
    std::optional<BatchRename> batch_rename;
    bool version_history_open = false;
    std::optional<UiRect> left_region_rect;
    std::optional<UiRect> right_region_rect;
    std::optional<UiRect> toolbar_region_rect;
    std::optional<std::string> open_flyout;
    std::optional<FocusStep> focus_step;
    bool keyboard_focus = false;
    std::uint8_t focused_region = 0;
    double frame_ms = 0;
    double render_ms = 0;
    double next_autosave = 0;
    std::array<float, 2> panel_widths{240, 240};
    bool main_menu_open = false;
    bool about_open = false;
    bool preferences_open = false;
    bool shortcuts_open = false;
    bool home = false;
    bool icon_gallery_open = false;
    PresentOptions present_options;
    bool context_menu_requested = false;
    std::optional<ContextMenu> context_menu;
    bool text_preview_requested = false;
    bool libraries_open = false;
    bool plugins_open = false;
    bool eula_open = false;
    RightTab right_tab = RightTab::Design;
    std::optional<ColorTarget> color_popup;  // the colour popup is open on it
    std::optional<GestureToken> color_gesture;  // the gesture the popup opened, which only it ends
    std::optional<VariablesWindowState> variables;  // the variables window is open with it
    std::optional<StylePickerState> style_picker;   // the style picker is open with it
    std::set<std::string> picker_collapsed;          // the picker's collapsed folders
    bool picker_grid = false;                        // the picker shows tiles
    bool resize_edges = false;
    std::uint8_t color_profile_dialog = 2;  // a colour profile, 2 closed
    std::uint8_t about_page = 0;
    std::uint8_t cursor = 254;  // none
    UiRect canvas_rect{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    bool focus_moved = false;
    CanvasUiState canvas;
    std::optional<RenderWorkerHandle> render_worker;  // started by the window's first frame
    std::optional<TextPreview> text_preview;          // the text-style preview in force
    Boxed<LayersUi> layers;  // the left panel's and layers list's own state
    Boxed<VersionsUi> versions;  // the version history's forms and the branch review window
    HomeUi home_view;  // the home view's own state
    // The find-and-replace bar's texts (find, replace); the bar shows while set.
    std::optional<std::pair<std::string, std::string>> find_replace;
    // The dialogs' fields beside the open flags above.
    bool terms_agreed = false;          // the terms' "I have read and agree" box
    bool export_open = false;
    PrintSettings export_print;         // PDF options kept between openings of the export dialog
    bool export_preview = false;        // the Export section shows its preview
    std::uint8_t shortcuts_category = 0;
    std::string shortcuts_query;
    bool unsaved_prompt_open = false;  // the window asks before its unsaved documents are dropped
};

// The starting block of a new window.
WindowUi window_state_default();

// The per-window fields of the interface state beside `WindowUi`, exchanged with it.
struct WindowExtra {
    A11yRegions regions_known;
    A11yRegions regions_recording;
    KeysState keys;
};

// A secondary native window and the documents (tab ids) that belong to it, in arrival order.
struct SecondaryWindow {
    std::optional<std::uint64_t> remembered_tab;
    WindowUi ui = window_state_default();
    WindowExtra extra;
    std::vector<std::uint64_t> tabs;
    std::uint64_t id = 0;
    UiVec2 inner_size{1280, 800};
    std::optional<UiVec2> outer_position;
};

// Repaints a frame asks of the window loop, which takes them once the frame has ended.
struct RepaintAsk {
    bool now = false;              // this window again at once
    std::optional<double> after;   // this window after that many seconds (the soonest ask wins)
    bool other_windows = false;    // every window but the one drawn
    friend bool operator==(const RepaintAsk&, const RepaintAsk&) = default;
};

// The interface state: the engine, the current window's block and the shared fields.
struct UiState {
    Engine engine;
    WindowUi window;

    // Shared by every window although a window sees them as its own.
    std::optional<std::string> clipboard_marker;  // the text an internal copy last put on the clipboard
    bool dark = false;                            // the dark theme is in force
    bool quit_confirmed = false;                  // the main window is closing for good
    bool main_close_requested = false;            // asks for the main window's close, with its questions

    std::optional<std::uint64_t> current_window;  // none: the main window draws
    std::vector<UiEffect> deferred_effects;       // window effects handed to the window code
    std::vector<std::pair<std::string, std::function<void(UiState&, const Json&)>>> pending;
    std::optional<std::string> seen_language;
    std::unique_ptr<ShellHost> host;
    std::shared_ptr<WorkerFailures> worker_failures;  // every window's render worker and recent-files reader
    std::uint8_t font_scripts = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> font_scan;  // (tab id, revision) last scanned
    std::optional<UiFontSet> fonts_pending;  // built by the frame, installed by the window loop between frames
    std::optional<std::string> font_language;
    std::uint64_t frames_drawn = 0;
    std::map<std::pair<std::string, std::uint32_t>, std::uint64_t> repaint_causes;
    bool fonts_installed = false;
    bool panel_widths_dirty = false;
    RepaintAsk repaint;                  // asked during the frame being drawn
    std::optional<Prefs> prefs_seen;     // the preferences as the last frame left them

    // Region tables: known (previous frame) and recording (this frame).
    A11yRegions regions_known;
    A11yRegions regions_recording;

    KeysState keys;  // the keyboard's state between frames

    // The online files list's "Remove online file" and "Rename online file" dialogs: the file each
    // asks about while open.
    std::optional<std::string> online_remove_dialog;
    std::optional<std::string> online_rename_dialog;

    // Secondary windows, in creation order, and their bookkeeping (window 0 is the main window).
    std::vector<SecondaryWindow> secondary_windows;
    std::vector<std::uint64_t> pending_window_closes;  // closes waiting for the main window's next frame
    std::uint64_t focused_window = 0;
    std::uint64_t window_counter = 0;                  // last id handed out
    std::optional<std::uint64_t> main_saved_tab;       // the main window's document while another draws
    std::shared_ptr<WindowPlatform> windows_platform;  // none: one native window
};

// Takes the engine and the host services over (the stand-in host when none is given).
UiState new_ui_state(Engine engine, std::unique_ptr<ShellHost> host);

// Exchanges the current window's block with another window's; shared fields stay where they are.
void window_ui_exchange(UiState& ui, WindowUi& other);

}  // namespace zelto::shell
