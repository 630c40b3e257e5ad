#pragma once
// The interface's state kept from frame to frame: the engine, the main window's block and the fields every
// window shares. Each window owns its block; the shell hands a window's frame (`WindowFrame`) to what it
// draws, and what it draws reads the window through that frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/state/shell_host.hpp"
#include "zelto/ui/state/regions.hpp"
#include "zelto/ui/state/repaint_ask.hpp"
#include "zelto/ui/state/window_records.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_platform.hpp"
#include "zelto/ui/state/whole_answer.hpp"

namespace zelto {
class WorkerFailures;
}

namespace zelto::shell {

struct ParamForm;

// A secondary native window and the documents (tab ids) that belong to it, in arrival order.
struct SecondaryWindow {
    std::optional<std::uint64_t> remembered_tab;
    // On the heap, so a frame's view of them survives records added to the list meanwhile.
    HeapBox<WindowUi> ui{window_state_default()};
    HeapBox<WindowExtra> extra;
    std::vector<std::uint64_t> tabs;
    ShellWindowId id = 0;
    UiVec2 inner_size{1280, 800};
    std::optional<UiVec2> outer_position;
};

// The interface's engine, behind an owning pointer so a file that holds the state compiles the engine
// only where it reads the engine's members. The box is made once and kept: a move moves the engine's
// contents, so `engine` stays bound to it. A base, so it is made first and destroyed last.
struct UiEngineHold {
    UiEngineHold();
    UiEngineHold(UiEngineHold&& other) noexcept;
    UiEngineHold& operator=(UiEngineHold&& other) noexcept;
    ~UiEngineHold();

    std::unique_ptr<Engine> engine_box;
    Engine& engine;
};

// A file dialog shown beside the frame loop: the window that asked and what it does, in that window's
// frame, with the path chosen.
struct PendingFileChoice {
    ShellWindowId window = 0;
    std::function<void(WindowFrame, const std::filesystem::path&)> then;
};

// A server's answer for a secondary window, handed over at the start of that window's next frame.
struct WindowAnswer {
    ShellWindowId window = 0;
    std::function<void(WindowFrame)> run;
};

// A command's run waiting for its server: the window that asked and what it does with the answer. `run`
// is the engine's number for it; 0 for a run the engine keeps one of per command.
struct PendingAnswer {
    std::string id;
    std::uint64_t run = 0;
    ShellWindowId window = 0;
    std::function<void(UiState&, const Json&)> then;
};

// A parked run whose caller waits for its whole answer: the run's number, as PendingAnswer's.
struct WholeWait {
    std::string id;
    std::uint64_t run = 0;
    ShellWindowId window = 0;
    WholeAnswer answer;
};

// A file command whose file is read beside the frame loop: the window that asked, the read (kept until it
// starts) and the run that installs what was read.
struct PendingFileRead {
    ShellWindowId window = 0;
    std::string name;  // the file's name, shown while it is read
    std::function<FileReadAheadPtr(std::stop_token)> read;
    std::function<void(UiState&, FileReadAheadPtr)> install;
    bool started = false;
};

// A paste waiting for the clipboard's image: the window that asked, the text it weighs after the image,
// and the caller waiting for its result, if one does (the control channel).
struct PendingPaste {
    ShellWindowId window = 0;
    std::optional<std::string> text;
    WholeAnswer answer;
    std::pair<double, double> at;  // the page point an image, SVG or text from outside lands on, taken when asked
};

// The interface state: the engine, the main window's block and the fields every window shares.
struct UiState : UiEngineHold {
    // Construction, moves and destruction live in the source file: inline, every file that holds one
    // compiled them again.
    UiState();
    UiState(UiState&&) noexcept;
    UiState& operator=(UiState&&) noexcept;
    ~UiState();

    WindowUi main_window;
    WindowExtra main_extra;

    // The program's status message and last error: every window shows the same.
    std::optional<StatusLine> status;  // written only through set_status_line
    ToastLog toasts;
    std::optional<LeftOutList> left_out;  // kept until the next file leaves something out
    std::optional<std::string> last_error;

    // Shared by every window although a window sees them as its own.
    std::optional<std::string> clipboard_marker;  // the text an internal copy last put on the clipboard
    // The last copy of layers came over the control channel, which leaves the system clipboard alone: a
    // bare paste there pastes those layers, not what the system clipboard held before.
    bool layers_copied_unshared = false;
    bool dark = false;                            // the dark theme is in force
    bool quit_confirmed = false;                  // the main window is closing for good
    bool main_close_requested = false;            // asks for the main window's close, with its questions
    bool quit_requested = false;                  // every window closes, after one question for them all

    std::vector<UiEffect> deferred_effects;       // window effects handed to the window code
    std::vector<PendingAnswer> pending;
    std::optional<PendingFileChoice> file_choice;  // the file dialog open, if any
    std::optional<PendingPaste> paste;             // the paste reading the clipboard's image, if any
    std::vector<WindowAnswer> window_answers;      // server answers waiting for their window's frame
    std::vector<PendingFileRead> file_reads;       // files read beside the loop, the first one being read
    std::vector<WholeWait> whole_answers;           // parked runs a caller waits on whole
    std::optional<std::string> seen_language;
    std::optional<std::uint8_t> language_wanted;  // chosen, shown once the fonts with its characters are built
    // The system's fonts are being looked through (by whoever started that): a language whose script the
    // interface face lacks waits for them rather than show "?"s.
    bool system_fonts_coming = false;
    bool fonts_after_whole_scan = false;  // the script faces were looked at again once the whole look ended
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

    LiveUi live;  // the collaboration dialogs, chat box and drawn peers
    std::unique_ptr<ParamForm> plugin_form;  // a plugin command's parameters being filled in

    // Secondary windows, in creation order, and their bookkeeping (window 0 is the main window).
    std::vector<SecondaryWindow> secondary_windows;
    std::vector<std::uint64_t> pending_window_closes;  // closes waiting for the main window's next frame
    std::uint64_t focused_window = 0;
    std::uint64_t window_counter = 0;                  // last id handed out
    std::optional<std::uint64_t> main_window_tab;      // the main window's document when the current tab is another's
    std::shared_ptr<WindowPlatform> windows_platform;  // none: one native window
};

// Takes the engine and the host services over (the stand-in host when none is given).
UiState new_ui_state(Engine engine, std::unique_ptr<ShellHost> host);

}  // namespace zelto::shell
