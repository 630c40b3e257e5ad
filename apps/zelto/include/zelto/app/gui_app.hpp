#pragma once
// The application object that the windowing loop calls every frame, the interface state it borrows,
// and the program entry.
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <optional>
#include <string>
#include <vector>

#include "zelto/app/control.hpp"
#include "zelto/app/control_input.hpp"
#include "zelto/app/control_screenshot.hpp"
#include "zelto/app/host_services.hpp"
#include "zelto/app/recovery.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {

class GuiApp;
class ExportRunner;

// Exclusive borrow of the application's interface state; empty when none is installed or it is
// already borrowed.
class UiBorrow {
public:
    explicit UiBorrow(GuiApp& app);
    ~UiBorrow();
    UiBorrow(const UiBorrow&) = delete;
    UiBorrow& operator=(const UiBorrow&) = delete;
    shell::UiState* operator->() const { return state_; }
    shell::UiState& operator*() const { return *state_; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    GuiApp* app_ = nullptr;
    shell::UiState* state_ = nullptr;
};

// The interface state over the program's services (the shell reaches them through its host);
// `dark_wish` is the desktop's dark preference as a reader thread last found it (-1 unknown, 0, 1);
// `host_stop` ends the waits of the services' platform when the state goes.
std::unique_ptr<shell::UiState> new_app_ui_state(Engine engine, std::unique_ptr<HostServices> host,
                                                  std::shared_ptr<std::atomic<int>> dark_wish = nullptr,
                                                  std::stop_source host_stop = {});

bool ui_has_unsaved(const shell::UiState& ui);

// The main window's closing without native windows of the shell's own: asked by the user,
// questioned while work is unsaved, accepted.
struct MainWindowClose {
    bool requested = false;
    bool by_request = false;  // a control client quit: unsaved work is kept for the next start
};
// Applies a close request: refused (and the unsaved-changes question opened) while documents have
// unsaved changes; accepted closing sets the shell's `quit_confirmed`.
void main_window_close_check(shell::UiState& ui, MainWindowClose& close);

// What a control method may reach besides the shell state: the window whose frame runs (0 the main
// window) and the window that requests without "window" address (changed by `window.focus`).
struct ControlScope {
    shell::UiState& ui;
    UiContext& ctx;
    MainWindowClose& close;
    std::uint64_t window = 0;
    std::uint64_t* default_target = nullptr;
    SyntheticInput* input = nullptr;  // the running window's queue of synthetic input
    // Where an export's drawing runs, off the frame loop; none: the export draws in the frame.
    ExportRunner* exports = nullptr;
};

// The frame of the window a request is handled in, the main window's when that one is not open.
[[nodiscard]] shell::WindowFrame control_frame(const ControlScope& scope);

// The UI end of the control channel: `app.quit`, `app.title`, `ui.inspect`, `engine.execute` (with the
// effects its command queued, dialogs left out), `window.new`, `window.list`, `window.focus` and the
// engine's own methods. `ui.screenshot` is taken by handle_control_requests.
[[nodiscard]] std::expected<Json, std::string> handle_control_request(ControlScope scope, const std::string& method,
                                                                      const Json& params);
// One frame's control work for the window `scope.window` at input time `now`: the image that window
// delivered (if any) completes its waiting screenshots, the requests in hand for it are answered in
// order (a screenshot joins `shots`; a command that reads a file or asks a server is answered once the
// file is in or the server has answered, the frames going on meanwhile), requests for another open window wait in `in_hand` for its frame
// (which is asked for), requests for a window that is not open are refused, and screenshots waiting a
// minute are given up. True while screenshots of this window wait (it must keep drawing).
bool handle_control_requests(ControlScope scope, std::vector<ControlRequest>& in_hand, PendingShots& shots,
                             const ScreenshotImage* delivered, double now);

// Runs `body`, turning an internal failure into a log line, a status toast and an immediate snapshot
// of the open documents. `repaint` asks for another frame. Gives true when a failure was caught.
bool run_frame_guarded(shell::UiState& ui, const std::function<void()>& repaint, const std::function<void()>& body);

class GuiApp {
public:
    GuiApp(std::shared_ptr<ControlQueue> queue, std::shared_ptr<ContextSlot> slot, std::shared_ptr<RecoverySlot> recovery);

