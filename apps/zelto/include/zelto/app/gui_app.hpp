#pragma once
// The application object that the windowing loop calls every frame, the interface state it borrows,
// and the program entry.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/app/control.hpp"
#include "zelto/app/host_services.hpp"
#include "zelto/app/recovery.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// The least interface state this program needs until the interface library takes over: the engine,
// the host services, the toast, the control requests in hand and the main window's closing.
struct UiState {
    Engine engine;
    std::unique_ptr<HostServices> host;
    std::vector<ControlRequest> control_in_hand;
    std::string toast;
    bool show_home = true;
    bool custom_frame = false;
    bool close_requested = false;  // the user asked to close the main window
    bool close_prompt = false;     // unsaved-changes question shown
    bool close_accepted = false;   // the loop may end
    // Runs inside every frame before drawing; tests use it to fail on purpose.
    std::function<void(UiState&)> frame_extra;
};

std::unique_ptr<UiState> new_ui_state(Engine engine, std::unique_ptr<HostServices> host);
void install_ui_state(std::unique_ptr<UiState> state);
std::unique_ptr<UiState> uninstall_ui_state();

// Exclusive borrow of the UI thread's state; empty when none is installed or it is already borrowed.
class UiBorrow {
public:
    UiBorrow();
    ~UiBorrow();
    UiBorrow(const UiBorrow&) = delete;
    UiBorrow& operator=(const UiBorrow&) = delete;
    UiState* operator->() const { return state_; }
    UiState& operator*() const { return *state_; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    UiState* state_ = nullptr;
};

void ui_show_toast(UiState& ui, std::string text);
std::string main_window_title(const UiState& ui);
bool ui_has_unsaved(const UiState& ui);
// Applies a close request: refused (and the question shown) while documents have unsaved changes.
void main_window_close_check(UiState& ui);

// The UI end of the control channel for this build: engine methods and `app.quit`.
[[nodiscard]] std::expected<Json, std::string> handle_control_request(UiState& ui, const std::string& method, const Json& params);
void handle_control_requests(UiState& ui);

// Lays out and draws one frame (ImGui must have a frame begun).
void update_frame(UiState& ui);

// Runs update_frame, turning an internal failure into a log line, a toast and an immediate snapshot.
// `repaint` asks for another frame. Gives true when a failure was caught.
bool run_frame_guarded(UiState& ui, const std::function<void()>& repaint, const std::function<void()>& body);

class GuiApp {
public:
    GuiApp(std::shared_ptr<ControlQueue> queue, std::shared_ptr<ContextSlot> slot, std::shared_ptr<RecoverySlot> recovery)
        : queue_(std::move(queue)), slot_(std::move(slot)), recovery_(std::move(recovery)) {}

    // `repaint(delay)` must be callable from any thread; `set_title` runs on the UI thread.
    void prepare_frame(const std::function<void(double)>& repaint, const std::function<void(const std::string&)>& set_title,
                       double now);
    // Draws the interface under the frame guard (an ImGui frame must have begun).
    void draw_frame(const std::function<void()>& repaint);
    void on_exit();

    const std::string& last_title() const { return last_title_; }

private:
    std::string last_title_;
    std::shared_ptr<ControlQueue> queue_;
    std::shared_ptr<ContextSlot> slot_;
    std::shared_ptr<RecoverySlot> recovery_;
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
