#include "zelto/app/gui_app.hpp"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "export_runner.hpp"
#include "logging.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/app/shell_host_adapter.hpp"
#include "zelto/ui/shell/frame.hpp"
#include "zelto/ui/shell/main_layout.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/shell/window_frame.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

void GuiApp::install_ui_state(std::unique_ptr<shell::UiState> state) {
    ui_ = std::move(state);
    borrowed_ = false;
}

std::unique_ptr<shell::UiState> GuiApp::uninstall_ui_state() {
    borrowed_ = false;
    return std::move(ui_);
}

UiBorrow::UiBorrow(GuiApp& app) {
    if (app.ui_ && !app.borrowed_) {
        app.borrowed_ = true;
        app_ = &app;
        state_ = app.ui_.get();
    }
}

UiBorrow::~UiBorrow() {
    if (app_) app_->borrowed_ = false;
}

std::unique_ptr<shell::UiState> new_app_ui_state(Engine engine, std::unique_ptr<HostServices> host,
                                                  std::shared_ptr<std::atomic<int>> dark_wish, std::stop_source host_stop) {
    auto ui = std::make_unique<shell::UiState>(shell::new_ui_state(
        std::move(engine),
        std::make_unique<HostShellAdapter>(std::move(host), std::move(dark_wish), std::move(host_stop))));
    // The state owns the adapter, so the adapter never outlives what it writes to.
    shell::UiState* state = ui.get();
    static_cast<HostShellAdapter*>(state->host.get())->set_notice([state](std::string text) {
        shell::set_status(*state, std::move(text));
    });
    return ui;
}

bool ui_has_unsaved(const shell::UiState& ui) {
    for (const DocTab& t : ui.engine.tabs())
        if (tab_has_unsaved_changes(t)) return true;
    return false;
}

void main_window_close_check(shell::UiState& ui, MainWindowClose& close) {
    if (!close.requested || ui.quit_confirmed) return;
    close.requested = false;
    if (ui_has_unsaved(ui)) ui.main_window.dialogs.unsaved_prompt_open = true;
    else ui.quit_confirmed = true;
}

bool run_frame_guarded(shell::UiState& ui, const std::function<void()>& repaint, const std::function<void()>& body) {
    const auto caught = shell::shell_catch_panic(body);
    if (!caught) return false;
    const std::string& message = *caught;
    if (log_window()->should_log(spdlog::level::err)) log_window()->error("UI panic: {}", message);
    shell::set_status(ui, "Internal error (please report): " + message);
    if (repaint) repaint();
    if (HostServices* host = app_host_services(ui)) host->snapshot_now(ui.engine);
    return true;
}

GuiApp::GuiApp(std::shared_ptr<ControlQueue> queue, std::shared_ptr<ContextSlot> slot,
               std::shared_ptr<RecoverySlot> recovery)
    : queue_(std::move(queue)), slot_(std::move(slot)), recovery_(std::move(recovery)),
      exports_(std::make_shared<ExportRunner>()) {}

bool GuiApp::may_close() {
    UiBorrow ui(*this);
    return ui && ui->quit_confirmed;
}

bool GuiApp::control_requests_waiting() const {
    std::lock_guard lock(queue_->mutex);
    return !queue_->requests.empty();
}

namespace {

bool control_names_window(const ControlRequest& r) { return r.params.is_object() && r.params.contains("window"); }

// Reads of state that frames don't make: answered the same in a frame or between two.
bool control_answers_between_frames(const ControlRequest& r) {
    return !control_names_window(r) &&
           (r.method == "app.title" || r.method == "window.list" || r.method == "engine.commands");
}

// A command on the main window's document needs no frame to run: it is answered at once, and the
// frame that shows it comes after (a script's stream of edits shares frames instead of waiting for one each).
bool control_edits_between_frames(const ControlRequest& r) {
    return !control_names_window(r) && r.method == "engine.execute";
}

}  // namespace

