#include "zelto/app/shell_host_adapter.hpp"

#include <spdlog/spdlog.h>

#include <system_error>
#include <utility>

#include "logging.hpp"
#include "zelto/app/control.hpp"
#include "zelto/app/command_line.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/shell/theme.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

std::optional<std::filesystem::path> HostShellAdapter::picked(std::optional<std::filesystem::path> path) {
    // Without a chooser the user learns why nothing opened, not only the log.
    if (!path && services_ && services_->file_chooser_missing() && notice_)
        notice_(std::string(ui_tr_text("no file dialog is available: install zenity")));
    return path;
}

std::optional<std::filesystem::path> HostShellAdapter::pick_open_file(const std::string& title,
                                                                      const std::vector<std::string>& extensions) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_open_file(title, extensions));
}

std::optional<std::filesystem::path> HostShellAdapter::pick_save_file(const std::string& title,
                                                                      const std::string& suggested,
                                                                      const std::vector<std::string>& extensions) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_save_file(title, suggested, extensions));
}

std::optional<std::filesystem::path> HostShellAdapter::pick_open_file_in(const std::string& title,
                                                                         const std::vector<std::string>& extensions,
                                                                         const std::filesystem::path& folder) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_open_file_in(title, extensions, folder));
}

std::optional<std::filesystem::path> HostShellAdapter::pick_folder(const std::string& title) {
    if (!services_) return std::nullopt;
    return picked(services_->pick_folder(title));
}

HostShellAdapter::~HostShellAdapter() {
    stop_.request_stop();
    if (chooser_.joinable()) chooser_.join();
}

std::optional<std::optional<std::filesystem::path>> HostShellAdapter::start_file_choice(const shell::FileChoice& choice) {
    if (!services_) return std::optional<std::filesystem::path>();
    // The last dialog's thread has answered by now (one dialog at a time): it only has to return.
    if (chooser_.joinable()) chooser_.join();
    {
        std::lock_guard lock(chooser_m_);
        chooser_answer_.reset();
    }
    try {
        chooser_ = std::thread([this, choice, waker = waker_] {
            set_current_thread_name("zelto-chooser");
            std::optional<std::filesystem::path> path;
            switch (choice.kind) {
                case shell::FileChoice::Kind::save:
                    path = services_->pick_save_file(choice.title, choice.suggested, choice.extensions);
                    break;
                case shell::FileChoice::Kind::folder: path = services_->pick_folder(choice.title); break;
                case shell::FileChoice::Kind::open:
                    path = choice.folder ? services_->pick_open_file_in(choice.title, choice.extensions, *choice.folder)
                                         : services_->pick_open_file(choice.title, choice.extensions);
                    break;
            }
            {
                std::lock_guard lock(chooser_m_);
                chooser_answer_ = std::move(path);
            }
            if (waker) waker();
        });
    } catch (const std::system_error& e) {
        log_services()->warn("file dialog: couldn't start its thread: {}", e.what());
        return std::optional<std::filesystem::path>();
    }
    return std::nullopt;
}

std::optional<std::optional<std::filesystem::path>> HostShellAdapter::take_file_choice() {
    std::optional<std::optional<std::filesystem::path>> answer;
    {
        std::lock_guard lock(chooser_m_);
        answer = std::exchange(chooser_answer_, std::nullopt);
    }
    if (!answer) return std::nullopt;
    if (chooser_.joinable()) chooser_.join();
    return picked(std::move(*answer));
}

void HostShellAdapter::set_notice(std::function<void(std::string)> notice) { notice_ = std::move(notice); }

void HostShellAdapter::open_url(const std::string& url) {
    if (!services_) return;
    services_->open_url_then(url, [failures = open_failures_, url, waker = waker_] {
        {
            std::lock_guard lock(failures->m);
            failures->urls.push_back(url);
        }
        if (waker) waker();
    });
}

std::optional<std::string> HostShellAdapter::take_open_failure() {
    std::lock_guard lock(open_failures_->m);
    if (open_failures_->urls.empty()) return std::nullopt;
    std::string url = std::move(open_failures_->urls.front());
    open_failures_->urls.erase(open_failures_->urls.begin());
    return url;
}

std::uint32_t HostShellAdapter::gamepad_buttons() { return services_ ? services_->gamepad_buttons() : 0; }

// The path goes to the file manager as one argument; no shell sees it.
void HostShellAdapter::show_in_folder(const std::string& path) {
    if (services_) services_->show_in_folder(path);
}

void HostShellAdapter::save_prefs(const Prefs& prefs) {
    if (services_) services_->save_prefs(prefs);
}

void HostShellAdapter::log_warning(std::string_view target, std::string_view line) {
    log_target(target)->warn("{}", line);
}

std::optional<bool> HostShellAdapter::system_dark() {
    const int v = dark_wish_ ? dark_wish_->load() : -1;
    if (v < 0) return std::nullopt;
    return v == 1;
}

bool HostShellAdapter::system_reduce_motion() { return services_ && services_->system_reduce_motion(); }

std::optional<std::string> HostShellAdapter::system_languages() {
    return services_ ? services_->system_languages() : std::nullopt;
}

std::string HostShellAdapter::program_version() { return kVersionNumber; }

std::function<void()> HostShellAdapter::repaint_waker() { return waker_; }

std::optional<std::string> HostShellAdapter::clipboard_text() {
    return services_ ? services_->clipboard_text() : std::nullopt;
}

void HostShellAdapter::set_clipboard_text(const std::string& text) {
    if (services_) services_->set_clipboard_text(text);
}

std::optional<shell::HostClipboardImage> HostShellAdapter::clipboard_image() {
    if (!services_) return std::nullopt;
    auto img = services_->clipboard_image();
    if (!img) return std::nullopt;
    return shell::HostClipboardImage{img->width, img->height, std::move(img->rgba)};
}

void HostShellAdapter::set_clipboard_image(std::uint32_t width, std::uint32_t height,
                                           const std::vector<std::uint8_t>& rgba) {
    if (services_) services_->set_clipboard_image(width, height, rgba);
}

void HostShellAdapter::set_repaint_waker(std::function<void()> waker) { waker_ = std::move(waker); }

std::optional<bool> read_dark_wish(const Platform& p) {
    if (!p.run) return std::nullopt;
    auto r = p.run({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, nullptr);
    if (!r || r->status != 0) return std::nullopt;
    return shell::os_dark_from_color_scheme(r->out);
}

HostServices* app_host_services(shell::UiState& ui) {
    auto* adapter = dynamic_cast<HostShellAdapter*>(ui.host.get());
    return adapter ? adapter->services() : nullptr;
}

}  // namespace zelto