    // The interface state the frames draw, owned by the application from start-up to the end.
    void install_ui_state(std::unique_ptr<shell::UiState> state);
    std::unique_ptr<shell::UiState> uninstall_ui_state();

    // The host context of the window; the loop feeds it the platform's events.
    UiContext& ui_context() { return ctx_; }

    // `repaint(delay)` must be callable from any thread; `set_title` runs on the UI thread.
    void prepare_frame(const std::function<void(double)>& repaint, const std::function<void(const std::string&)>& set_title,
                       double now);
    // Draws the interface under the frame guard (a toolkit frame must have begun) at input time `now`.
    void draw_frame(const std::function<void()>& repaint, double now = 0);
    void on_exit();

    // Draws secondary window `id` (a toolkit frame of its own context must have begun).
    void draw_window_frame(std::uint64_t id, double now);
    // What the last frame asked of the loop: more frames of the window drawn, of the others.
    const shell::RepaintAsk& last_ask() const { return last_ask_; }

    // The user asked to close the main window, without native windows of the shell's own.
    void request_close() { close_.requested = true; }
    // True once the main window may close.
    bool may_close();

    // The synthetic input that control requests queued for the window, in order; the queue is left empty.
    std::vector<SyntheticEvent> take_synthetic_input(std::uint64_t window);

    // Control requests are waiting for a frame to take them.
    bool control_requests_waiting() const;
    // Once the main window has drawn, answers at once the queued requests that read what no frame changes
    // (`app.title`, `window.list`, `engine.commands` for the main window), owing no frame, and the
    // `engine.execute` requests ahead of any request a frame must take, whose frame the loop draws after.
    struct BetweenFrames {
        bool waiting = false;  // other requests wait for a frame
        bool edited = false;   // commands ran: a frame is owed to show them
    };
    BetweenFrames answer_between_frames(double now);
    // How the loop wakes itself owing no frame, for control requests.
    void set_control_waker(std::function<void()> wake);

    // The loop reads a window's back buffer before the swap while this is true and hands it over.
    bool screenshot_wanted(std::uint64_t window = 0);
    void deliver_screenshot(ScreenshotImage image, std::uint64_t window = 0);

    const std::string& last_title() const { return last_title_; }
    // Runs inside every frame before drawing; tests use it to fail on purpose.
    std::function<void(shell::UiState&)> frame_extra;
    // Told what the program is taking down once the windowing loop has ended and the unsaved work is
    // on disk (the first call starts the quit's time limit).
    std::function<void(const char* stage)> on_leaving;
    void leaving(const char* stage) {
        if (on_leaving) on_leaving(stage);
    }

private:
    friend class UiBorrow;
    std::unique_ptr<shell::UiState> ui_;
    bool borrowed_ = false;
    std::string last_title_;
    std::shared_ptr<ControlQueue> queue_;
    std::shared_ptr<ContextSlot> slot_;
    std::shared_ptr<RecoverySlot> recovery_;
    UiContext ctx_;
    std::vector<ControlRequest> in_hand_;
    MainWindowClose close_;
    std::map<std::uint64_t, ScreenshotImage> delivered_;  // by window
    std::function<void(double)> repaint_;
    std::uint64_t default_target_ = 0;
    std::map<std::uint64_t, SyntheticInput> synthetic_;  // by window
    shell::RepaintAsk last_ask_;
    bool drew_main_ = false;
    // Exports requested through the control channel draw here, one after another; joined with the app.
    std::shared_ptr<ExportRunner> exports_;
};

struct WindowOptions {
    int width = 1440, height = 900;
    int min_width = 800, min_height = 500;
    bool decorated = false;
};

// SDL2 + OpenGL 3 + ImGui: runs until the main window closes. 0 on success.
int run_window_loop(const WindowOptions& opts, std::unique_ptr<GuiApp> app);

// The program's entry after the process arguments were taken (without the program path).
int app_main(const std::vector<std::string>& args);

}  // namespace zelto