GuiApp::BetweenFrames GuiApp::answer_between_frames(double now) {
    if (!drew_main_ || default_target_ != 0) return {control_requests_waiting(), false};
    std::vector<ControlRequest> reads;
    std::vector<ControlRequest> edits;
    bool waiting = false;
    {
        std::lock_guard lock(queue_->mutex);
        auto& q = queue_->requests;
        // Commands keep their order: only those before any request a frame must take run here, and
        // none while a frame still holds some.
        bool in_order = in_hand_.empty();
        for (auto it = q.begin(); it != q.end();) {
            if (control_answers_between_frames(*it)) {
                reads.push_back(std::move(*it));
            } else if (in_order && control_edits_between_frames(*it)) {
                edits.push_back(std::move(*it));
            } else {
                in_order = false;
                ++it;
                continue;
            }
            it = q.erase(it);
        }
        waiting = !q.empty();
    }
    if (reads.empty() && edits.empty()) return {waiting, false};
    UiBorrow ui(*this);
    if (!ui) {
        std::lock_guard lock(queue_->mutex);
        queue_->requests.insert(queue_->requests.begin(), std::make_move_iterator(edits.begin()),
                                std::make_move_iterator(edits.end()));
        for (ControlRequest& r : reads) queue_->requests.push_back(std::move(r));
        return {true, false};
    }
    // As the main window's frame answers them.
    const ControlScope scope{*ui, ctx_, close_, 0, &default_target_, &synthetic_[0], exports_.get()};
    for (ControlRequest& r : reads) {
        if (r.is_abandoned()) continue;
        auto result = handle_control_request(scope, r.method, r.params);
        r.reply.send(ControlReply{r.id, std::move(result), nullptr});
    }
    if (edits.empty()) return {waiting, false};
    auto shots = ui_pending_shots<PendingShots>(ctx_);
    const auto repaint = [this] {
        if (repaint_) repaint_(0);
    };
    (void)run_frame_guarded(*ui, repaint, [&] {
        shell::shell_network_step(*ui);
        (void)handle_control_requests(scope, edits, *shots, nullptr, now);
    });
    // What another window must answer waits for its frame, as in the main window's.
    for (ControlRequest& r : edits) in_hand_.push_back(std::move(r));
    return {waiting || !in_hand_.empty(), true};
}

void GuiApp::set_control_waker(std::function<void()> wake) {
    std::lock_guard lock(slot_->mutex);
    slot_->wake = std::move(wake);
}

bool GuiApp::screenshot_wanted(std::uint64_t window) {
    auto shots = ui_pending_shots<PendingShots>(ctx_);
    std::lock_guard lock(shots->mutex);
    return std::ranges::any_of(shots->list, [&](const PendingScreenshot& p) { return p.window == window; });
}

void GuiApp::deliver_screenshot(ScreenshotImage image, std::uint64_t window) { delivered_[window] = std::move(image); }

void GuiApp::prepare_frame(const std::function<void(double)>& repaint,
                           const std::function<void(const std::string&)>& set_title, double now) {
    {
        std::lock_guard lock(slot_->mutex);
        if (!slot_->repaint) slot_->repaint = repaint;
    }
    repaint_ = repaint;
    take_control_requests(*queue_, in_hand_);
    if (UiBorrow ui(*this); ui) {
        // The main window's close request: asked about unsaved work, else queued for the close pass.
        if (ui->windows_platform) {
            shell::shell_intercept_close(shell::main_window_frame(*ui));
        } else {
            // A dialog's way out takes the same road as the window's close button.
            if (std::exchange(ui->main_close_requested, false)) close_.requested = true;
            if (std::exchange(ui->quit_requested, false)) close_.requested = true;
            main_window_close_check(*ui, close_);
        }
        std::string title = shell::main_window_title(*ui);
        if (title != last_title_) {
            if (set_title) set_title(title);
            last_title_ = std::move(title);
        }
    }
    std::optional<std::pair<bool, double>> tick;
    if (UiBorrow ui(*this); ui) {
        // Hosting started from the window: its copy is written before a frame shows the link.
        app_keep_hosted_before_link(*ui);
        tick = recovery_->tick(ui->engine, now);
    }
    if (tick && tick->first && repaint) repaint(tick->second);
}

