#pragma once
// The interface's state kept from frame to frame: the engine, the current window's block and the
// fields every window shares. A secondary window's block is exchanged with `UiState::window` for the
// length of its frame, so every panel reads the current window at one fixed place.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/keyboard/keys_state.hpp"
#include "zelto/ui/shell/shell_host.hpp"
#include "zelto/ui/shell/regions.hpp"
#include "zelto/ui/shell/window_records.hpp"
#include "zelto/ui/shell/window_ui.hpp"
#include "zelto/ui/shell/windows/platform.hpp"

namespace zelto {
class WorkerFailures;
}

namespace zelto::shell {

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
