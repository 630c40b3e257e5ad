#pragma once
// The application object that the windowing loop calls every frame, the interface state it borrows,
// and the program entry.
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/app/control.hpp"
#include "zelto/app/control_screenshot.hpp"
#include "zelto/app/host_services.hpp"
#include "zelto/app/recovery.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/context.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto {

// Moves the interface state into the UI thread's cell, and back out at the end.
void install_ui_state(std::unique_ptr<shell::UiState> state);
std::unique_ptr<shell::UiState> uninstall_ui_state();

// Exclusive borrow of the UI thread's state; empty when none is installed or it is already borrowed.
class UiBorrow {
public:
    UiBorrow();
    ~UiBorrow();
    UiBorrow(const UiBorrow&) = delete;
    UiBorrow& operator=(const UiBorrow&) = delete;
    shell::UiState* operator->() const { return state_; }
    shell::UiState& operator*() const { return *state_; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    shell::UiState* state_ = nullptr;
};

// The interface state over the program's services (the shell reaches them through its host);
// `dark_wish` is the desktop's dark preference as a reader thread last found it (-1 unknown, 0, 1).
std::unique_ptr<shell::UiState> new_app_ui_state(Engine engine, std::unique_ptr<HostServices> host,
                                                  std::shared_ptr<std::atomic<int>> dark_wish = nullptr);

bool ui_has_unsaved(const shell::UiState& ui);

// The main window's closing: asked by the user, questioned while work is unsaved, accepted.
struct MainWindowClose {
    bool requested = false;
    bool prompt = false;  // the unsaved-changes question is to be shown
};
// Applies a close request: refused (and the question shown) while documents have unsaved changes;
// accepted closing sets the shell's `quit_confirmed`.
void main_window_close_check(shell::UiState& ui, MainWindowClose& close);

// What a control method may reach besides the shell state.
struct ControlScope {
    shell::UiState& ui;
    UiContext& ctx;
    MainWindowClose& close;
};

// The UI end of the control channel: `app.quit`, `app.title`, `ui.inspect`, `engine.execute` (with the
// effects its command queued, dialogs left out) and the engine's own methods. `ui.screenshot` is taken
// by handle_control_requests.
[[nodiscard]] std::expected<Json, std::string> handle_control_request(ControlScope scope, const std::string& method,
                                                                      const Json& params);
// One frame's control work at input time `now`: the image the window delivered (if any) completes the
// waiting screenshots, the requests in hand are answered in order (a screenshot joins `shots`), and
// screenshots waiting a minute are given up. True while screenshots wait (the window must keep drawing).
bool handle_control_requests(ControlScope scope, std::vector<ControlRequest>& in_hand, PendingShots& shots,
                             const ScreenshotImage* delivered, double now);

// Runs `body`, turning an internal failure into a log line, a status toast and an immediate snapshot
// of the open documents. `repaint` asks for another frame. Gives true when a failure was caught.
bool run_frame_guarded(shell::UiState& ui, const std::function<void()>& repaint, const std::function<void()>& body);

class GuiApp {
public:
    GuiApp(std::shared_ptr<ControlQueue> queue, std::shared_ptr<ContextSlot> slot, std::shared_ptr<RecoverySlot> recovery);

    // The host context of the window; the loop feeds it the platform's events.
    UiContext& ui_context() { return ctx_; }

    // `repaint(delay)` must be callable from any thread; `set_title` runs on the UI thread.
    void prepare_frame(const std::function<void(double)>& repaint, const std::function<void(const std::string&)>& set_title,
                       double now);
    // Draws the interface under the frame guard (a toolkit frame must have begun) at input time `now`.
    void draw_frame(const std::function<void()>& repaint, double now = 0);
    void on_exit();

    // The user asked to close the main window; true once it may close.
    void request_close() { close_.requested = true; }
    bool may_close() const;

    // Control requests are waiting for a frame to take them.
    bool control_requests_waiting() const;

    // The loop reads the back buffer before the swap while this is true and hands it over.
    bool screenshot_wanted();
    void deliver_screenshot(ScreenshotImage image);

    const std::string& last_title() const { return last_title_; }
    // Runs inside every frame before drawing; tests use it to fail on purpose.
    std::function<void(shell::UiState&)> frame_extra;

private:
    std::string last_title_;
    std::shared_ptr<ControlQueue> queue_;
    std::shared_ptr<ContextSlot> slot_;
    std::shared_ptr<RecoverySlot> recovery_;
    UiContext ctx_;
    std::vector<ControlRequest> in_hand_;
    MainWindowClose close_;
    std::optional<ScreenshotImage> delivered_;
    std::function<void(double)> repaint_;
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