void GuiApp::draw_frame(const std::function<void()>& repaint, double now) {
    UiBorrow ui(*this);
    if (!ui) return;
    // Requests may change documents after this frame's recovery pass: one more frame lets the
    // pass see them, or an idle window would never write the copy of what a script changed.
    const bool runs_requests = !in_hand_.empty();
    bool shots_waiting = false;
    std::optional<ScreenshotImage> delivered;
    if (auto it = delivered_.find(0); it != delivered_.end()) {
        delivered = std::move(it->second);
        delivered_.erase(it);
    }
    auto shots = ui_pending_shots<PendingShots>(ctx_);
    last_ask_ = {};
    const bool failed = run_frame_guarded(*ui, repaint, [&] {
        try {
            if (frame_extra) frame_extra(*ui);
            shell::update_frame(*ui, ctx_);
            // What the frame asked of the loop; the other windows are the loop's to wake.
            last_ask_ = ui->repaint;
            if (repaint_ && ui->repaint.now) repaint_(0);
            if (repaint_ && ui->repaint.after) repaint_(*ui->repaint.after);
            shots_waiting = handle_control_requests(ControlScope{*ui, ctx_, close_, 0, &default_target_, &synthetic_[0], exports_.get()}, in_hand_,
                                                    *shots, delivered ? &*delivered : nullptr, now);
        } catch (...) {
            // Close what the failed frame left open so the toolkit can end the frame.
            ImGui::ErrorCheckEndFrameRecover(nullptr);
            throw;
        }
    });
    // The secondary windows stay declared through a failed frame.
    if (failed) shell::shell_show_windows(*ui);
    if ((runs_requests || shots_waiting) && repaint) repaint();
    drew_main_ = true;
}

void GuiApp::draw_window_frame(std::uint64_t id, double now) {
    last_ask_ = {};
    UiBorrow ui(*this);
    if (!ui) {
        if (log_window()->should_log(spdlog::level::warn))
            log_window()->warn("window {}: the app is busy or not installed", id);
        return;
    }
    const bool runs_requests = !in_hand_.empty();
    bool shots_waiting = false;
    std::optional<ScreenshotImage> delivered;
    if (auto it = delivered_.find(id); it != delivered_.end()) {
        delivered = std::move(it->second);
        delivered_.erase(it);
    }
    auto shots = ui_pending_shots<PendingShots>(ctx_);
    ui->repaint = {};
    shell::shell_window_frame(*ui, ctx_, id, [&](shell::WindowFrame wf) {
        try {
            if (frame_extra) frame_extra(*ui);
            shell::apply_language_theme(wf, ctx_);
            shell::show_main_layout(wf, ctx_);
            shots_waiting = handle_control_requests(ControlScope{*ui, ctx_, close_, id, &default_target_, &synthetic_[id], exports_.get()}, in_hand_,
                                                    *shots, delivered ? &*delivered : nullptr, now);
        } catch (...) {
            // Close what the failed frame left open so the toolkit can end the frame.
            ImGui::ErrorCheckEndFrameRecover(nullptr);
            throw;
        }
    });
    last_ask_ = ui->repaint;
    if (runs_requests || shots_waiting) last_ask_.now = true;
}

std::vector<SyntheticEvent> GuiApp::take_synthetic_input(std::uint64_t window) {
    auto it = synthetic_.find(window);
    if (it == synthetic_.end()) return {};
    return std::exchange(it->second.events, {});
}

void GuiApp::on_exit() {
    // What the user would lose is written before the quit's time limit starts: a slow disk makes the
    // quit slow, never the copies short. Only what comes after may be abandoned.
    bool keep_unsaved = false;
    if (UiBorrow ui(*this); ui) {
        if (auto dir = config_dir()) prefs_save(*dir, ui->engine.prefs());
        // A control client's quit asks no question, so the unsaved documents wait for the next start
        // as after an unexpected end: written now, and their folder left behind.
        keep_unsaved = close_.by_request && ui_has_unsaved(*ui);
        if (keep_unsaved) recovery_->write_now(ui->engine);
    }
    // The copies still being written by the periodic passes land whole before the folder is given up.
    recovery_->close(keep_unsaved);
}

}  // namespace zelto
