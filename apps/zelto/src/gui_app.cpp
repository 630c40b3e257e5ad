#include "zelto/app/gui_app.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/engine/control_requests.hpp"

namespace zelto {
namespace {

thread_local std::unique_ptr<UiState> t_state;
thread_local bool t_borrowed = false;

}  // namespace

std::unique_ptr<UiState> new_ui_state(Engine engine, std::unique_ptr<HostServices> host) {
    auto ui = std::make_unique<UiState>();
    ui->engine = std::move(engine);
    ui->host = std::move(host);
    return ui;
}

void install_ui_state(std::unique_ptr<UiState> state) { t_state = std::move(state); }

std::unique_ptr<UiState> uninstall_ui_state() {
    t_borrowed = false;
    return std::move(t_state);
}

UiBorrow::UiBorrow() {
    if (t_state && !t_borrowed) {
        t_borrowed = true;
        state_ = t_state.get();
    }
}

UiBorrow::~UiBorrow() {
    if (state_) t_borrowed = false;
}

void ui_show_toast(UiState& ui, std::string text) { ui.toast = std::move(text); }

bool ui_has_unsaved(const UiState& ui) {
    for (const DocTab& t : ui.engine.tabs)
        if (tab_has_unsaved_changes(t)) return true;
    return false;
}

std::string main_window_title(const UiState& ui) {
    const DocTab* tab = ui.engine.active_tab();
    if (!tab || !tab->document) return "Zelto";
    return fmt::format("{}{} – Zelto", tab->document->name, tab_has_unsaved_changes(*tab) ? " •" : "");
}

void main_window_close_check(UiState& ui) {
    if (!ui.close_requested || ui.close_accepted) return;
    ui.close_requested = false;
    if (ui_has_unsaved(ui)) ui.close_prompt = true;
    else ui.close_accepted = true;
}

std::expected<Json, std::string> handle_control_request(UiState& ui, const std::string& method, const Json& params) {
    if (method == "app.quit") {
        // A tool asking to quit gets the same question as the user when work is unsaved, unless forced.
        bool force = params.is_object() && params.contains("force") && params["force"] == true;
        if (ui_has_unsaved(ui) && !force) {
            ui.close_prompt = true;
            return std::unexpected("unsaved changes: pass {\"force\": true} to quit anyway");
        }
        ui.close_accepted = true;
        return Json{{"ok", true}};
    }
    if (method == "app.title") return Json(main_window_title(ui));
    auto r = control_engine_method(ui.engine, method, params);
    return r;
}

void handle_control_requests(UiState& ui) {
    std::vector<ControlRequest> list = std::move(ui.control_in_hand);
    ui.control_in_hand.clear();
    for (ControlRequest& r : list) {
        if (r.is_abandoned()) continue;
        auto result = handle_control_request(ui, r.method, r.params);
        r.reply.send(ControlReply{r.id, std::move(result)});
    }
}

void update_frame(UiState& ui) {
    if (ui.frame_extra) ui.frame_extra(ui);
    handle_control_requests(ui);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(vp->WorkSize);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin("zelto_main", nullptr, flags);
    // Our own title bar: the window has no system decorations.
    std::string title = main_window_title(ui);
    ImGui::TextUnformatted(title.c_str());
    ImGui::SameLine(ImGui::GetWindowWidth() - 40);
    if (ImGui::SmallButton("×")) ui.close_requested = true;
    ImGui::Separator();
    if (!ui.toast.empty()) {
        ImGui::TextWrapped("%s", ui.toast.c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("OK")) ui.toast.clear();
    }
    ImGui::End();
    if (ui.close_prompt) {
        ImGui::OpenPopup("Unsaved changes");
        ui.close_prompt = false;
    }
    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted("Some documents have unsaved changes. Close anyway?");
        if (ImGui::Button("Close without saving")) {
            ui.close_accepted = true;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    // Preferences changed by commands are saved at the end of the frame that changed them.
    // The record is copied only when it changed: it holds the online files and plugin manifests.
    static thread_local std::optional<Prefs> last;
    if (!last || !(*last == ui.engine.prefs)) {
        if (last && ui.host) ui.host->save_prefs(ui.engine.prefs);
        last = ui.engine.prefs;
    }
}

bool run_frame_guarded(UiState& ui, const std::function<void()>& repaint, const std::function<void()>& body) {
    std::string message;
    try {
        body();
        return false;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "panic";
    }
    if (log_window()->should_log(spdlog::level::err)) log_window()->error("UI panic: {}", message);
    ui_show_toast(ui, "Internal error (please report): " + message);
    if (repaint) repaint();
    if (ui.host) ui.host->snapshot_now(ui.engine);
    return true;
}

void GuiApp::prepare_frame(const std::function<void(double)>& repaint,
                           const std::function<void(const std::string&)>& set_title, double now) {
    {
        std::lock_guard lock(slot_->mutex);
        if (!slot_->repaint) slot_->repaint = repaint;
    }
    if (UiBorrow ui; ui) {
        take_control_requests(*queue_, ui->control_in_hand);
        main_window_close_check(*ui);
        std::string title = main_window_title(*ui);
        if (title != last_title_) {
            if (set_title) set_title(title);
            last_title_ = std::move(title);
        }
    }
    std::optional<std::pair<bool, double>> tick;
    if (UiBorrow ui; ui) {
        std::lock_guard lock(recovery_->mutex);
        if (recovery_->recovery) tick = recovery_->recovery->tick(ui->engine, now);
    }
    if (tick && tick->first && repaint) repaint(tick->second);
}

void GuiApp::draw_frame(const std::function<void()>& repaint) {
    UiBorrow ui;
    if (!ui) return;
    // Requests may change documents after this frame's recovery pass: one more frame lets the
    // pass see them, or an idle window would never write the copy of what a script changed.
    const bool runs_requests = !ui->control_in_hand.empty();
    run_frame_guarded(*ui, repaint, [&] {
        try {
            update_frame(*ui);
        } catch (...) {
            // Close what the failed frame left open so the toolkit can end the frame.
            ImGui::ErrorCheckEndFrameRecover(nullptr);
            throw;
        }
    });
    if (runs_requests && repaint) repaint();
}

void GuiApp::on_exit() {
    if (UiBorrow ui; ui) {
        if (auto dir = config_dir()) prefs_save(*dir, ui->engine.prefs);
    }
    std::lock_guard lock(recovery_->mutex);
    if (recovery_->recovery) {
        recovery_->recovery->finish();
        recovery_->recovery.reset();
    }
}

}  // namespace zelto
